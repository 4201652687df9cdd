/*
 * Tests the scan that collects asset names from C++ source, and the demo build that refuses to go
 * on when a collected name has nothing behind it. The first test scans made-up code and compares
 * the name, kind, table, file and line of each request; the second builds a small demo from
 * sources and code written to temporary folders; the last runs scan and build over the project's
 * own engine and game folders. Errors are compared as text through MessageOf, so a change of
 * wording in the tools shows up here.
 */
#include "tools/DemoAssetCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/Fakes.h"
#include "tools/DemoBuilder.h"

namespace {

namespace fs = std::filesystem;
using testing_support::MessageOf;
using testing_support::TTempFolder;

// content/demo/ of the project; its engine/ and game/ are two folders up.
const fs::path DemoSource = QM_DEMO_SOURCE;
// When the path ends in a slash, the first parent_path removes only that slash: x/content/demo/
// gives x/content/demo, then x/content, then x.
const fs::path ProjectRoot = DemoSource.parent_path().parent_path().parent_path();

void Put(const TTempFolder& folder, const std::string& name, const std::string& content) {
  fs::path path = folder.File(name);
  fs::create_directories(path.parent_path());
  // The stream is a temporary, closed at the end of the statement, so the file is complete before
  // a scan reads it. Binary mode keeps the line ends as given.
  std::ofstream(path, std::ios::binary) << content;
}

// The ways the code asks for names, one a line, and what the scan makes of each.
TEST(DemoAssetCheckTest, ScanTellsWhatEachNameIs) {
  TTempFolder code;
  // The numbers in the trailing comments are lines of the written file, the ones Line is compared
  // with below. An inserted line shifts those after it.
  Put(code, "game/gui/Screen.cpp",
      "constexpr const char* FogEffectName = \"G2Fog\";\n"                         // 1
      "constexpr const char* Sounds[] = {\"G8Tick\",\n"                            // 2
      "                                  \"G8Tock\"};\n"                           // 3
      "  CreatePerformer(p, *this, Layer + GuiPictureLayer, \"G2Glow\");\n"        // 4
      "  AddControl2(0, Make<TPicture>, {13, \"G2Frame\"}, {19, \"G2Spark\"});\n"  // 5
      "  // GetTexture(\"G2InAComment\") and /* \"LabelInAComment\" */\n"          // 6
      "  TextureName = b ? \"G2On\" : \"G2Off\";\n"                                // 7
      "  Art = \"G2Plain\";\n"                                                     // 8
      "  T = GetScriptText(scriptCommon, \"DefaultProfileName\", true);\n"         // 9
      "  SetCaptionKey(named ? \"LabelEnabled\" : \"LabelDisabled\");\n"           // 10
      "  ShowDialog(\"MessageCustom\", \"MessageTooMany\", \"\", 0, 0);\n"         // 11
      "  SetHintKey(\"Scenery\"); Text = \"SceneLegendH\" + Hex(id);\n"            // 12
      "  AddFramedPanel(*this, 580.0f, 660.0f, 2, Cover, Panel);\n"                // 13
      "  Name = \"G2Border\" + std::to_string(w);\n"                               // 14
      "inline constexpr TFontInfo FontInfos[2] = {{\"F0Small\", 1.0f},\n"          // 15
      "                                           {\"F2Large\", 1.0f}};\n"         // 16
      "  PlayMusic(\"J9Theme\"); Load(ScenarioFileName = \"S0World\");\n"          // 17
      // Functions that hand a key on to a lookup in one table, directly or through another.
      "std::string Label(const char* key) { return GetScriptText(scriptGame, key, true); }\n"
      "void Describe(int n, const char* label) { if (n) { Show(Label(label)); } }\n"
      "  Describe(2, \"LabelCost\"); Label(\"LabelIHave\"); Other(\"LabelMore\");\n");  // 20
  struct TExpected {
    const char* Name;
    TAssetKind Kind;
    int Table;
    int Line;
  };
  const TExpected expected[] = {
      {"G2Fog", assetEffect, -1, 1},         {"G8Tick", assetSound, -1, 2},
      {"G8Tock", assetSound, -1, 3},         {"G2Glow", assetEffect, -1, 4},
      {"G2Frame", assetTexture, -1, 5},      {"G2Spark", assetEffect, -1, 5},
      {"G2On", assetTexture, -1, 7},         {"G2Off", assetTexture, -1, 7},
      {"G2Plain", assetResource, -1, 8},     {"DefaultProfileName", assetText, 0, 9},
      {"LabelEnabled", assetText, -1, 10},   {"LabelDisabled", assetText, -1, 10},
      {"MessageTooMany", assetText, -1, 11}, {"Scenery", assetText, -1, 12},
      {"F0Small", assetFont, -1, 15},        {"F2Large", assetFont, -1, 16},
      {"J9Theme", assetSound, -1, 17},       {"S0World", assetScenario, -1, 17},
      {"LabelCost", assetText, 1, 20},       {"LabelIHave", assetText, 1, 20},
      {"LabelMore", assetText, -1, 20},      {"G2Border580x660", assetTexture, -1, 13},
  };
  std::vector<TAssetRequest> requests = ScanCodeRequests({code.File("game")});
  // Ends the test when the counts differ, since the loop uses a position in requests as an index
  // into expected.
  ASSERT_EQ(requests.size(), std::size(expected));
  for (size_t i = 0; i < requests.size(); ++i) {
    SCOPED_TRACE(expected[i].Name);
    EXPECT_EQ(requests[i].Name, expected[i].Name);
    EXPECT_EQ(requests[i].Kind, expected[i].Kind);
    EXPECT_EQ(requests[i].Table, expected[i].Table);
    // The path begins with the scanned folder's own name, without the temporary folder in front of
    // it.
    EXPECT_EQ(requests[i].File, "game/gui/Screen.cpp");
    EXPECT_EQ(requests[i].Line, expected[i].Line);
  }

  // A name built from a prefix the check does not know could be anything: it is refused.
  Put(code, "engine/Tiles.cpp", "\n  GetTexture(\"G2Tile\" + std::to_string(n));\n");
  EXPECT_NE(MessageOf([&] {
              ScanCodeRequests({code.File("engine")});
            }).find("engine/Tiles.cpp:2: names are built from \"G2Tile\""),
            std::string::npos);
}

// A small demo with its own code: what the code asks for and the folder lacks fails the build,
// each miss named with the line that asks for it, and nothing is written.
TEST(DemoAssetCheckTest, MissingNamesFailTheBuild) {
  TTempFolder sources;
  TTempFolder program;
  TTempFolder code;
  Put(sources, "Version.txt", "1.00\n");
  for (const char* language : {"english", "german"}) {
    std::string folder = std::string("Languages/") + language + "/";
    Put(sources, folder + "LanguageSettings.txt", "LanguageName = x\n");
    Put(sources, folder + "ScriptCommon.txt", "LabelOff = off\n");
    // GameTitle has a text in this table only, and LabelEmpty has a key but no text. The code
    // below asks for the first in scriptCommon and for the second in no particular table, and both
    // count as misses.
    Put(sources, folder + "ScriptGame.txt", "GameTitle = Roads\nLabelEmpty =\n");
    Put(sources, folder + "ScriptScenario.txt", "");
  }
  Put(code, "game/Play.cpp",
      "void Play() {\n"
      "  PlaySound(this, \"G8ButtonClick\", false, 0);\n"
      "  GetTexture(\"G2NotDrawn\");\n"
      "  SetCaptionKey(\"LabelOff\");\n"
      "  Title = GetScriptText(scriptCommon, \"GameTitle\", true);\n"
      "  AddControl1(0, Make<TLabel>, {23, \"LabelAbsent\"});\n"
      "  SetHintKey(\"LabelEmpty\");\n"
      "  PlayEffect(k, GetEffect(\"G2NoSuchWave\"), c, 0, p);\n"
      "  GetTexture(\"G2NotDrawn\");\n"
      "}\n");
  std::string message =
      MessageOf([&] { BuildDemoFolder(sources.Path(), program.Path(), {code.File("game")}); });
  const char* lines[] = {
      "game/Play.cpp:3: the texture \"G2NotDrawn\" is not in the demo folder",
      "game/Play.cpp:5: the text key \"GameTitle\" has no text in ScriptCommon of english, german",
      "game/Play.cpp:6: the text key \"LabelAbsent\" has no text in any text table of english, "
      "german",
      "game/Play.cpp:7: the text key \"LabelEmpty\" has no text",
      "game/Play.cpp:8: the effect \"G2NoSuchWave\" is not in the demo folder",
      "(asked for in 1 more places)",
  };
  for (const char* line : lines) EXPECT_NE(message.find(line), std::string::npos) << message;
  EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 4) << message;
  EXPECT_TRUE(fs::is_empty(program.Path()));

  // The same demo without code folders builds.
  EXPECT_GT(BuildDemoFolder(sources.Path(), program.Path()), 0);
}

// The program's own code asks for nothing the demo lacks.
TEST(DemoAssetCheckTest, TheDemoHoldsEverythingTheProgramAsksFor) {
  std::vector<fs::path> folders = {ProjectRoot / "engine", ProjectRoot / "game"};
  std::vector<TAssetRequest> requests = ScanCodeRequests(folders);
  // The scan sees the names of every kind, built ones among them.
  for (const char* name : {"G2Border580x660", "G8Reveal", "G2ClickWave", "F2FontGame", "S0Scenario",
                           "HintExit", "DefaultProfileName"}) {
    // Without these names the build below could also pass on a scan that found nothing.
    EXPECT_TRUE(std::any_of(requests.begin(), requests.end(), [&](const TAssetRequest& request) {
      return request.Name == name;
    })) << name;
  }
  TTempFolder program;
  // MessageOf gives this text when the call returns without throwing, so the whole demo was built
  // with the check switched on.
  EXPECT_EQ(MessageOf([&] { BuildDemoFolder(DemoSource, program.Path(), folders); }),
            "(nothing thrown)");
}

}  // namespace
