#pragma once
// The scenario database: every static object of the game world, read once per run from the
// scenario file, and the few global values of a game in progress.

#include <cstdint>

#include "engine/EngineClasses.h"
#include "game/GameProp.h"

class TStream;
class TRegion;
class TSite;
class TScene;
class TSound;
class TAchievement;
class TAvatar;

// The scenario file, in the ordinary folder with the data extension.
inline constexpr const char* ScenarioFileName = "S0Scenario";
// The one region that stands in for a missing scenario file.
inline constexpr const char* FallbackRegionName = "Region01";

void InitializeScenario();
void FinalizeScenario();
// Reads the scenario file once per run (later calls do nothing); a missing file gives the one
// region "Region01". A broken file raises naming the file and the part of it that is broken,
// and leaves the scenario empty and not loaded. Before InitializeScenario it does nothing.
void LoadScenario();
// The reading itself from a stream holding the file's bytes, into an empty scenario.
void ReadScenario(TStream& stream);
bool IsScenarioLoaded();
// Puts every object back to its state at the start of a game.
void ResetScenario();

// The load-time tables in file order: 1-based, nullptr outside them; only while reading.
TProp* PropByIndex(int32_t index);
TRegion* RegionByIndex(int32_t index);
TSite* SiteByIndex(int32_t index);
TAchievement* AchievementByIndex(int32_t index);

TContainer& GetProps();
TContainer& GetRegions();
TContainer& GetAchievements();
TAvatar* GetAvatar();
// The four special regions; each may be nullptr.
TRegion* GetMenuRegion();
TRegion* GetStartRegion();
TRegion* GetCampRegion();
TRegion* GetMapRegion();
TRegion* GetCurrentRegion();
// The last region entered other than the camp and the world map.
TRegion* GetPreviousRegion();
TSound* GetMusicOverride();
int32_t GetGameTime();
int32_t GetRecommendedTarget();

void SetCurrentRegion(TRegion* region);
// Only for a trip that leaves no trace: the previous region as it was before the trip.
void SetPreviousRegion(TRegion* region);
// A sound that replaces the regions' music while set; nullptr clears it.
void SetMusicOverride(TSound* sound);
void AddGameTime(int32_t delta);
// Index 1 camp, 2 inventory, 3 world map; other indexes are never enabled.
bool IsPlayButtonEnabled(int32_t index);
void EnablePlayButton(int32_t index);
void DisablePlayButton(int32_t index);
// 1..3 a play button, 9 the current region's recommended site, 19 the same only in the start
// region, 0 nothing.
void SetRecommendedTarget(int32_t code);

// Look-ups by id in file order; each keeps its last hit. The site's cache is trusted on the
// site id alone, which the file's unique ids make safe.
TRegion* FindRegionById(int32_t id);
// The regions are kept in file order, not by name: walked, not searched; nullptr when none.
TRegion* FindRegionByName(const char* name);
TSite* FindSiteById(int32_t regionId, int32_t siteId);
TScene* FindSceneById(int32_t regionId, int32_t siteId, int32_t sceneId);
// Adds 1 to the counter of each prop's kind when it has an amount, and always for properties.
void CountPropsByKind(int32_t (&counts)[KindCount]);
int32_t NextObjectId();
