#pragma once
// The one place where the engine names the title: the title's settings tables that lower engine
// units read, and the title's start.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/EnginePlayers.h"
#include "engine/EngineTypes.h"

// The three text tables.
enum TScript : uint8_t {
  scriptCommon,
  scriptGame,
  scriptScenario,
};
inline constexpr int ScriptCount = 3;

// The text tables' files (".xml" in the language folder), by TScript.
inline constexpr const char* ScriptNames[ScriptCount] = {"ScriptCommon", "ScriptGame",
                                                         "ScriptScenario"};

// The two fonts.
enum TFont : uint8_t { font25Engine, font30Game };
inline constexpr int FontCount = 2;
// The fonts' glyph textures and metrics, by TFont.
inline constexpr TFontInfo FontInfos[FontCount] = {{"F0FontEngine", 1.0f, 25.0f, 3.0f},
                                                   {"F2FontGame", 1.0f, 30.0f, 3.0f}};

// The design area every screen is laid out in, in design units.
struct TDesignSize {
  float Width, Height;
};
inline constexpr TDesignSize DesignSize = {1600.0f, 900.0f};

// The GUI's layer bands: forms, the running transition above them, dialog level L at L times the
// step, hints above every dialog and the cursor above everything but the frame-rate counter.
inline constexpr int32_t FormLayer = 0;
inline constexpr int32_t TransitionLayer = 500000;
inline constexpr int32_t DialogLayerStep = 1000000;
inline constexpr int32_t HintLayer = 10000000;
inline constexpr int32_t CursorLayer = 2147483547;

// The buttons of a form's seven shortcut slots: Esc, Enter or Space, H or F1, C, E, I, M.
inline constexpr int32_t ShortcutCount = 7;
inline constexpr int32_t ShortcutKeys[ShortcutCount] = {1, 2, 4, 5, 6, 7, 8};

// The channels' start levels, by channel: effects, environment, music.
inline constexpr int32_t DefaultVolumes[3] = {10, 10, 7};

// Makes the title's state of a profile: its progress log (game/GameState).
std::unique_ptr<TPlayerState> CreateCustomPlayerState();

// The state class every profile is made with.
inline constexpr TPlayerStateClass PlayerStateClass = CreateCustomPlayerState;

// The game's model: the resource pools and the scenario's containers; no file is read.
void InitializeGame();
void FinalizeGame();
// Creates and registers every cursor, hint template, dialog, transition and form of the title;
// the GUI's stop routine frees them.
void InitializeGameGui();
// Set by the splash form when it finds branding pictures; the first screen depends on it.
extern bool HasSplashPictures;
// Shows the first screen once every component has started.
void StartGui();
// Loads what the first screens need: the interface sounds (when effects are audible), the
// interface textures, the text tables, the scenario and the current profile's game.
void PreloadResources();
