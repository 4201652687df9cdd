#pragma once
// The one place where the engine names the title: the title's settings tables that lower engine
// units read, and the title's start.

#include <cstdint>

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

// The design area every screen is laid out in, in design units.
struct TDesignSize {
  float Width, Height;
};
inline constexpr TDesignSize DesignSize = {1600.0f, 900.0f};

// Shows the first screen once every component has started.
void StartGui();
// Loads what the first screens need.
void PreloadResources();
