/*
 * Builds one small world by hand, has the writer turn it into bytes, and checks those bytes field
 * by field against offsets and values worked out on paper. SmallWorld supplies the input, which
 * each case takes as a fresh copy and may change before composing or writing it. TReader walks the
 * result from front to back, so its calls must follow the file's order exactly: one wrong step
 * shifts all later reads. The remaining cases cover how ids are handed out, which worlds are
 * refused and with what message, the slots of the dialog kinds, and a composed file whose counts
 * disagree with its contents.
 */
#include "tools/ScenarioWriter.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

// The world every case starts from: two pools out of order, a region given before one that
// sorts first, a site with one scene, a hidden variable and an achievement.
TScenarioWorld SmallWorld() {
  TScenarioWorld w;
  w.Pools.Pictures = {"P2Zeta", "P2Alpha"};
  w.Pools.Effectors = {"E7Spark"};
  w.Pools.Sounds = {"K9Wind", "J9Tune"};
  w.Pools.Terrains = {"T1Grass"};
  w.Pools.Waters = {"W1Lake"};
  w.Pools.Figures = {"F1Tree"};
  w.Pools.Captions = {"CapB", "CapA"};
  w.Pools.Groups = {"GroupOne"};
  // The second value is the id. 0 means not given, so AssignScenarioIds fills it in; the id case
  // relies on that for both props.
  w.Props = {{"Coin", 0, worldItem, true, "P2Zeta", 3, "CapB", 7},
             {"Secret", 0, worldHiddenVariable, false, "", 0, "", -2}};

  TWorldScene scene;
  scene.Repeatable = true;
  scene.RandomMin = -5;
  scene.RandomMax = 60;
  scene.ConditionSite = "Fire";
  scene.ConditionType = 2;
  scene.RangeProps = {"Coin", "Secret"};
  // The record keeps both props together and then both ranges, rather than each prop beside its
  // range: 1 and 2 at offsets 15 and 19, then 1, 9, -3, 3 from offset 23 on.
  scene.Ranges = {{{1, 9}, {-3, 3}}};
  scene.Reserved = 0xAB;
  scene.DialogX = 12.5f;
  scene.DialogY = -40;
  scene.TintCode = 150;
  scene.Cue = 3;
  scene.CueSound = "K9Wind";
  scene.Dialog = 41;  // barter 1
  scene.Caption = "CapA";
  scene.Picture = "P2Alpha";
  scene.PictureSegment = 6;
  scene.Inputs[0] = {"Coin", 4};
  scene.Outputs[0] = {"Secret", 1};
  // An empty name in front of a used one shows that slots keep their places. The record holds 0 at
  // offset 204 and Secret's 2 at 208; closing the gap would move the -9 away from its prop.
  scene.ChangeProps = {"", "Secret"};
  scene.ChangeAmounts = {0, -9};
  scene.Duration = 1.5f;
  scene.EffectSound = "J9Tune";
  scene.Effect = "E7Spark";
  scene.ShakeCode = 2;
  scene.ToggleSiteObjects = true;
  scene.ObjectGroups = {"", "GroupOne"};
  scene.EndsRun = true;

  TWorldSite well;
  well.Name = "Well";
  well.X = -150.25f;
  well.Y = 75;
  well.Reserved = {11, -12};
  well.IconFrame = 4;
  well.Caption = "CapB";
  well.NoIcon = true;
  well.StartsByItself = false;
  well.RespawnMin = 2;
  well.RespawnMax = 5;
  well.TimeValue = 3;
  well.Main = true;
  well.Ending = false;
  well.ActionCode = 50;
  well.ExitRegion = "Camp";
  well.ConditionSites = {"", "Fire", "", ""};
  well.ConditionTypes = {0, 2, 0, 4};
  well.RangeProps = {"Secret", ""};
  well.Ranges = {{{-1, 1}, {0, 0}}};
  well.NeedsRevealedTile = true;
  // Bit n lands in byte n / 8 of the mask at mask n % 8. Bits 0, 9 and 71 give 0x01 in byte 0,
  // 0x02 in byte 1 and 0x80 in byte 8, which are offsets 109, 110 and 117 of the site record.
  well.RevealTiles.set(0).set(9).set(71);
  well.ObjectGroup = "GroupOne";
  well.ToggleOnVisit = true;
  well.ToggleOnRespawn = false;
  well.DisablingSites = {"Fire", ""};
  well.DisablingTypes = {1, 3};
  well.DisablingProp = "Coin";
  well.DisablingRange = {10, 20};
  well.Scenes = {scene};

  TWorldRegion moor;
  moor.Name = "Moor";
  moor.Picture = "P2Zeta";
  moor.Tint = {0.5f, 0.25f, 1};
  moor.Music = "J9Tune";
  moor.InvertedReveal = true;
  moor.Flag = 7;
  moor.Tiles[9] = {"T1Grass", "W1Lake"};
  moor.Plots = {{"F1Tree", "GroupOne", -700, 420.5f, 3, -4, "K9Wind", 6, 2, true, 5}};
  moor.Sites = {well};

  TWorldRegion camp;
  camp.Name = "Camp";
  TWorldSite fire;
  // Fire has nothing but a name, so its record shows the defaults, such as -1 for both respawn
  // values.
  fire.Name = "Fire";
  camp.Sites = {fire};
  w.Regions = {moor, camp};
  w.Achievements = {{"Rich", 0, 2, "CapA", true, "", 10, "Coin"}};
  w.MenuRegion = "Camp";
  w.StartRegion = "Moor";
  w.CampRegion = "Camp";
  return w;
}

// A cursor over the written bytes.
class TReader {
 public:
  explicit TReader(const std::string& bytes) : bytes_(bytes) {}
  size_t Position() const { return position_; }
  // Puts four little-endian bytes together, starting from the highest. The cast to uint8_t keeps a
  // byte of 0x80 or more from being sign-extended over the others, and at() throws when the offset
  // lies past the end of the bytes.
  int32_t Int(size_t at) const {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<uint8_t>(bytes_.at(at + i));
    return static_cast<int32_t>(value);
  }
  int32_t NextInt() {
    position_ += 4;
    return Int(position_ - 4);
  }
  // Reads a table: a count, then that many strings with a length before each. A count of zero or
  // less gives an empty list and moves the cursor past the count alone.
  std::vector<std::string> NextNames() {
    std::vector<std::string> names;
    for (int32_t n = NextInt(); n > 0; --n) {
      int32_t length = NextInt();
      names.push_back(bytes_.substr(position_, length));
      position_ += length;
    }
    return names;
  }
  std::string NextString() {
    int32_t length = NextInt();
    position_ += length;
    return bytes_.substr(position_ - length, length);
  }
  // Checks a record's fields at their offsets, then steps over it.
  struct TField {
    size_t Offset;
    int Size;  // 1 or 4
    int64_t Value;
  };
  // ASSERT_LE needs a function returning void and leaves just this function, with the cursor
  // unmoved, so reads after a truncated record fail as well. Fields that are not listed go
  // unchecked; the step over the record uses its full size regardless.
  void ExpectRecord(size_t size, std::initializer_list<TField> fields, const char* what) {
    ASSERT_LE(position_ + size, bytes_.size()) << what;
    for (const TField& field : fields) {
      // Single bytes are compared unsigned and four-byte values signed. A RandomMin of -5 is
      // therefore expected as 0xFB, while a change amount of -9 is expected as -9.
      int64_t got = field.Size == 1 ? static_cast<uint8_t>(bytes_[position_ + field.Offset])
                                    : Int(position_ + field.Offset);
      EXPECT_EQ(got, field.Value) << what << " at offset " << field.Offset;
    }
    position_ += size;
  }

 private:
  // A reference, not a copy: the string given to the constructor must outlive the reader, so the
  // cases keep the bytes in a local variable.
  const std::string& bytes_;
  size_t position_ = 0;
};

// Compares floats by their exact bits, with no tolerance. The cast goes through int32_t so that
// the sign matches what Int returns: -150.25f is 0xC3164000, a negative number on both sides.
int64_t Bits(float value) {
  return std::bit_cast<int32_t>(value);
}

TEST(ScenarioWriterTest, RecordsSitAtTheirOffsetsInReadingOrder) {
  TScenarioLayout layout;
  std::string bytes = WriteScenarioFile(ComposeScenario(SmallWorld()), &layout);
  TReader r(bytes);
  // Ids, in the counter's order: Coin 1, Secret 2, Moor 3, Well 4, its scene 5, Camp 6, Fire 7,
  // Rich 8. References follow the sorted tables.
  const std::vector<std::vector<std::string>> pools = {
      {"P2Alpha", "P2Zeta"}, {"E7Spark"}, {"J9Tune", "K9Wind"}, {"T1Grass"}, {"W1Lake"}, {"F1Tree"},
      {"CapA", "CapB"},      {"GroupOne"}};
  // The layout notes where each section begins. In order they are the pools, the props, the names
  // of regions, sites and achievements, the sites with their scenes, the regions, the four special
  // regions, the achievements and the last id.
  EXPECT_EQ(layout.SectionStart[0], 0u);
  for (const auto& pool : pools) EXPECT_EQ(r.NextNames(), pool);

  EXPECT_EQ(layout.SectionStart[1], r.Position());
  EXPECT_EQ(r.NextInt(), 2);
  EXPECT_EQ(r.NextString(), "Coin");
  // References count from 1 within the sorted table, and 0 stands for none. P2Zeta was given first
  // but sorts second, so the 2 at offset 9 is its place after sorting; Secret has no picture and
  // holds 0 there.
  r.ExpectRecord(PropRecordSize,
                 {{0, 4, 1}, {4, 4, 4}, {8, 1, 1}, {9, 4, 2}, {13, 4, 3}, {17, 4, 2}, {21, 4, 7}},
                 "prop Coin");
  EXPECT_EQ(r.NextString(), "Secret");
  r.ExpectRecord(PropRecordSize,
                 {{0, 4, 2}, {4, 4, 6}, {8, 1, 0}, {9, 4, 0}, {17, 4, 0}, {21, 4, -2}},
                 "prop Secret");

  EXPECT_EQ(layout.SectionStart[2], r.Position());
  EXPECT_EQ(r.NextNames(), (std::vector<std::string>{"Camp", "Moor"}));
  EXPECT_EQ(layout.SectionStart[3], r.Position());
  EXPECT_EQ(r.NextNames(), (std::vector<std::string>{"Fire", "Well"}));
  EXPECT_EQ(layout.SectionStart[4], r.Position());
  EXPECT_EQ(r.NextNames(), (std::vector<std::string>{"Rich"}));

  EXPECT_EQ(layout.SectionStart[5], r.Position());
  // The sites of all regions come before the region records, grouped by region in the sorted order
  // of names, with a count ahead of each group.
  EXPECT_EQ(r.NextInt(), 1);  // Camp's sites
  // Fire is the first site in the file yet has id 7, because ids follow the order of the world as
  // given and not the sorted order. Its scene count of 0 at offset 152 means that Moor's site
  // count comes next.
  r.ExpectRecord(SiteRecordSize, {{0, 4, 7}, {30, 4, -1}, {34, 4, -1}, {152, 4, 0}}, "site Fire");
  EXPECT_EQ(r.NextInt(), 1);  // Moor's sites
  // Four condition sites start at offset 52 and their four types at 68, so Fire's 1 at 56 belongs
  // with the 2 at 72. The last field, at 152, says how many scene records follow this site
  // directly.
  r.ExpectRecord(SiteRecordSize, {{0, 4, 4},        {4, 4, Bits(-150.25f)},
                                  {8, 4, Bits(75)}, {12, 4, 11},
                                  {16, 4, -12},     {20, 4, 4},
                                  {24, 4, 2},       {28, 1, 1},
                                  {29, 1, 0},       {30, 4, 2},
                                  {34, 4, 5},       {38, 4, 3},
                                  {42, 1, 1},       {43, 1, 0},
                                  {44, 4, 50},      {48, 4, 1},
                                  {52, 4, 0},       {56, 4, 1},
                                  {60, 4, 0},       {64, 4, 0},
                                  {68, 4, 0},       {72, 4, 2},
                                  {76, 4, 0},       {80, 4, 4},
                                  {84, 4, 2},       {88, 4, 0},
                                  {92, 4, -1},      {96, 4, 1},
                                  {100, 4, 0},      {104, 4, 0},
                                  {108, 1, 1},      {109, 1, 0x01},
                                  {110, 1, 0x02},   {111, 1, 0},
                                  {117, 1, 0x80},   {118, 4, 1},
                                  {122, 1, 1},      {123, 1, 0},
                                  {124, 4, 1},      {128, 4, 0},
                                  {132, 4, 1},      {136, 4, 3},
                                  {140, 4, 1},      {144, 4, 10},
                                  {148, 4, 20},     {152, 4, 1}},
                 "site Well");
  // Inputs and outputs are eight pairs of prop and amount each, eight bytes a pair. The inputs run
  // from offset 76 to 139 and the outputs from 140 to 203, so 136 is the amount of the eighth,
  // unused input.
  r.ExpectRecord(
      SceneRecordSize,
      {{0, 4, 5},    {4, 1, 1},   {5, 1, 0xFB},  {6, 1, 60},           {7, 4, 1},
       {11, 4, 2},   {15, 4, 1},  {19, 4, 2},    {23, 4, 1},           {27, 4, 9},
       {31, 4, -3},  {35, 4, 3},  {39, 1, 0xAB}, {40, 4, Bits(12.5f)}, {44, 4, Bits(-40)},
       {48, 4, 150}, {52, 4, 3},  {56, 4, 2},    {60, 4, 41},          {64, 4, 1},
       {68, 4, 1},   {72, 4, 6},  {76, 4, 1},    {80, 4, 4},           {84, 4, 0},
       {136, 4, 0},  {140, 4, 2}, {144, 4, 1},   {148, 4, 0},          {204, 4, 0},
       {208, 4, 2},  {212, 4, 0}, {216, 4, -9},  {220, 4, Bits(1.5f)}, {224, 4, 1},
       {228, 4, 1},  {232, 4, 2}, {236, 1, 1},   {237, 4, 0},          {241, 4, 1},
       {245, 1, 1}},
      "scene of Well");

  EXPECT_EQ(layout.SectionStart[6], r.Position());
  r.ExpectRecord(RegionRecordSize,
                 {{0, 4, 6}, {4, 4, 0}, {8, 4, Bits(1)}, {20, 4, 0}, {24, 1, 0}, {25, 1, 0}},
                 "region Camp");
  // A tile is two references, terrain and then water, so tile 9 starts at 9 * 8. The whole grid is
  // written even for Camp, which sets no tile.
  r.ExpectRecord(WorldMapTiles * TileRecordSize, {{9 * 8, 4, 0}}, "tiles of Camp");
  EXPECT_EQ(r.NextInt(), 0);
  r.ExpectRecord(RegionRecordSize,
                 {{0, 4, 3},
                  {4, 4, 2},
                  {8, 4, Bits(0.5f)},
                  {12, 4, Bits(0.25f)},
                  {16, 4, Bits(1)},
                  {20, 4, 1},
                  {24, 1, 1},
                  {25, 1, 7}},
                 "region Moor");
  r.ExpectRecord(WorldMapTiles * TileRecordSize,
                 {{0, 4, 0}, {9 * 8, 4, 1}, {9 * 8 + 4, 4, 1}, {71 * 8 + 4, 4, 0}},
                 "tiles of Moor");
  EXPECT_EQ(r.NextInt(), 1);
  r.ExpectRecord(PlotRecordSize,
                 {{0, 4, 1},
                  {4, 4, 1},
                  {8, 4, Bits(-700)},
                  {12, 4, Bits(420.5f)},
                  {16, 4, Bits(3)},
                  {20, 4, Bits(-4)},
                  {24, 4, 2},
                  {28, 1, 6},
                  {29, 1, 2},
                  {30, 1, 1},
                  {31, 1, 5}},
                 "plot of Moor");

  EXPECT_EQ(layout.SectionStart[7], r.Position());
  // The menu, start and camp regions are Camp, Moor and Camp, or 1, 2 and 1 in the sorted names.
  // The map region was not set and is written as 0.
  for (int32_t special : {1, 2, 1, 0}) EXPECT_EQ(r.NextInt(), special);
  EXPECT_EQ(layout.SectionStart[8], r.Position());
  r.ExpectRecord(AchievementRecordSize,
                 {{0, 4, 8}, {4, 4, 2}, {8, 4, 1}, {12, 1, 1}, {13, 4, 0}, {17, 4, 10}, {21, 4, 1}},
                 "achievement Rich");
  EXPECT_EQ(layout.SectionStart[9], r.Position());
  EXPECT_EQ(r.NextInt(), 8);  // NextId: the last id handed out
  EXPECT_EQ(r.Position(), bytes.size());
  EXPECT_EQ(layout.Size, bytes.size());
  // The one-step call must give the same bytes as composing and writing separately.
  EXPECT_EQ(WriteScenario(SmallWorld()), bytes);
}

TEST(ScenarioWriterTest, IdsComeFromOneCounterThatPassesOverGivenOnes) {
  TScenarioWorld w = SmallWorld();
  w.Regions[0].Id = 2;                      // Moor
  w.Regions[0].Sites[0].Scenes[0].Id = 40;  // Well's scene
  w.Achievements[0].Id = 3;
  // Given ids are known before the counter starts. Coin gets 1; 2 and 3 are taken by Moor and
  // Rich, so Secret gets 4 and Well 5. The 40 of the scene does not pull the counter up, so Camp
  // still gets 6.
  AssignScenarioIds(w);
  EXPECT_EQ(w.Props[0].Id, 1);
  EXPECT_EQ(w.Props[1].Id, 4);
  EXPECT_EQ(w.Regions[0].Id, 2);
  EXPECT_EQ(w.Regions[0].Sites[0].Id, 5);
  EXPECT_EQ(w.Regions[0].Sites[0].Scenes[0].Id, 40);
  EXPECT_EQ(w.Regions[1].Id, 6);
  EXPECT_EQ(w.Regions[1].Sites[0].Id, 7);
  EXPECT_EQ(w.Achievements[0].Id, 3);
  // NextId becomes the highest id in use, here the given 40, although the counter itself stopped
  // at 7.
  EXPECT_EQ(w.NextId, 40);

  TScenarioWorld given = SmallWorld();
  given.NextId = 100;
  // A given NextId above the highest id, 8 here, is kept.
  EXPECT_EQ(ComposeScenario(given).NextId, 100);
  TScenarioFile empty = ComposeScenario(TScenarioWorld{});
  // An empty world still has its fixed parts: eight pool counts, the counts of props, regions,
  // sites and achievements, four special regions and NextId. That makes 68 bytes, all zero.
  EXPECT_EQ(WriteScenarioFile(empty), std::string(8 * 4 + 4 * 4 + 4 * 4 + 4, '\0'));
}

TEST(ScenarioWriterTest, RefusesAWorldTheGameCouldNotReadBack) {
  struct TCase {
    const char* Message;
    std::function<void(TScenarioWorld&)> Change;
  };
  // The explicit reference return types matter here: without them the lambdas would return copies,
  // and a change would not reach the world being written.
  auto well = [](TScenarioWorld& w) -> TWorldSite& { return w.Regions[0].Sites[0]; };
  auto scene = [&](TScenarioWorld& w) -> TWorldScene& { return well(w).Scenes[0]; };
  // Each message is matched as a part of the whole, so a case may begin at "scene 1". Slots,
  // scenes and plots are counted from 1 in messages, so Inputs[1] is "input 2", while tiles keep
  // their index: Tiles[70] is "tile 70". Names are looked up per kind, which is why the region
  // Moor is refused as a disabling site.
  const TCase cases[] = {
      {"prop \"Coin\": picture: \"Nope\" is not a picture",
       [](TScenarioWorld& w) { w.Props[0].Picture = "Nope"; }},
      {"prop \"Coin\" is given twice", [](TScenarioWorld& w) { w.Props[1].Name = "Coin"; }},
      {"sound \"J9Tune\" is given twice",
       [](TScenarioWorld& w) { w.Pools.Sounds.push_back("J9Tune"); }},
      {"site \"Fire\" is given twice", [&](TScenarioWorld& w) { well(w).Name = "Fire"; }},
      {"a region has no name", [](TScenarioWorld& w) { w.Regions[0].Name.clear(); }},
      {"prop \"Secret\": kind 7 is not one of 0..6",
       [](TScenarioWorld& w) { w.Props[1].Kind = 7; }},
      {"region \"Moor\", site \"Well\", scene 1: condition: \"Nowhere\" is not a site",
       [&](TScenarioWorld& w) { scene(w).ConditionSite = "Nowhere"; }},
      {"scene 1: dialog kind 64 is not one of 0..63",
       [&](TScenarioWorld& w) { scene(w).Dialog = 64; }},
      {"scene 1: RandomMax 128 is not within -128..127",
       [&](TScenarioWorld& w) { scene(w).RandomMax = 128; }},
      {"scene 1: input 2: the dialog kind \"Barter 1\" has 1 such slot(s)",
       [&](TScenarioWorld& w) {
         // An amount without a prop is enough to count as a used slot, and Barter 1 has just one
         // input.
         scene(w).Inputs[1] = {"", 3};
       }},
      {"scene 1: output 1: \"Gold\" is not a prop",
       [&](TScenarioWorld& w) { scene(w).Outputs[0].Prop = "Gold"; }},
      {"site \"Well\": exit: \"Nowhere\" is not a region",
       [&](TScenarioWorld& w) { well(w).ExitRegion = "Nowhere"; }},
      {"site \"Well\": disabling 2: \"Moor\" is not a site",
       [&](TScenarioWorld& w) { well(w).DisablingSites[1] = "Moor"; }},
      {"region \"Moor\": tile 70: water: \"Sea\" is not a water",
       [](TScenarioWorld& w) { w.Regions[0].Tiles[70].Water = "Sea"; }},
      {"region \"Moor\": plot 1: group: \"GroupTwo\" is not a group",
       [](TScenarioWorld& w) { w.Regions[0].Plots[0].Group = "GroupTwo"; }},
      {"world-map region: \"Nowhere\" is not a region",
       [](TScenarioWorld& w) { w.MapRegion = "Nowhere"; }},
      {"achievement \"Rich\": prerequisite: \"Poor\" is not an achievement",
       [](TScenarioWorld& w) { w.Achievements[0].Prerequisite = "Poor"; }},
      {"achievement \"Rich\": id 3 is given twice (prop \"Coin\")",
       [](TScenarioWorld& w) { w.Props[0].Id = w.Achievements[0].Id = 3; }},
      {"region \"Camp\": id -4 is below 1", [](TScenarioWorld& w) { w.Regions[1].Id = -4; }},
      {"NextId 7 is below the highest id 8", [](TScenarioWorld& w) { w.NextId = 7; }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Message);
    // A fresh world for each case, so that the error can come from this one change alone.
    TScenarioWorld w = SmallWorld();
    c.Change(w);
    try {
      WriteScenario(w);
      ADD_FAILURE() << "written";
    } catch (const TScenarioWorldError& error) {
      EXPECT_NE(std::string(error.what()).find(c.Message), std::string::npos) << error.what();
    }
  }
}

TEST(ScenarioWriterTest, DialogKindsNameTheirSlots) {
  struct TCase {
    int32_t Dialog;
    const char* Name;
    int32_t Inputs, Outputs;
  };
  // Most runs are tested at both ends, where an error of one in a start would show. Within a
  // numbered run the slots are the kind minus the run's start plus 1: 14 - 7 + 1 = 8 inputs. Make
  // is followed by the inputs and then the outputs, so 56, Make 18, has 1 and 8. Kinds outside
  // 0..63 have an empty name and no slots.
  const TCase cases[] = {
      {0, "None", 0, 0},
      {6, "Illustrated text (left)", 0, 0},
      {7, "Hidden requirements 1", 1, 0},
      {14, "Hidden requirements 8", 8, 0},
      {15, "Requirements 1", 1, 0},
      {22, "Requirements 8", 8, 0},
      {23, "Floating loss", 1, 0},
      {24, "Losses 1", 1, 0},
      {31, "Losses 8", 8, 0},
      {32, "Floating reward", 0, 1},
      {33, "Rewards 1", 0, 1},
      {40, "Rewards 8", 0, 8},
      {41, "Barter 1", 1, 1},
      {48, "Barter 8", 8, 8},
      {49, "Make 11", 1, 1},
      {56, "Make 18", 1, 8},
      {57, "Make 21", 2, 1},
      {63, "Make 81", 8, 1},
      {64, "", 0, 0},
      {-1, "", 0, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Dialog);
    EXPECT_EQ(DialogKindName(c.Dialog), c.Name);
    EXPECT_EQ(DialogKindSlots(c.Dialog).Inputs, c.Inputs);
    EXPECT_EQ(DialogKindSlots(c.Dialog).Outputs, c.Outputs);
  }
  // The set drops repeated names, so a size of 64 proves that no two kinds share one, including
  // those the table above leaves out.
  std::set<std::string> names;
  for (int32_t d = 0; d < 64; ++d) names.insert(DialogKindName(d));
  EXPECT_EQ(names.size(), 64u);
}

TEST(ScenarioWriterTest, RawFileWritesWhatItHoldsForBrokenFixtures) {
  TScenarioFile file = ComposeScenario(SmallWorld());
  // Composed counts are fields of their own beside the contents, and WriteScenarioFile copies them
  // without comparing the two. The changes must come after ComposeScenario, which works the counts
  // out from the world. Regions[1] is Moor here, since the composed regions are sorted.
  file.PoolCounts[2] = -1;
  file.SiteCount = 1000000;
  file.Regions[1].SiteCount = 5;
  file.Regions[1].Sites[0].Record.SceneCount = 3;
  file.Regions[1].Sites[0].Record.ExitRegion = 99;
  TScenarioLayout layout;
  std::string bytes = WriteScenarioFile(file, &layout);
  TReader r(bytes);
  // The sounds' count, after two tables of 2 and 1 names.
  size_t sounds = 4 + 2 * 4 + 7 + 6 + 4 + 4 + 7;
  // The pictures take 4 + 2 * 4 + 7 + 6 = 25 bytes and the effectors 4 + 4 + 7 = 15, so the
  // sounds' count sits at offset 40.
  EXPECT_EQ(r.Int(sounds), -1);
  EXPECT_EQ(r.Int(layout.SectionStart[3]), 1000000);
  size_t moor = layout.SectionStart[5] + 4 + SiteRecordSize;  // after Camp's one site
  EXPECT_EQ(r.Int(moor), 5);
  EXPECT_EQ(r.Int(moor + 4 + 48), 99);
  EXPECT_EQ(r.Int(moor + 4 + 152), 3);
  // Moor claims five sites and Well three scenes, but the next section starts after the one site
  // and one scene that are really held.
  EXPECT_EQ(layout.SectionStart[6], moor + 4 + SiteRecordSize + SceneRecordSize);
  // Without Moor's contents the file simply ends sooner.
  file.Regions.pop_back();
  // The first bracket is Moor's part of the sites section, the second its part of the regions
  // section. Its name is not subtracted, because the table of names is kept apart from Regions and
  // still lists it.
  EXPECT_EQ(WriteScenarioFile(file).size(),
            bytes.size() - (4 + SiteRecordSize + SceneRecordSize) -
                (RegionRecordSize + WorldMapTiles * TileRecordSize + 4 + PlotRecordSize));
  EXPECT_EQ(layout.Size, bytes.size());
}

}  // namespace
