// The scenario database and the reader of the scenario file.

#include "game/GameScenario.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/EngineGame.h"
#include "engine/EngineScript.h"
#include "engine/EngineStorage.h"
#include "engine/media/EngineAudio.h"
#include "game/GameAchievement.h"
#include "game/GameAvatar.h"
#include "game/GameFile.h"
#include "game/GamePool.h"
#include "game/GameRegion.h"
#include "game/GameScene.h"
#include "game/GameSite.h"

namespace {

// Holds the one loaded scenario, its play state and the reader that fills it from a stream.
// InitializeScenario makes the empty containers, LoadScenario fills them once, and ResetScenario
// then sets the state for a new game. The reader first creates objects from name tables and then
// fills in their records, so references can point forward to objects not yet filled. The index
// tables serve only this reading and are released after it; a failed reading empties the scenario
// and reports its section. Later look-ups go by id or name.
std::unique_ptr<TContainer> Props;
std::unique_ptr<TContainer> Regions;
std::unique_ptr<TContainer> Achievements;
std::unique_ptr<TAvatar> Avatar;
bool Loaded = false;
// Groups keep their plot lists across resets. Registering twice would enter each plot twice, and a
// toggle would then flip it back at once.
bool PlotsRegistered = false;
TRegion* MenuRegion = nullptr;
TRegion* StartRegion = nullptr;
TRegion* CampRegion = nullptr;
TRegion* MapRegion = nullptr;
TRegion* CurrentRegion = nullptr;
TRegion* PreviousRegion = nullptr;
TSound* MusicOverride = nullptr;
// The region and the site last found by id. These are plain pointers, so they have to be cleared
// whenever the regions are emptied.
TRegion* RegionCache = nullptr;
TSite* SiteCache = nullptr;
int32_t GameTime = 0;
bool PlayButtons[3] = {};
int32_t RecommendedTarget = 0;
// The id handed out last, not the next free one: NextObjectId adds 1 before it returns.
int32_t NextId = 0;

// The load-time index tables.
std::vector<TProp*> PropTable;
std::vector<TRegion*> RegionTable;
std::vector<TSite*> SiteTable;
std::vector<TAchievement*> AchievementTable;

// Turns a 1-based reference into its entry: 1 reads slot 0, while 0, negative and too large
// indexes give nullptr.
template <class T>
T* TableEntry(const std::vector<T*>& table, int32_t index) {
  if (index < 1 || index > static_cast<int64_t>(table.size())) return nullptr;
  return table[static_cast<size_t>(index - 1)];
}

// Frees the tables' memory but not the objects, which the tables only borrow. Afterwards the
// ByIndex functions return nullptr for every index.
void ReleaseIndexes() {
  std::vector<TProp*>().swap(PropTable);
  std::vector<TRegion*>().swap(RegionTable);
  std::vector<TSite*>().swap(SiteTable);
  std::vector<TAchievement*>().swap(AchievementTable);
}

// --- Reading ---------------------------------------------------------------------------------

constexpr int64_t PropRecordSize = 25;
// Records are packed without padding: six 4-byte values fill offsets 0 to 23 and two single bytes
// follow at 24 and 25, which makes 26. A changed field moves all later offsets and this size with
// it.
constexpr int64_t RegionRecordSize = 26;
constexpr int64_t TileRecordSize = 8;
constexpr int64_t PlotRecordSize = 32;
// The last four bytes, at offset 152, are the scene count, which ReadSites takes itself and
// FillSite leaves alone.
constexpr int64_t SiteRecordSize = 156;
constexpr int64_t SceneRecordSize = 246;
constexpr int64_t AchievementRecordSize = 25;
// What one region takes of the file at the least: its name, its site count, its record, its
// tiles and its plot count.
constexpr int64_t RegionMinimumBytes = 4 + 4 + RegionRecordSize + TileCount * TileRecordSize + 4;

// One record read whole, taken over field by field (little-endian).
class TRecord {
 public:
  // The record borrows the bytes and checks no offset, so the caller keeps them alive and stays
  // within the record size.
  explicit TRecord(const uint8_t* bytes) : Bytes(bytes) {}
  int32_t Int32(int offset) const {
    // Put together byte by byte, as fields may lie at unaligned offsets, such as 9 in a prop
    // record. Each byte is widened to unsigned first, so the shift by 24 cannot run into a sign
    // bit.
    uint32_t value = uint32_t{Bytes[offset]} | uint32_t{Bytes[offset + 1]} << 8 |
                     uint32_t{Bytes[offset + 2]} << 16 | uint32_t{Bytes[offset + 3]} << 24;
    return static_cast<int32_t>(value);
  }
  float Single(int offset) const {
    uint32_t bits = static_cast<uint32_t>(Int32(offset));
    float value;
    // Copies the bit pattern; reading the integer through a float pointer would break the
    // language's aliasing rules.
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }
  uint8_t Byte(int offset) const { return Bytes[offset]; }
  bool Flag(int offset) const { return Bytes[offset] != 0; }
  // A byte of 255 comes back as -1.
  int32_t SignedByte(int offset) const { return static_cast<int8_t>(Bytes[offset]); }

 private:
  const uint8_t* Bytes;
};

// The record that Read returns points into this buffer, so it holds good only while the buffer
// lives and until the next Read overwrites it.
template <size_t Size>
struct TRecordBuffer {
  std::array<uint8_t, Size> Bytes;
  TRecord Read(TStream& stream) {
    stream.ReadBuffer(Bytes.data(), static_cast<int64_t>(Size));
    return TRecord(Bytes.data());
  }
};

// Reads one scenario file, once, into the containers and tables above. It owns only the sites
// still waiting for a region, so those are freed with the reader if reading stops halfway.
class TScenarioReader {
 public:
  explicit TScenarioReader(TStream& stream) : Stream(stream) {}

  void Read();

 private:
  TStream& Stream;
  // Sites of the site table that no region holds yet.
  std::vector<std::unique_ptr<TSite>> Unplaced;
  // Every id read, with the section that read it.
  std::vector<std::pair<int32_t, int>> Ids;
  // Stays at 0 until Read enters the first section; error texts name the section by it.
  int Section = 0;

  void Enter(int section) { Section = section; }
  void AddId(int32_t id) { Ids.emplace_back(id, Section); }

  [[noreturn]] static void Broken(const std::string& what) { throw std::runtime_error(what); }

  // A reference of a record: below 1 is none; past its table the file is broken.
  static void CheckReference(int32_t index, int64_t count, const char* table) {
    if (index > count)
      Broken("Reference " + std::to_string(index) + " past the " + table + " table of " +
             std::to_string(count));
  }
  template <class T>
  static T* Pool(int32_t index, TPoolKind pool, T* (*byIndex)(int32_t), const char* table) {
    // Checked before the look-up, because byIndex answers an index past the table with nullptr,
    // which would pass for "none". The pool and byIndex must belong together, or the count checked
    // is another table's.
    CheckReference(index, GetPoolIndexCount(pool), table);
    return byIndex(index);
  }
  template <class T>
  static T* Entry(const std::vector<T*>& entries, int32_t index, const char* table) {
    CheckReference(index, static_cast<int64_t>(entries.size()), table);
    return TableEntry(entries, index);
  }
  static TPicture* Picture(int32_t i) { return Pool(i, poolPictures, PictureByIndex, "picture"); }
  static TEffector* Effector(int32_t i) {
    return Pool(i, poolEffectors, EffectorByIndex, "effector");
  }
  static TSound* Sound(int32_t i) { return Pool(i, poolSounds, SoundByIndex, "sound"); }
  static TTerrain* Terrain(int32_t i) { return Pool(i, poolTerrains, TerrainByIndex, "terrain"); }
  static TWater* Water(int32_t i) { return Pool(i, poolWaters, WaterByIndex, "water"); }
  static TFigure* Figure(int32_t i) { return Pool(i, poolFigures, FigureByIndex, "figure"); }
  static TCaption* Caption(int32_t i) { return Pool(i, poolCaptions, CaptionByIndex, "caption"); }
  static TGroup* Group(int32_t i) { return Pool(i, poolGroups, GroupByIndex, "group"); }
  static TProp* Prop(int32_t i) { return Entry(PropTable, i, "prop"); }
  static TRegion* Region(int32_t i) { return Entry(RegionTable, i, "region"); }
  // The table holds all sites, placed or not, so a site may refer to one in a later region.
  static TSite* Site(int32_t i) { return Entry(SiteTable, i, "site"); }
  static TAchievement* Achievement(int32_t i) { return Entry(AchievementTable, i, "achievement"); }

  void ReadProps();
  void ReadNames(int64_t minimumBytes, const std::function<void(std::string)>& create);
  void ReadSites(TRegion* region, int32_t& nextSite);
  void FillSite(TSite& site, const TRecord& record);
  void FillScene(TScene& scene, const TRecord& record);
  void ReadRegion(TRegion& region);
  void CheckIds();

 public:
  // The section being read (or, for a repeated id, the one that read it again).
  std::string SectionText() const;
};

std::string TScenarioReader::SectionText() const {
  static const char* const Names[] = {"",
                                      "pool names",
                                      "props",
                                      "region names",
                                      "site names",
                                      "achievement names",
                                      "site records",
                                      "region records",
                                      "special regions",
                                      "achievement records",
                                      "next id"};
  // Gives "6 (site records)" for section 6; a number outside the list gets an empty name instead
  // of reading past the array.
  return std::to_string(Section) + " (" + Names[Section >= 0 && Section <= 10 ? Section : 0] + ")";
}

// minimumBytes is the least that one entry takes in the rest of the file, its later record
// included. A count that the remaining bytes cannot hold is thus refused before any object is
// made.
void TScenarioReader::ReadNames(int64_t minimumBytes,
                                const std::function<void(std::string)>& create) {
  int32_t count = ReadCount(Stream, minimumBytes);
  for (int32_t i = 0; i < count; ++i) create(ReadString(Stream));
}

void TScenarioReader::ReadProps() {
  // Unlike regions, sites and achievements, a prop has its record right after its name: at least 4
  // + 25 = 29 bytes each.
  int32_t count = ReadCount(Stream, 4 + PropRecordSize);
  PropTable.reserve(static_cast<size_t>(count));
  TRecordBuffer<PropRecordSize> buffer;
  for (int32_t i = 0; i < count; ++i) {
    // Held here until the record is accepted, so a bad kind or reference frees the prop when it
    // raises.
    auto prop = std::make_unique<TProp>(ReadString(Stream));
    TRecord record = buffer.Read(Stream);
    prop->Id = record.Int32(0);
    int32_t kind = record.Int32(4);
    // Tested before the cast, since CountPropsByKind uses the kind as an array index.
    if (kind < 0 || kind >= KindCount)
      Broken("Prop kind " + std::to_string(kind) + " outside 0 to 6");
    prop->Kind = static_cast<TKind>(kind);
    prop->HidesSingleAmount = record.Flag(8);
    prop->Picture = Picture(record.Int32(9));
    prop->PictureSegment = record.Int32(13);
    prop->Caption = Caption(record.Int32(17));
    prop->InitialAmount = record.Int32(21);
    AddId(prop->Id);
    PropTable.push_back(prop.get());
    // From here on the container owns the prop; PropTable keeps a borrowed pointer for later
    // references.
    Props->Add(prop.release(), false);
  }
}

// Takes over a site's fixed fields. Every table it refers to must be complete by now, sites and
// regions included.
void TScenarioReader::FillSite(TSite& site, const TRecord& record) {
  site.Id = record.Int32(0);
  site.Position = {record.Single(4), record.Single(8)};
  site.Reserved[0] = record.Int32(12);
  site.Reserved[1] = record.Int32(16);
  site.IconFrame = record.Int32(20);
  site.Caption = Caption(record.Int32(24));
  site.NoIcon = record.Flag(28);
  site.StartsByItself = record.Flag(29);
  site.RespawnMin = record.Int32(30);
  site.RespawnMax = record.Int32(34);
  site.TimeValue = record.Int32(38);
  site.Main = record.Flag(42);
  site.Ending = record.Flag(43);
  site.ActionCode = record.Int32(44);
  site.ExitRegion = Region(record.Int32(48));
  // Sites and types are two separate runs of 4-byte values: i = 1 reads the site at 56 and its
  // type at 72.
  for (int i = 0; i < SiteConditionCount; ++i) {
    site.ConditionSites[i] = Site(record.Int32(52 + 4 * i));
    site.ConditionTypes[i] = record.Int32(68 + 4 * i);
  }
  for (int i = 0; i < 2; ++i) {
    site.RangeProps[i] = Prop(record.Int32(84 + 4 * i));
    // Each range is a pair of 8 bytes: the first at 92 and 96, the second at 100 and 104.
    site.Ranges[i] = {record.Int32(92 + 8 * i), record.Int32(96 + 8 * i)};
  }
  site.NeedsRevealedTile = record.Flag(108);
  for (int i = 0; i < RevealTileBytes; ++i) site.RevealTiles[i] = record.Byte(109 + i);
  site.ObjectGroup = Group(record.Int32(118));
  site.ToggleOnVisit = record.Flag(122);
  site.ToggleOnRespawn = record.Flag(123);
  for (int i = 0; i < SiteDisablingCount; ++i) {
    site.DisablingSites[i] = Site(record.Int32(124 + 4 * i));
    site.DisablingTypes[i] = record.Int32(132 + 4 * i);
  }
  site.DisablingProp = Prop(record.Int32(140));
  site.DisablingRange = {record.Int32(144), record.Int32(148)};
  AddId(site.Id);
}

void TScenarioReader::FillScene(TScene& scene, const TRecord& record) {
  scene.Id = record.Int32(0);
  scene.Repeatable = record.Flag(4);
  // Read as signed bytes, so the limits can be negative.
  scene.RandomMin = record.SignedByte(5);
  scene.RandomMax = record.SignedByte(6);
  scene.ConditionSite = Site(record.Int32(7));
  scene.ConditionType = record.Int32(11);
  for (int i = 0; i < 2; ++i) {
    scene.RangeProps[i] = Prop(record.Int32(15 + 4 * i));
    scene.Ranges[i] = {record.Int32(23 + 8 * i), record.Int32(27 + 8 * i)};
  }
  scene.Reserved = record.Byte(39);
  scene.DialogX = record.Single(40);
  scene.DialogY = record.Single(44);
  scene.TintCode = record.Int32(48);
  scene.Cue = record.Int32(52);
  scene.CueSound = Sound(record.Int32(56));
  int32_t dialog = record.Int32(60);
  // The kind indexes the table of dialog kinds.
  if (dialog < 0 || dialog >= DialogCount)
    Broken("Dialog kind " + std::to_string(dialog) + " outside 0 to 63");
  // The range test above has to come first, as this number also picks the entry of DialogProps
  // that sets how many slots are read.
  scene.Dialog = static_cast<TDialog>(dialog);
  scene.Caption = Caption(record.Int32(64));
  scene.Picture = Picture(record.Int32(68));
  scene.PictureSegment = record.Int32(72);
  // Only the kind's slots are taken over; the others are not resolved.
  const TDialogProp& kind = DialogProps[dialog];
  // Inputs start at 76 and outputs at 140, with 8 bytes a slot, so there is room for (140 - 76) /
  // 8 = 8 inputs. A dialog kind with more would read into the outputs.
  for (int i = 0; i < kind.Inputs; ++i)
    scene.Inputs[i] = {Prop(record.Int32(76 + 8 * i)), record.Int32(80 + 8 * i)};
  for (int i = 0; i < kind.Outputs; ++i)
    scene.Outputs[i] = {Prop(record.Int32(140 + 8 * i)), record.Int32(144 + 8 * i)};
  for (int i = 0; i < 2; ++i) {
    scene.ChangeProps[i] = Prop(record.Int32(204 + 4 * i));
    scene.ChangeAmounts[i] = record.Int32(212 + 4 * i);
  }
  scene.Duration = record.Single(220);
  scene.EffectSound = Sound(record.Int32(224));
  scene.Effect = Effector(record.Int32(228));
  scene.ShakeCode = record.Int32(232);
  scene.ToggleSiteObjects = record.Flag(236);
  scene.ObjectGroups[0] = Group(record.Int32(237));
  scene.ObjectGroups[1] = Group(record.Int32(241));
  scene.EndsRun = record.Flag(245);
  AddId(scene.Id);
}

// Fills the region's share of the site table and hands those sites over. nextSite runs on across
// regions: if the first has 3 sites it takes slots 0 to 2, and the second starts at slot 3.
void TScenarioReader::ReadSites(TRegion* region, int32_t& nextSite) {
  int32_t count = ReadCount(Stream, SiteRecordSize);
  // Tested before the loop, which indexes SiteTable and Unplaced by nextSite without a check of
  // its own.
  int64_t left = static_cast<int64_t>(SiteTable.size()) - nextSite;
  if (count > left)
    Broken("Site count " + std::to_string(count) + " of region \"" + region->Name +
           "\" runs past the site table (" + std::to_string(left) + " sites left)");
  TRecordBuffer<SiteRecordSize> buffer;
  for (int32_t i = 0; i < count; ++i) {
    TSite* site = SiteTable[static_cast<size_t>(nextSite)];
    TRecord record = buffer.Read(Stream);
    FillSite(*site, record);
    int32_t sceneCount = record.Int32(152);
    // A count of zero or less leaves the site without scenes.
    if (sceneCount > 0) {
      // The product is 64-bit because the record size is, so a huge count cannot wrap round and
      // slip past this test. It comes before AddScene so that no scenes are made for a count the
      // file cannot back.
      if (sceneCount * SceneRecordSize > Stream.GetBytesLeft())
        Broken("Scene count " + std::to_string(sceneCount) + " is more than the file holds");
      for (int32_t k = 0; k < sceneCount; ++k) site->AddScene();
      std::string scenes = ReadBytes(Stream, sceneCount * SceneRecordSize);
      const auto* bytes = reinterpret_cast<const uint8_t*>(scenes.data());
      // The scenes were just added in order, so the list and the records run side by side, 246
      // bytes a step. The string must outlive the loop, as each record points into it.
      for (TItem* item = site->Scenes->GetFirst(); item; item = item->GetNext()) {
        FillScene(*static_cast<TScene*>(item), TRecord(bytes));
        bytes += SceneRecordSize;
      }
    }
    // Ownership passes to the region, while the pointer in SiteTable stays valid for references
    // from records still to come.
    region->AddSite(Unplaced[static_cast<size_t>(nextSite)].release());
    ++nextSite;
  }
}

// Fills the region's fixed fields, tiles and plots. Only the initial tint, music, positions and
// hidden flags are set; the live ones follow in ResetScenario.
void TScenarioReader::ReadRegion(TRegion& region) {
  TRecordBuffer<RegionRecordSize> buffer;
  TRecord record = buffer.Read(Stream);
  region.Id = record.Int32(0);
  region.Picture = Picture(record.Int32(4));
  region.InitialTint = {record.Single(8), record.Single(12), record.Single(16)};
  region.InitialMusic = Sound(record.Int32(20));
  region.InvertedReveal = record.Flag(24);
  region.Flag = record.Byte(25);
  AddId(region.Id);
  TRecordBuffer<TileCount * TileRecordSize> tiles;
  TRecord tileRecord = tiles.Read(Stream);
  for (int i = 0; i < TileCount; ++i) {
    // Terrain and water alternate, 8 bytes a tile: tile 10, at column 2 and row 1, is read at 80
    // and 84.
    region.Map->Tiles[i].Terrain = Terrain(tileRecord.Int32(8 * i));
    region.Map->Tiles[i].Water = Water(tileRecord.Int32(8 * i + 4));
  }
  int32_t plotCount = ReadCount(Stream, PlotRecordSize);
  // Sized once for all plots. RegisterPlots later stores their addresses in the groups, and
  // growing the vector after that would leave those pointing at freed memory.
  region.Map->Plots.resize(static_cast<size_t>(plotCount));
  TRecordBuffer<PlotRecordSize> plotBuffer;
  for (TPlotData& plot : region.Map->Plots) {
    TRecord plotRecord = plotBuffer.Read(Stream);
    plot.Figure = Figure(plotRecord.Int32(0));
    plot.Group = Group(plotRecord.Int32(4));
    plot.InitialX = plotRecord.Single(8);
    plot.InitialY = plotRecord.Single(12);
    plot.OffsetX = plotRecord.Single(16);
    plot.OffsetY = plotRecord.Single(20);
    plot.Sound = Sound(plotRecord.Int32(24));
    plot.SoundInterval = plotRecord.Byte(28);
    plot.Band = plotRecord.Byte(29);
    plot.InitialHidden = plotRecord.Flag(30);
    plot.AnimationMode = plotRecord.Byte(31);
  }
}

void TScenarioReader::CheckIds() {
  // Sorting brings equal ids together, and a stable sort keeps them in reading order, so the
  // second of a pair is the one read later.
  std::stable_sort(Ids.begin(), Ids.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 1; i < Ids.size(); ++i)
    if (Ids[i].first == Ids[i - 1].first) {
      // Moves the reported section back to the repeat: an id used by a prop and again by a site is
      // blamed on section 6, not on 10.
      Section = Ids[i].second;
      Broken("The id " + std::to_string(Ids[i].first) + " is used twice");
    }
}

// Reads the sections in file order. All names come before the site, region and achievement records
// because those refer to each other by index; the order cannot change without changing the file
// format.
void TScenarioReader::Read() {
  Enter(1);
  LoadPools(Stream);
  Enter(2);
  ReadProps();
  Enter(3);
  ReadNames(RegionMinimumBytes, [](std::string name) {
    auto* region = new TRegion(std::move(name));
    // Added at once, so the container owns the region even if a later section fails.
    Regions->Add(region, false);
    RegionTable.push_back(region);
  });
  Enter(4);
  ReadNames(4 + SiteRecordSize, [this](std::string name) {
    Unplaced.push_back(std::make_unique<TSite>(std::move(name)));
    // Sites wait in Unplaced because their region is not known until the site records are read.
    SiteTable.push_back(Unplaced.back().get());
  });
  Enter(5);
  ReadNames(4 + AchievementRecordSize, [](std::string name) {
    auto* achievement = new TAchievement(std::move(name));
    Achievements->Add(achievement, false);
    AchievementTable.push_back(achievement);
  });
  Enter(6);
  int32_t nextSite = 0;
  for (TRegion* region : RegionTable) ReadSites(region, nextSite);
  // A site of no region would be owned by nothing and found by no look-up.
  if (nextSite != static_cast<int32_t>(SiteTable.size()))
    Broken(std::to_string(SiteTable.size() - static_cast<size_t>(nextSite)) +
           " sites of the site table are in no region");
  Enter(7);
  for (TRegion* region : RegionTable) ReadRegion(*region);
  Enter(8);
  // Four 4-byte region references; one below 1 leaves that special region at nullptr.
  TRecordBuffer<16> specials;
  TRecord special = specials.Read(Stream);
  MenuRegion = Region(special.Int32(0));
  StartRegion = Region(special.Int32(4));
  CampRegion = Region(special.Int32(8));
  MapRegion = Region(special.Int32(12));
  Enter(9);
  TRecordBuffer<AchievementRecordSize> buffer;
  for (TAchievement* achievement : AchievementTable) {
    TRecord record = buffer.Read(Stream);
    achievement->Id = record.Int32(0);
    achievement->IconFrame = record.Int32(4);
    achievement->Caption = Caption(record.Int32(8));
    achievement->Hidden = record.Flag(12);
    // May name an achievement further down, as the whole table exists by now.
    achievement->Prerequisite = Achievement(record.Int32(13));
    achievement->RequiredCount = record.Int32(17);
    achievement->Prop = Prop(record.Int32(21));
    AddId(achievement->Id);
  }
  Enter(10);
  NextId = ReadInt32(Stream);
  // Runs last, when the ids of all sections are collected: props, regions, sites, scenes and
  // achievements share one range of numbers.
  CheckIds();
}

// Everything a failed reading made goes again: the scenario stays empty.
void ForgetScenario() {
  // Borrowed pointers go first. Then the owners are emptied ahead of what they refer to:
  // achievements and regions before props, and the pools last. The containers themselves remain,
  // so loading can be tried again.
  ReleaseIndexes();
  ReleasePoolIndexes();
  Achievements->Clear();
  Regions->Clear();
  Props->Clear();
  ClearPools();
  MenuRegion = StartRegion = CampRegion = MapRegion = nullptr;
  CurrentRegion = PreviousRegion = nullptr;
  RegionCache = nullptr;
  SiteCache = nullptr;
  NextId = 0;
}

// Stands in when there is no scenario file, so that the game still has a start and a menu region.
// Camp and map region stay nullptr.
void CreateFallbackRegion() {
  auto* region = new TRegion(FallbackRegionName);
  region->Id = NextObjectId();
  Regions->Add(region, true);
  StartRegion = region;
  MenuRegion = region;
}

}  // namespace

// Sets up an empty scenario and reads nothing. LoadScenario and ResetScenario do nothing until
// this has made Props.
void InitializeScenario() {
  Props = std::make_unique<TContainer>(true, true);
  Regions = std::make_unique<TContainer>(true, true);
  Achievements = std::make_unique<TContainer>(true, true);
  Avatar = std::make_unique<TAvatar>();
  Loaded = false;
  PlotsRegistered = false;
  MenuRegion = StartRegion = CampRegion = MapRegion = nullptr;
  CurrentRegion = PreviousRegion = nullptr;
  MusicOverride = nullptr;
  RegionCache = nullptr;
  SiteCache = nullptr;
  GameTime = 0;
  std::fill(std::begin(PlayButtons), std::end(PlayButtons), false);
  RecommendedTarget = 0;
  NextId = 0;
}

void FinalizeScenario() {
  // The tables borrow from the containers, so they are released before those are destroyed.
  ReleaseIndexes();
  Avatar.reset();
  Achievements.reset();
  Regions.reset();
  Props.reset();
  Loaded = false;
  PlotsRegistered = false;
  MenuRegion = StartRegion = CampRegion = MapRegion = nullptr;
  CurrentRegion = PreviousRegion = nullptr;
  MusicOverride = nullptr;
  RegionCache = nullptr;
  SiteCache = nullptr;
}

void ReadScenario(TStream& stream) {
  // Made outside the try block, so the handler can still ask it which section failed.
  TScenarioReader reader(stream);
  try {
    reader.Read();
  } catch (const std::exception& failure) {
    // Clears the half-read scenario before the error is passed on with the file name and section
    // added.
    ForgetScenario();
    throw std::runtime_error(std::string("Broken scenario file \"") + ScenarioFileName +
                             ExtensionTexts[extData] + "\" in section " + reader.SectionText() +
                             ": " + failure.what());
  }
  // By now all references are pointers, and the tables are no longer needed.
  ReleaseIndexes();
  ReleasePoolIndexes();
}

void LoadScenario() {
  // Before the game has started (or after it stopped) there is nothing to read into.
  if (Loaded || !Props) return;
  LoadScript(scriptScenario, false);
  if (FileExistsIn(folderOrdinary, ScenarioFileName, extData)) {
    // The file is read whole, then taken apart record by record in memory.
    TMemoryStream stream;
    stream.Memory = ReadTextFile(folderOrdinary, ScenarioFileName, extData);
    ReadScenario(stream);
  } else {
    CreateFallbackRegion();
  }
  // Reached only when nothing was raised; after a failed reading the flag stays false and a later
  // call tries again.
  Loaded = true;
}

bool IsScenarioLoaded() {
  return Loaded;
}

// Puts the whole scenario into its state for a new game. The objects are kept and only their live
// values change, so it can run any number of times after loading.
void ResetScenario() {
  if (!Props) return;
  SetMusicOverride(nullptr);
  GameTime = 0;
  Avatar->Reset();
  for (TItem* item = Props->GetFirst(); item; item = item->GetNext())
    static_cast<TProp*>(item)->Reset();
  for (TItem* item = Regions->GetFirst(); item; item = item->GetNext())
    static_cast<TRegion*>(item)->Reset();
  for (TItem* item = Achievements->GetFirst(); item; item = item->GetNext())
    static_cast<TAchievement*>(item)->Reset();
  RegionCache = nullptr;
  SiteCache = nullptr;
  // Done on the first reset only, when the regions and their plots are in place.
  if (!PlotsRegistered) {
    for (TItem* item = Regions->GetFirst(); item; item = item->GetNext())
      static_cast<TRegion*>(item)->Map->RegisterPlots();
    PlotsRegistered = true;
  }
  CurrentRegion = StartRegion;
  PreviousRegion = StartRegion;
  std::fill(std::begin(PlayButtons), std::end(PlayButtons), false);
  RecommendedTarget = 9;
}

// This and the three look-ups below find something only during reading; afterwards their tables
// are empty.
TProp* PropByIndex(int32_t index) {
  return TableEntry(PropTable, index);
}
TRegion* RegionByIndex(int32_t index) {
  return TableEntry(RegionTable, index);
}
TSite* SiteByIndex(int32_t index) {
  return TableEntry(SiteTable, index);
}
TAchievement* AchievementByIndex(int32_t index) {
  return TableEntry(AchievementTable, index);
}

// Must not be called before InitializeScenario or after FinalizeScenario, as there is no container
// to refer to then. The same holds for the next two.
TContainer& GetProps() {
  return *Props;
}
TContainer& GetRegions() {
  return *Regions;
}
TContainer& GetAchievements() {
  return *Achievements;
}
TAvatar* GetAvatar() {
  return Avatar.get();
}
TRegion* GetMenuRegion() {
  return MenuRegion;
}
TRegion* GetStartRegion() {
  return StartRegion;
}
TRegion* GetCampRegion() {
  return CampRegion;
}
TRegion* GetMapRegion() {
  return MapRegion;
}
TRegion* GetCurrentRegion() {
  return CurrentRegion;
}
TRegion* GetPreviousRegion() {
  return PreviousRegion;
}
TSound* GetMusicOverride() {
  return MusicOverride;
}
int32_t GetGameTime() {
  return GameTime;
}
int32_t GetRecommendedTarget() {
  return RecommendedTarget;
}

void SetCurrentRegion(TRegion* region) {
  // Leaving the camp or map region does not count as a previous place: going from A to the camp,
  // on to the map and then to B keeps A as the previous region.
  if (CurrentRegion != CampRegion && CurrentRegion != MapRegion) PreviousRegion = CurrentRegion;
  CurrentRegion = region;
}

TRegion* FindRegionByName(const char* name) {
  for (TItem* item = GetRegions().GetFirst(); item; item = item->GetNext())
    if (static_cast<TRegion*>(item)->Name == name) return static_cast<TRegion*>(item);
  return nullptr;
}

void SetPreviousRegion(TRegion* region) {
  PreviousRegion = region;
}

void SetMusicOverride(TSound* sound) {
  // Setting the same override again must not release the music that is playing.
  if (sound == MusicOverride) return;
  // The override playing now may give way at once.
  if (MusicOverride && MusicOverride->Name == GetMusic()) AllowMusicChange();
  MusicOverride = sound;
}

void AddGameTime(int32_t delta) {
  // Stops at the 32-bit limits instead of wrapping round; a negative delta takes time off.
  GameTime = AddAmounts(GameTime, delta);
}

bool IsPlayButtonEnabled(int32_t index) {
  // Buttons count from 1 to 3. The range is tested before the array is read, and any other number
  // counts as disabled.
  return index >= 1 && index <= 3 && PlayButtons[index - 1];
}
void EnablePlayButton(int32_t index) {
  if (index >= 1 && index <= 3) PlayButtons[index - 1] = true;
}
void DisablePlayButton(int32_t index) {
  if (index >= 1 && index <= 3) PlayButtons[index - 1] = false;
}
void SetRecommendedTarget(int32_t code) {
  RecommendedTarget = code;
}

TRegion* FindRegionById(int32_t id) {
  // Repeated questions for one region skip the walk. A failed search leaves the cache as it was.
  if (RegionCache && RegionCache->Id == id) return RegionCache;
  for (TItem* item = Regions->GetFirst(); item; item = item->GetNext()) {
    auto* region = static_cast<TRegion*>(item);
    if (region->Id == id) return RegionCache = region;
  }
  return nullptr;
}

TSite* FindSiteById(int32_t regionId, int32_t siteId) {
  // The region is not compared here: CheckIds makes ids unique across the file, so the site's id
  // is enough.
  if (SiteCache && SiteCache->Id == siteId) return SiteCache;
  TRegion* region = FindRegionById(regionId);
  if (!region) return nullptr;
  for (TItem* item = region->Sites->GetFirst(); item; item = item->GetNext()) {
    auto* site = static_cast<TSite*>(item);
    if (site->Id == siteId) return SiteCache = site;
  }
  return nullptr;
}

TScene* FindSceneById(int32_t regionId, int32_t siteId, int32_t sceneId) {
  TSite* site = FindSiteById(regionId, siteId);
  if (!site) return nullptr;
  for (TItem* item = site->Scenes->GetFirst(); item; item = item->GetNext()) {
    auto* scene = static_cast<TScene*>(item);
    if (scene->Id == sceneId) return scene;
  }
  return nullptr;
}

// Adds to the counts passed in, so the caller zeroes them first. Properties count even at amount
// 0, whereas a skill at 0 does not.
void CountPropsByKind(int32_t (&counts)[KindCount]) {
  for (TItem* item = Props->GetFirst(); item; item = item->GetNext()) {
    auto* prop = static_cast<TProp*>(item);
    if (prop->Kind < 0 || prop->Kind >= KindCount) continue;
    if (prop->Amount != 0 || prop->Kind == pkProperty) ++counts[prop->Kind];
  }
}

int32_t NextObjectId() {
  // Added as unsigned, because signed overflow is undefined; after 2147483647 the ids go on from
  // the negative end. If the file's value is 100, the first new id is 101.
  NextId = static_cast<int32_t>(static_cast<uint32_t>(NextId) + 1u);
  return NextId;
}
