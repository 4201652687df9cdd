#pragma once
// The demo world's readable source, "World.json" (described in content/demo/README.md), read into
// a scenario world. Every name it uses is checked where it stands: props, regions, sites and
// achievements against the world itself, pictures, sounds, effects, terrains, waters and
// figures against the files the demo folder holds, captions and legends against the scenario
// text table.

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tools/ScenarioWriter.h"

// What the demo folder holds for the world to name.
struct TDemoWorldResources {
  std::set<std::string, std::less<>> Pictures = {};
  std::set<std::string, std::less<>> Sounds = {};
  std::set<std::string, std::less<>> Effectors = {};
  std::set<std::string, std::less<>> TextKeys = {};  // of the scenario text table
};

// A text the game finds under a key made from an id ("SceneLegendH" or "AchievementLegendH" and
// the id in hexadecimal): the builder copies the text of SourceKey under Key.
struct TDemoLegend {
  std::string Key = {};
  std::string SourceKey = {};
};

struct TDemoWorld {
  TScenarioWorld World = {};  // with its ids assigned
  std::vector<TDemoLegend> Legends = {};
};

// The key prefixes of the texts found by id; the builder writes those keys itself.
inline constexpr std::string_view SceneLegendPrefix = "SceneLegendH";
inline constexpr std::string_view AchievementLegendPrefix = "AchievementLegendH";

// Throws std::runtime_error "fileName: place: what is wrong", the place being the path of the
// value in the source, e.g. regions[4] "Moor" / sites[0] "Well" / scenes[1] / inputs[0] / prop.
TDemoWorld ReadDemoWorld(std::string_view source, const std::string& fileName,
                         const TDemoWorldResources& resources);
