#pragma once
// Writer of the scenario file "S0Scenario.dat" from a world described in memory.
//
// Two levels:
// - TScenarioWorld: the world as an author thinks of it. Objects refer to each other and to pool
//   items by name ("" = none); ids left at 0 are assigned from one counter. WriteScenario resolves
//   the names into the file's 1-based references, orders the name tables and refuses, with
//   TScenarioWorldError, every world the game could not read back as it was described.
// - TScenarioFile: the file's content as it stands, with raw references, ids and counts.
//   WriteScenarioFile writes whatever it holds, so a test can make a broken file on purpose.

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------------------------
// The world

// The eight pools of named resources, in the file's order. No behaviour depends on the order
// given here: the writer writes each table in ascending byte order.
struct TWorldPools {
  std::vector<std::string> Pictures = {};
  std::vector<std::string> Effectors = {};
  std::vector<std::string> Sounds = {};
  std::vector<std::string> Terrains = {};
  std::vector<std::string> Waters = {};
  std::vector<std::string> Figures = {};
  std::vector<std::string> Captions = {};  // keys of the scenario text table
  std::vector<std::string> Groups = {};
};

// The kinds of props, as their ordinals in the file.
enum TWorldPropKind : int32_t {
  worldProperty,
  worldTalent,
  worldSkill,
  worldCompanion,
  worldItem,
  worldTask,
  worldHiddenVariable,
};

struct TWorldProp {
  std::string Name = {};
  int32_t Id = 0;                // 0: assigned by the writer
  int32_t Kind = worldProperty;  // 0..6
  bool HidesSingleAmount = false;
  std::string Picture = {};
  int32_t PictureSegment = 0;
  std::string Caption = {};
  int32_t InitialAmount = 0;
};

// An inclusive range of amounts.
struct TWorldRange {
  int32_t Minimum = 0;
  int32_t Maximum = 0;
};

// A prop and an amount: an input or output slot of a scene.
struct TWorldAmount {
  std::string Prop = {};
  int32_t Amount = 0;
};

struct TWorldScene {
  int32_t Id = 0;  // 0: assigned by the writer
  bool Repeatable = false;
  int32_t RandomMin = 1;    // -128..127
  int32_t RandomMax = 100;  // -128..127
  std::string ConditionSite = {};
  int32_t ConditionType = 0;
  std::array<std::string, 2> RangeProps = {};
  std::array<TWorldRange, 2> Ranges = {};
  uint8_t Reserved = 0;
  float DialogX = 0;
  float DialogY = 0;
  int32_t TintCode = 0;
  int32_t Cue = 0;  // 1 sound, 2 jingle, 3 music override, 4 region music
  std::string CueSound = {};
  int32_t Dialog = 0;  // the dialog kind's ordinal, 0..63
  std::string Caption = {};
  std::string Picture = {};
  int32_t PictureSegment = 0;
  // Only the first slots the dialog kind has are read; the writer refuses a prop or an amount in
  // any slot past them.
  std::array<TWorldAmount, 8> Inputs = {};
  std::array<TWorldAmount, 8> Outputs = {};
  std::array<std::string, 2> ChangeProps = {};
  std::array<int32_t, 2> ChangeAmounts = {};
  float Duration = 0;
  std::string EffectSound = {};
  std::string Effect = {};
  int32_t ShakeCode = 0;
  bool ToggleSiteObjects = false;
  std::array<std::string, 2> ObjectGroups = {};
  bool EndsRun = false;
};

struct TWorldSite {
  std::string Name = {};  // unique across the world: other sites' conditions name it
  int32_t Id = 0;         // 0: assigned by the writer
  float X = 0;
  float Y = 0;
  std::array<int32_t, 2> Reserved = {};
  int32_t IconFrame = 0;
  std::string Caption = {};
  bool NoIcon = false;
  bool StartsByItself = false;
  int32_t RespawnMin = -1;  // -1: never comes back
  int32_t RespawnMax = -1;
  int32_t TimeValue = 0;
  bool Main = false;
  bool Ending = false;
  int32_t ActionCode = 0;
  std::string ExitRegion = {};
  std::array<std::string, 4> ConditionSites = {};
  std::array<int32_t, 4> ConditionTypes = {};
  std::array<std::string, 2> RangeProps = {};
  std::array<TWorldRange, 2> Ranges = {};
  bool NeedsRevealedTile = false;
  std::bitset<72> RevealTiles = {};  // tile index = row * 8 + column
  std::string ObjectGroup = {};
  bool ToggleOnVisit = false;
  bool ToggleOnRespawn = false;
  std::array<std::string, 2> DisablingSites = {};
  std::array<int32_t, 2> DisablingTypes = {};
  std::string DisablingProp = {};
  TWorldRange DisablingRange = {};
  std::vector<TWorldScene> Scenes = {};
};

struct TWorldTile {
  std::string Terrain = {};
  std::string Water = {};
};

struct TWorldPlot {
  std::string Figure = {};
  std::string Group = {};
  float InitialX = 0;
  float InitialY = 0;
  float OffsetX = 0;
  float OffsetY = 0;
  std::string Sound = {};
  uint8_t SoundInterval = 0;  // seconds; 0 = the sound loops
  uint8_t Band = 0;
  bool InitialHidden = false;
  uint8_t AnimationMode = 0;
};

inline constexpr int WorldMapColumns = 8;
inline constexpr int WorldMapRows = 9;
inline constexpr int WorldMapTiles = WorldMapColumns * WorldMapRows;

struct TWorldRegion {
  std::string Name = {};
  int32_t Id = 0;  // 0: assigned by the writer
  std::string Picture = {};
  std::array<float, 3> Tint = {1, 1, 1};
  std::string Music = {};
  bool InvertedReveal = false;
  uint8_t Flag = 0;
  std::array<TWorldTile, WorldMapTiles> Tiles = {};  // row-major
  std::vector<TWorldPlot> Plots = {};
  std::vector<TWorldSite> Sites = {};  // in the order the avatar walks them
};

struct TWorldAchievement {
  std::string Name = {};
  int32_t Id = 0;  // 0: assigned by the writer
  int32_t IconFrame = 0;
  std::string Caption = {};
  bool Hidden = false;
  std::string Prerequisite = {};  // an achievement
  int32_t RequiredCount = 0;
  std::string Prop = {};
};

struct TScenarioWorld {
  TWorldPools Pools = {};
  std::vector<TWorldProp> Props = {};      // in the game's order
  std::vector<TWorldRegion> Regions = {};  // written in ascending byte order of their names
  std::vector<TWorldAchievement> Achievements = {};  // in the order they are offered
  std::string MenuRegion = {};
  std::string StartRegion = {};
  std::string CampRegion = {};
  std::string MapRegion = {};
  // The last id handed out; unset: the highest id of the world. Never below it.
  std::optional<int32_t> NextId = {};
};

// What makes a world unwritable: a name that is unknown or given twice, an id given twice, a
// value the file cannot hold. The message names the object, e.g.
// region "Moor", site "Well", scene 2: input 1: "Rope" is not a prop.
class TScenarioWorldError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// Gives every object whose Id is 0 the next id of one counter, which starts at 1 and passes over
// the ids already given. Order: props, then region by region (in the world's order) each region,
// then each of its sites followed by that site's scenes, then the achievements. NextId, when
// unset, becomes the highest id. Throws TScenarioWorldError for an id below 0 or one given twice.
void AssignScenarioIds(TScenarioWorld& world);

// The input and output slots a dialog kind reads (both 0 for an ordinal outside 0..63).
struct TDialogSlots {
  int32_t Inputs = 0;
  int32_t Outputs = 0;
};
TDialogSlots DialogKindSlots(int32_t dialog);
// The name of a dialog kind ("Text", "Rewards 2", "Make 21"...); empty outside 0..63.
std::string DialogKindName(int32_t dialog);

// ---------------------------------------------------------------------------------------------
// The file as it stands

struct TPropRecord {  // 25 bytes
  int32_t Id = 0;
  int32_t Kind = 0;
  uint8_t HidesSingleAmount = 0;
  int32_t Picture = 0;
  int32_t PictureSegment = 0;
  int32_t Caption = 0;
  int32_t InitialAmount = 0;
};

struct TRegionRecord {  // 26 bytes
  int32_t Id = 0;
  int32_t Picture = 0;
  std::array<float, 3> Tint = {1, 1, 1};
  int32_t Music = 0;
  uint8_t InvertedReveal = 0;
  uint8_t Flag = 0;
};

struct TTileRecord {  // 8 bytes
  int32_t Terrain = 0;
  int32_t Water = 0;
};

struct TPlotRecord {  // 32 bytes
  int32_t Figure = 0;
  int32_t Group = 0;
  float InitialX = 0;
  float InitialY = 0;
  float OffsetX = 0;
  float OffsetY = 0;
  int32_t Sound = 0;
  uint8_t SoundInterval = 0;
  uint8_t Band = 0;
  uint8_t InitialHidden = 0;
  uint8_t AnimationMode = 0;
};

struct TRangeRecord {
  int32_t Minimum = 0;
  int32_t Maximum = 0;
};

struct TSlotRecord {
  int32_t Prop = 0;
  int32_t Amount = 0;
};

struct TSiteRecord {  // 156 bytes
  int32_t Id = 0;
  float X = 0;
  float Y = 0;
  std::array<int32_t, 2> Reserved = {};
  int32_t IconFrame = 0;
  int32_t Caption = 0;
  uint8_t NoIcon = 0;
  uint8_t StartsByItself = 0;
  int32_t RespawnMin = -1;
  int32_t RespawnMax = -1;
  int32_t TimeValue = 0;
  uint8_t Main = 0;
  uint8_t Ending = 0;
  int32_t ActionCode = 0;
  int32_t ExitRegion = 0;
  std::array<int32_t, 4> ConditionSites = {};
  std::array<int32_t, 4> ConditionTypes = {};
  std::array<int32_t, 2> RangeProps = {};
  std::array<TRangeRecord, 2> Ranges = {};
  uint8_t NeedsRevealedTile = 0;
  std::array<uint8_t, 9> RevealTiles = {};  // tile i is bit (i mod 8) of byte (i div 8)
  int32_t ObjectGroup = 0;
  uint8_t ToggleOnVisit = 0;
  uint8_t ToggleOnRespawn = 0;
  std::array<int32_t, 2> DisablingSites = {};
  std::array<int32_t, 2> DisablingTypes = {};
  int32_t DisablingProp = 0;
  TRangeRecord DisablingRange = {};
  int32_t SceneCount = 0;  // written as it stands, whatever the scene records that follow
};

struct TSceneRecord {  // 246 bytes
  int32_t Id = 0;
  uint8_t Repeatable = 0;
  int8_t RandomMin = 1;
  int8_t RandomMax = 100;
  int32_t ConditionSite = 0;
  int32_t ConditionType = 0;
  std::array<int32_t, 2> RangeProps = {};
  std::array<TRangeRecord, 2> Ranges = {};
  uint8_t Reserved = 0;
  float DialogX = 0;
  float DialogY = 0;
  int32_t TintCode = 0;
  int32_t Cue = 0;
  int32_t CueSound = 0;
  int32_t Dialog = 0;
  int32_t Caption = 0;
  int32_t Picture = 0;
  int32_t PictureSegment = 0;
  std::array<TSlotRecord, 8> Inputs = {};
  std::array<TSlotRecord, 8> Outputs = {};
  std::array<int32_t, 2> ChangeProps = {};
  std::array<int32_t, 2> ChangeAmounts = {};
  float Duration = 0;
  int32_t EffectSound = 0;
  int32_t Effect = 0;
  int32_t ShakeCode = 0;
  uint8_t ToggleSiteObjects = 0;
  std::array<int32_t, 2> ObjectGroups = {};
  uint8_t EndsRun = 0;
};

struct TAchievementRecord {  // 25 bytes
  int32_t Id = 0;
  int32_t IconFrame = 0;
  int32_t Caption = 0;
  uint8_t Hidden = 0;
  int32_t Prerequisite = 0;
  int32_t RequiredCount = 0;
  int32_t Prop = 0;
};

inline constexpr size_t PropRecordSize = 25;
inline constexpr size_t RegionRecordSize = 26;
inline constexpr size_t TileRecordSize = 8;
inline constexpr size_t PlotRecordSize = 32;
inline constexpr size_t SiteRecordSize = 156;
inline constexpr size_t SceneRecordSize = 246;
inline constexpr size_t AchievementRecordSize = 25;

struct TScenarioFileSite {
  TSiteRecord Record = {};
  std::vector<TSceneRecord> Scenes = {};
};

// Sections 6 and 7 of one region: its sites (with their scenes), then its record and map.
struct TScenarioFileRegion {
  std::vector<TScenarioFileSite> Sites = {};
  TRegionRecord Record = {};
  std::array<TTileRecord, WorldMapTiles> Tiles = {};
  std::vector<TPlotRecord> Plots = {};
  std::optional<int32_t> SiteCount = {};  // written in place of the true counts when set
  std::optional<int32_t> PlotCount = {};
};

struct TScenarioFileProp {
  std::string Name = {};
  TPropRecord Record = {};
};

struct TScenarioFile {
  // Pictures, effectors, sounds, terrains, waters, figures, captions, groups.
  std::array<std::vector<std::string>, 8> Pools = {};
  std::vector<TScenarioFileProp> Props = {};
  std::vector<std::string> RegionNames = {};
  std::vector<std::string> SiteNames = {};
  std::vector<std::string> AchievementNames = {};
  // Written one after the other, as many as there are (a matching file has one per region name).
  std::vector<TScenarioFileRegion> Regions = {};
  std::array<int32_t, 4> SpecialRegions = {};  // menu, start, camp, world map
  std::vector<TAchievementRecord> Achievements = {};
  int32_t NextId = 0;
  // Written in place of the true counts of sections 1 to 5 when set.
  std::array<std::optional<int32_t>, 8> PoolCounts = {};
  std::optional<int32_t> PropCount = {};
  std::optional<int32_t> RegionCount = {};
  std::optional<int32_t> SiteCount = {};
  std::optional<int32_t> AchievementCount = {};
};

// The sections of a written file, 1 to 10, and where each begins.
struct TScenarioLayout {
  std::array<size_t, 10> SectionStart = {};
  size_t Size = 0;
};

// Resolves, orders and checks the world (ids assigned as AssignScenarioIds does) into the file's
// content. Throws TScenarioWorldError.
TScenarioFile ComposeScenario(const TScenarioWorld& world);

// The bytes of the file, exactly as the content says; layout, when given, receives where each
// section begins.
std::string WriteScenarioFile(const TScenarioFile& file, TScenarioLayout* layout = nullptr);

// ComposeScenario, then WriteScenarioFile.
std::string WriteScenario(const TScenarioWorld& world);
