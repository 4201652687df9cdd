/*
 * Tests the demo world in three ways. A small world held in memory is read and then broken one
 * piece at a time, the built scenario file is parsed again by a byte reader of its own, and the
 * real World.json is read and searched for the features it has to hold. The small world takes its
 * resource names from a fixed list, while the other two tests need the demo folder to be built
 * first.
 */
#include "tools/DemoWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/Fakes.h"
#include "tools/DemoBuilder.h"

namespace {

using testing_support::ReadFileOrEmpty;

// Both paths are joined to file names by plain concatenation, so the macros must end in a slash.
const std::string DemoSource = QM_DEMO_SOURCE;   // content/demo/
const std::string DemoProgram = QM_DEMO_FOLDER;  // the demo folder the build wrote

// F7Smoke is not used by the small world itself: it is here for the table case that swaps it in as
// a figure. J9Tune also serves as a name that exists but is not an effect.
TDemoWorldResources SmallResources() {
  TDemoWorldResources r;
  r.Pictures = {"G2Icons", "T3Meadow", "F3Tree"};
  r.Sounds = {"J9Tune"};
  r.Effectors = {"G2Spark", "F7Smoke"};
  r.TextKeys = {"CapCoin", "CapWell", "WellText"};
  return r;
}

// A world that reads; each case of the table below breaks one thing in it.
const std::string SmallSource = R"({
  // comments are allowed
  "props": [{"name": "Coin", "kind": "item", "picture": "G2Icons", "caption": "CapCoin"}],
  "regions": [{
    "name": "Moor", "music": "J9Tune",
    "map": {"key": {"m": "T3Meadow"}, "terrain": ["mmmmmmmm", "mmmmmmmm", "mmmmmmmm",
            "mmmmmmmm", "mmmmmmmm", "mmmmmmmm", "mmmmmmmm", "mmmmmmmm", "mmmmmmm."]},
    "plots": [{"figure": "F3Tree", "group": "Trees"}],
    "sites": [{"name": "Well", "caption": "CapWell", "objectGroup": "Trees",
               "scenes": [{"dialog": "Losses 1", "legend": "WellText", "effect": "G2Spark",
                           "inputs": [{"prop": "Coin", "amount": 1}]}]}]
  }],
  "special": {"start": "Moor"},
  "achievements": [{"name": "Rich", "prop": "Coin", "count": 3, "legend": "WellText"}]
})";

// Turns both outcomes into strings, so that callers can compare a clean read like an error. Only
// runtime_error is caught; an exception of another type leaves the function and fails the test.
std::string MessageOf(const std::string& source) {
  try {
    ReadDemoWorld(source, "W.json", SmallResources());
  } catch (const std::runtime_error& error) {
    return error.what();
  }
  return "(nothing thrown)";
}

// Changes the first match alone, so the order of the text decides which place a short pattern
// hits: the legend WellText would be changed in the scene, not in the achievement.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  size_t at = text.find(from);
  // Without this check a case that expects a clean read would pass on unchanged text once its
  // pattern no longer matched.
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(DemoWorldTest, ReadsTheSmallWorldAndMakesTheLegendKeysFromIds) {
  TDemoWorld demo = ReadDemoWorld(SmallSource, "W.json", SmallResources());
  const TScenarioWorld& w = demo.World;
  ASSERT_EQ(w.Regions.size(), 1u);
  const TWorldScene& scene = w.Regions[0].Sites[0].Scenes[0];
  EXPECT_EQ(scene.Dialog, 24);
  EXPECT_EQ(scene.Inputs[0].Prop, "Coin");
  // The nine rows of eight characters are stored one after the other. Index 70 is row 8, column 6
  // (8 * 8 + 6), the last m; index 71 is the dot, which leaves the terrain empty.
  EXPECT_EQ(w.Regions[0].Tiles[70].Terrain, "T3Meadow");
  EXPECT_EQ(w.Regions[0].Tiles[71].Terrain, "");
  // The source has no list of groups; this one exists because a plot joins it.
  EXPECT_EQ(w.Pools.Groups, std::vector<std::string>{"Trees"});
  EXPECT_EQ(w.StartRegion, "Moor");
  // Coin 1, Moor 2, Well 3, its scene 4, Rich 5.
  ASSERT_EQ(demo.Legends.size(), 2u);
  // The number in a key is the id of the scene or achievement. Ids run on across all kinds of
  // object, so one more prop at the front would turn SceneLegendH4 into SceneLegendH5.
  EXPECT_EQ(demo.Legends[0].Key, "SceneLegendH4");
  EXPECT_EQ(demo.Legends[1].Key, "AchievementLegendH5");
  EXPECT_EQ(demo.Legends[1].SourceKey, "WellText");
}

TEST(DemoWorldTest, NamesThePlaceOfEveryBadName) {
  // Message is a part of the expected error, not all of it. An empty one means that the changed
  // world must still read.
  struct TCase {
    const char* From;
    const char* To;
    const char* Message;
  };
  // Positions in the messages count from 0: the ninth terrain row is terrain[8], and its last
  // character is column 7.
  const TCase cases[] = {
      {"\"prop\": \"Coin\", \"amount\": 1", "\"prop\": \"Rope\", \"amount\": 1",
       "W.json: regions[0] \"Moor\" / sites[0] \"Well\" / scenes[0] / inputs[0] / prop: \"Rope\" "
       "is not a prop of the world"},
      {"\"picture\": \"G2Icons\"", "\"picture\": \"G2Nope\"",
       "W.json: props[0] \"Coin\" / picture: \"G2Nope\" is not a picture of the demo folder"},
      {"\"caption\": \"CapWell\"", "\"caption\": \"CapNope\"",
       "sites[0] \"Well\" / caption: \"CapNope\" is not a key of the scenario text table"},
      {"\"caption\": \"CapCoin\"", "\"captoin\": \"CapCoin\"",
       "props[0] \"Coin\" / captoin: not a field of this object"},
      {"\"name\": \"Rich\"", "\"name\": \"Coin\"", ""},  // props and achievements are apart
      {"\"name\": \"Well\"", "\"name\": \"Moor\"", ""},  // so are regions and sites
      {"\"name\": \"Coin\", \"kind\": \"item\"", "\"name\": \"Coin\", \"kind\": \"thing\"",
       "kind: \"thing\" is not one of \"property\""},
      {"\"Losses 1\"", "\"Losses 9\"", "dialog: \"Losses 9\" is not a dialog kind"},
      {"\"dialog\": \"Losses 1\"", "\"dialog\": \"Text\"",
       "inputs: the dialog kind \"Text\" has no such slots"},
      {"[{\"prop\": \"Coin\", \"amount\": 1}]",
       "[{\"prop\": \"Coin\", \"amount\": 1}, {\"prop\": \"Coin\", \"amount\": 2}]",
       "/ inputs: at most 1 item(s), not 2"},
      {"\"objectGroup\": \"Trees\"", "\"objectGroup\": \"Tres\"",
       "objectGroup: \"Tres\" is not a group any plot of the world joins"},
      {"\"mmmmmmm.\"", "\"mmmmmmmx\"", "map / terrain[8]: column 7: \"x\" is not in the map's key"},
      {"\"mmmmmmm.\"", "\"mmmmmmm\"", "map / terrain[8]: expected 8 characters"},
      {"\"figure\": \"F3Tree\"", "\"figure\": \"F3 Tree\"",
       "figure: \"F3 Tree\" is not a plain name"},
      // Art is a texture of the folder, or an effect for a figure whose second character is 7.
      {"\"figure\": \"F3Tree\"", "\"figure\": \"F3Bush\"",
       "plots[0] / figure: \"F3Bush\" is not a texture of the demo folder"},
      {"\"figure\": \"F3Tree\"", "\"figure\": \"F7Smoke\"", ""},
      {"\"figure\": \"F3Tree\"", "\"figure\": \"F7Tree\"",
       "plots[0] / figure: \"F7Tree\" is not an effect of the demo folder"},
      {"{\"m\": \"T3Meadow\"}", "{\"m\": \"T3Moor\"}",
       "map / key / m: \"T3Moor\" is not a texture of the demo folder"},
      {"\"start\": \"Moor\"", "\"start\": \"Mire\"",
       "special / start: \"Mire\" is not a region of the world"},
      {"\"effect\": \"G2Spark\"", "\"effect\": \"J9Tune\"",
       "effect: \"J9Tune\" is not an effect of the demo folder"},
      {"\"count\": 3", "\"count\": 3000000000", "count: the number does not fit in 32 bits"},
      {"\"count\": 3", "\"count\": 3,", "W.json: [json.exception.parse_error"},
      {"\"count\": 3", "\"count\": 3, \"prop\": \"Coin\"",
       "W.json: the field \"prop\" is given twice in one object"},
      {"\"figure\": \"F3Tree\"", "\"figure\": \"F3Tree\", \"at\": [0, 1e300]",
       "plots[0] / at[1]: the number does not fit in single precision"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.To);
    // Each case starts from the intact source, so the cases do not build on each other and their
    // order is free.
    std::string message = MessageOf(Replace(SmallSource, c.From, c.To));
    // The empty text needs a branch of its own, because find would report it in every message,
    // errors included.
    if (*c.Message == '\0') {
      EXPECT_EQ(message, "(nothing thrown)");
    } else {
      EXPECT_NE(message.find(c.Message), std::string::npos) << message;
    }
  }
  EXPECT_NE(MessageOf(Replace(SmallSource, "\"name\": \"Rich\"",
                              "\"name\": \"Rich\", "
                              "\"prerequisite\": \"Poor\""))
                .find("W.json: achievements[0] \"Rich\" / prerequisite: \"Poor\" is not an "
                      "achievement of the world"),
            std::string::npos);
  // Puts a site with only a name before the real one. The message has to point at the second of
  // the two, sites[1].
  std::string twice = Replace(SmallSource, "\"sites\": [{\"name\": \"Well\",",
                              "\"sites\": [{\"name\": \"Well\"}, {\"name\": \"Well\",");
  EXPECT_NE(MessageOf(twice).find("sites[1] \"Well\" / name: \"Well\" is given twice"),
            std::string::npos)
      << MessageOf(twice);
}

// The demo's scenario file, read back on its own terms: every name table, reference and id.
class TScenarioReader {
 public:
  // Tables of references: the eight pools, then props, regions, sites, achievements.
  enum {
    // The order is that of the file: the constructor fills the pools by counting from tPicture to
    // tGroup, and later the name tables from tRegion to tAchievement. Moving an entry makes names
    // land in the wrong table.
    tPicture,
    tEffector,
    tSound,
    tTerrain,
    tWater,
    tFigure,
    tCaption,
    tGroup,
    tProp,
    tRegion,
    tSite,
    tAchievement
  };
  // Reads the whole file in one pass. Every name table is filled before the first record that
  // refers to it, since Refer compares against the size the table has at that moment. A file that
  // ends early throws; a bad reference is only noted in Problems.
  explicit TScenarioReader(std::string bytes) : bytes_(std::move(bytes)) {
    for (int t = tPicture; t <= tGroup; ++t) Tables[t] = Names();
    for (int32_t n = Int(); n > 0; --n) {
      Tables[tProp].push_back(String());
      Record(PropRecordSize, {0}, {{9, tPicture}, {17, tCaption}});
    }
    for (int t = tRegion; t <= tAchievement; ++t) Tables[t] = Names();
    for (size_t region = 0; region < Tables[tRegion].size(); ++region) {
      for (int32_t n = Int(); n > 0; --n) {
        // The scene count lies inside the site record, so it is fetched before Record moves past
        // it. The scenes themselves follow the record.
        int32_t scenes = Int(at_ + 152);
        Record(SiteRecordSize, {0},
               {{24, tCaption},
                {48, tRegion},
                {52, tSite},
                {56, tSite},
                {60, tSite},
                {64, tSite},
                {84, tProp},
                {88, tProp},
                {118, tGroup},
                {124, tSite},
                {128, tSite},
                {140, tProp}});
        for (; scenes > 0; --scenes) Scene();
      }
    }
    // The region records come after the sites of all regions, hence the second walk over the same
    // table.
    for (size_t region = 0; region < Tables[tRegion].size(); ++region) {
      Record(RegionRecordSize, {0}, {{4, tPicture}, {20, tSound}});
      for (int tile = 0; tile < WorldMapTiles; ++tile) {
        Record(TileRecordSize, {}, {{0, tTerrain}, {4, tWater}});
      }
      for (int32_t n = Int(); n > 0; --n) {
        Record(PlotRecordSize, {}, {{0, tFigure}, {4, tGroup}, {24, tSound}});
      }
    }
    for (int special = 0; special < 4; ++special) Refer(tRegion, Int());
    for (size_t i = 0; i < Tables[tAchievement].size(); ++i) {
      Record(AchievementRecordSize, {0}, {{8, tCaption}, {13, tAchievement}, {21, tProp}});
    }
    NextId = Int();
    // Catches a wrong record size that happens to leave every read within the file.
    EXPECT_EQ(at_, bytes_.size()) << "bytes after the last field";
  }

  std::array<std::vector<std::string>, 12> Tables;
  // Holds the ids of all records that have one, scenes included; SceneIds repeats those of the
  // scenes for the legend check.
  std::vector<int32_t> Ids;
  std::vector<int32_t> SceneIds;
  int32_t NextId = 0;
  std::vector<std::string> Problems;

 private:
  struct TRef {
    // Counted in bytes from the start of the record.
    size_t Offset;
    int Table;
  };
  // Puts four bytes together with the lowest first: 01 02 00 00 gives 2 * 256 + 1 = 513. The cast
  // to uint8_t keeps a byte above 127 from spreading its sign over the higher bits.
  int32_t Int(size_t at) const {
    if (at + 4 > bytes_.size()) throw std::out_of_range("the file ends early");
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(bytes_[at + i]);
    return static_cast<int32_t>(v);
  }
  int32_t Int() {
    at_ += 4;
    return Int(at_ - 4);
  }
  std::string String() {
    int32_t length = Int();
    // The negative length is tested first, because in the sum it would be converted to a huge
    // unsigned number.
    if (length < 0 || at_ + length > bytes_.size()) throw std::out_of_range("a bad string");
    at_ += length;
    return bytes_.substr(at_ - length, length);
  }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (int32_t n = Int(); n > 0; --n) names.push_back(String());
    return names;
  }
  // Accepts 0 up to and including the size of the table: with three names, 0 to 3 pass, while -1
  // and 4 are noted. For a record the byte in the message is the record's start, as at_ has not
  // moved yet.
  void Refer(int table, int32_t value) {
    if (value < 0 || static_cast<size_t>(value) > Tables[table].size()) {
      Problems.push_back("reference " + std::to_string(value) + " at byte " + std::to_string(at_) +
                         " outside table " + std::to_string(table));
    }
  }
  // Ids and references are read relative to at_, so the step over the record has to come last.
  void Record(size_t size, std::vector<size_t> ids, std::vector<TRef> refs) {
    if (at_ + size > bytes_.size()) throw std::out_of_range("the file ends early");
    for (size_t id : ids) Ids.push_back(Int(at_ + id));
    for (const TRef& ref : refs) Refer(ref.Table, Int(at_ + ref.Offset));
    at_ += size;
  }
  // The dialog kind at offset 60 decides how many input and output slots are checked as props.
  // Slots beyond that number are left unchecked.
  void Scene() {
    TDialogSlots slots = DialogKindSlots(Int(at_ + 60));
    std::vector<TRef> refs = {{7, tSite},     {15, tProp},      {19, tProp},   {56, tSound},
                              {64, tCaption}, {68, tPicture},   {204, tProp},  {208, tProp},
                              {224, tSound},  {228, tEffector}, {237, tGroup}, {241, tGroup}};
    // Slots are 8 bytes apart, so a kind with two inputs adds the offsets 76 and 84.
    for (int32_t i = 0; i < slots.Inputs; ++i) refs.push_back({76 + 8 * size_t(i), tProp});
    for (int32_t i = 0; i < slots.Outputs; ++i) refs.push_back({140 + 8 * size_t(i), tProp});
    SceneIds.push_back(Int(at_));
    Record(SceneRecordSize, {0}, refs);
  }

  std::string bytes_;
  size_t at_ = 0;
};

bool HasFile(const std::string& name) {
  return std::filesystem::exists(DemoProgram + "Ordinary/" + name);
}

// Gives uppercase digits without padding, as the legend keys have them: 26 becomes 1A.
std::string Hex(int32_t id) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%X", static_cast<unsigned>(id));
  return digits;
}

TEST(DemoWorldTest, TheBuiltScenarioFileIsConsistentWithItsFolder) {
  std::string bytes = ReadFileOrEmpty(DemoProgram + "Ordinary/S0Scenario.dat");
  // Stops here when the file is missing or empty, since the reader would throw on its first
  // number.
  ASSERT_FALSE(bytes.empty());
  TScenarioReader file(bytes);
  for (const std::string& problem : file.Problems) ADD_FAILURE() << problem;

  std::set<int32_t> ids(file.Ids.begin(), file.Ids.end());
  EXPECT_EQ(ids.size(), file.Ids.size()) << "an id is given twice";
  // The set is sorted, so its last element is the highest id. A stored value equal to that id
  // passes.
  EXPECT_GE(file.NextId, *ids.rbegin());
  EXPECT_TRUE(std::is_sorted(file.Tables[TScenarioReader::tRegion].begin(),
                             file.Tables[TScenarioReader::tRegion].end()));

  for (const std::string& name : file.Tables[TScenarioReader::tPicture])
    EXPECT_TRUE(HasFile(name + ".tpx")) << name;
  for (const std::string& name : file.Tables[TScenarioReader::tSound])
    EXPECT_TRUE(HasFile(name + ".spx") || HasFile(name + ".wav")) << name;
  for (const std::string& name : file.Tables[TScenarioReader::tEffector])
    EXPECT_TRUE(HasFile(name + ".emt")) << name;
  // The readme names the map art the world uses, so whoever changes the world finds it there.
  std::string readme = ReadFileOrEmpty(DemoSource + "README.md");
  for (int t : {TScenarioReader::tTerrain, TScenarioReader::tWater, TScenarioReader::tFigure}) {
    // The backticks make the whole name match, so a longer name that begins the same does not
    // count.
    for (const std::string& name : file.Tables[t])
      EXPECT_NE(readme.find("`" + name + "`"), std::string::npos) << name;
  }

  for (const char* language : {"english", "german"}) {
    SCOPED_TRACE(language);
    std::string table =
        ReadFileOrEmpty(DemoProgram + "Languages/" + language + "/ScriptScenario.xml");
    // The closing quote matters: without it SceneLegendH1 would be found inside SceneLegendH1A.
    auto has = [&](const std::string& key) {
      return table.find("id=\"" + key + "\"") != std::string::npos;
    };
    for (const std::string& caption : file.Tables[TScenarioReader::tCaption])
      EXPECT_TRUE(has(caption)) << caption;
    // A scene may lack a legend, so the hits are counted instead of demanding one for each id.
    size_t legends = 0;
    for (int32_t id : file.SceneIds) legends += has("SceneLegendH" + Hex(id));
    EXPECT_GE(legends, 3u);
  }
}

// Gathers the resource names from the built folder and the English text source, so a name in
// World.json that is in neither makes ReadDemoWorld throw and the test fail.
TEST(DemoWorldTest, TheDemoWorldHoldsWhatLaterIssuesPlay) {
  TDemoWorldResources resources;
  for (const auto& entry : std::filesystem::directory_iterator(DemoProgram + "Ordinary")) {
    std::string stem = entry.path().stem().string();
    std::string extension = entry.path().extension().string();
    if (extension == ".tpx") resources.Pictures.insert(stem);
    if (extension == ".spx" || extension == ".wav") resources.Sounds.insert(stem);
    if (extension == ".emt") resources.Effectors.insert(stem);
  }
  for (const TSourceItem& item :
       ParseTextSource(ReadFileOrEmpty(DemoSource + "Languages/english/ScriptScenario.txt"), "S"))
    resources.TextKeys.insert(item.Id);
  const TScenarioWorld w =
      ReadDemoWorld(ReadFileOrEmpty(DemoSource + "World.json"), "World.json", resources).World;

  std::set<int32_t> kinds;
  for (const TWorldProp& prop : w.Props) kinds.insert(prop.Kind);
  EXPECT_EQ(kinds.size(), 7u) << "props of every kind";
  for (const std::string* special : {&w.MenuRegion, &w.StartRegion, &w.CampRegion, &w.MapRegion})
    EXPECT_FALSE(special->empty());
  std::set<std::string> specials = {w.MenuRegion, w.StartRegion, w.CampRegion, w.MapRegion};
  // Four entries in the set mean that no region fills two of these roles.
  EXPECT_EQ(specials.size(), 4u);
  EXPECT_GE(w.Regions.size(), specials.size() + 3) << "three ordinary regions";
  for (const TWorldRegion& region : w.Regions) {
    SCOPED_TRACE(region.Name);
    ASSERT_FALSE(region.Sites.empty());
    for (const TWorldSite& site : region.Sites) EXPECT_FALSE(site.Scenes.empty()) << site.Name;
  }
  // Achievements of each sort: earned at once (no prop), by a prop, hidden until earned, hidden
  // until a prerequisite is achieved.
  auto any = [&](auto test) {
    return std::any_of(w.Achievements.begin(), w.Achievements.end(), test);
  };
  EXPECT_TRUE(any([](const TWorldAchievement& a) { return a.Prop.empty() && !a.Hidden; }));
  EXPECT_TRUE(any([](const TWorldAchievement& a) { return !a.Prop.empty() && !a.Hidden; }));
  EXPECT_TRUE(any([](const TWorldAchievement& a) { return a.Hidden && a.Prerequisite.empty(); }));
  EXPECT_TRUE(any([](const TWorldAchievement& a) { return a.Hidden && !a.Prerequisite.empty(); }));

  // Sites of every sort: each condition type as a condition and as a disabling one where it
  // means something, a prop range for both, every respawn mode and every action code; a site
  // that starts by itself, one without icon, one that reveals tiles; two endings.
  std::set<int32_t> conditions, disabling, actions;
  std::set<std::string> respawns, endings, music;
  bool ranged = false, disabledByProp = false, self = false, iconless = false, reveals = false;
  for (const TWorldRegion& region : w.Regions) {
    if (!region.Music.empty()) music.insert(region.Music);
    for (const TWorldSite& site : region.Sites) {
      // Sites and types are parallel lists. The type counts only where a site is named, so an
      // unused slot cannot stand in for a condition type.
      for (size_t i = 0; i < site.ConditionSites.size(); ++i)
        if (!site.ConditionSites[i].empty()) conditions.insert(site.ConditionTypes[i]);
      for (size_t i = 0; i < site.DisablingSites.size(); ++i)
        if (!site.DisablingSites[i].empty()) disabling.insert(site.DisablingTypes[i]);
      ranged |= !site.RangeProps[0].empty();
      disabledByProp |= !site.DisablingProp.empty();
      // The order of the tests matters: a negative minimum is "never" whatever the maximum is.
      // After that 0 and 20 give "random", 0 and 0 "at once", 15 and 15 "fixed".
      respawns.insert(site.RespawnMin < 0                  ? "never"
                      : site.RespawnMin != site.RespawnMax ? "random"
                      : site.RespawnMin == 0               ? "at once"
                                                           : "fixed");
      if (site.ActionCode) actions.insert(site.ActionCode);
      if (site.Ending) endings.insert(site.Name);
      self |= site.StartsByItself;
      iconless |= site.NoIcon;
      reveals |= site.RevealTiles.any();
    }
  }
  EXPECT_EQ(conditions, (std::set<int32_t>{0, 1, 2, 3, 4, 5}));
  EXPECT_TRUE(disabling.count(1) && disabling.count(2));
  EXPECT_TRUE(ranged && disabledByProp);
  EXPECT_EQ(respawns, (std::set<std::string>{"never", "at once", "fixed", "random"}));
  // These codes must all occur, but others may too.
  for (int32_t code : {1, 2, 3, 9, 10, 19, 50, 51, 110, 111, 112, 113, 200, 300, 600})
    EXPECT_EQ(actions.count(code), 1u) << "action " << code;
  // A play button taken away comes back later.
  bool disables = false;
  // Code 21 is paired with 11, 22 with 12 and 23 with 13. The partner may belong to any site of
  // the world, and at least one pair is required.
  for (int32_t code : {21, 22, 23})
    if (actions.count(code)) {
      disables = true;
      EXPECT_EQ(actions.count(code - 10), 1u) << "action " << code - 10;
    }
  EXPECT_TRUE(disables);
  EXPECT_EQ(endings.size(), 2u);
  EXPECT_TRUE(self && iconless && reveals);
  // The menu and every region with a map of its own have a track of their own.
  EXPECT_EQ(music.size(), w.Regions.size());
}

}  // namespace
