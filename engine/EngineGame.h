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

// Shows the first screen once every component has started.
void StartGui();
// Loads what the first screens need.
void PreloadResources();
