/*
 * Tests the demo builder from source text to finished program folder. ParseTextSource is run on
 * strings alone; the DemoFolderTest cases write sources into one temporary folder, build into
 * another, and look at the error text, the number of files the build reports or the files
 * themselves. Within such a case the sources are changed between builds, so later steps rest on
 * the files that earlier ones left behind.
 */
#include "tools/DemoBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/Fakes.h"
#include "tools/DemoEffects.h"
#include "tools/DemoFonts.h"
#include "tools/DemoGuiArt.h"
#include "tools/DemoMapArt.h"
#include "tools/DemoSounds.h"
#include "tools/DemoTextures.h"

namespace {

using testing_support::MessageOf;
using testing_support::ReadFileOrEmpty;
using testing_support::TTempFolder;

TEST(DemoBuilderTest, SourceParserReadsKeysTextsAndEscapes) {
  const std::string source =
      "\xEF\xBB\xBF# A comment\r\n"
      "\n"
      "  Title =  The Lantern Roads  \r\n"
      "   # an indented comment\n"
      "Scene = First.\\nSecond \\\\ third = fourth # not a comment\n"
      "Empty =\n"
      "Last=no line end";
  std::vector<TSourceItem> items = ParseTextSource(source, "T.txt");
  struct TExpected {
    const char* Id;
    const char* Text;
    int Line;
  };
  const TExpected expected[] = {
      {"Title", "The Lantern Roads", 3},
      {"Scene", "First.\nSecond \\ third = fourth # not a comment", 5},
      {"Empty", "", 6},
      {"Last", "no line end", 7},
  };
  ASSERT_EQ(items.size(), std::size(expected));
  for (size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(items[i].Id, expected[i].Id);
    EXPECT_EQ(items[i].Text, expected[i].Text);
    EXPECT_EQ(items[i].Line, expected[i].Line);
  }
}

TEST(DemoBuilderTest, SourceParserNamesTheBadLine) {
  struct TCase {
    const char* Source;
    const char* Message;
  };
  const TCase cases[] = {
      {"A = x\nNo equals sign\n", "T.txt:2: expected \"Key = text\""},
      {"# c\n = text\n", "T.txt:2: no key before \"=\""},
      {"Two words = x\n", "T.txt:1: key \"Two words\" holds white space"},
      {"A = tab\\t\n", "T.txt:1: key \"A\": unknown escape"},
      {"A = trailing\\\n", "T.txt:1: key \"A\": unknown escape"},
      {"A = x\n\nA = y\n", "T.txt:3: key \"A\" is already given on line 1"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Source);
    std::string message = MessageOf([&] { ParseTextSource(c.Source, "T.txt"); });
    EXPECT_NE(message.find(c.Message), std::string::npos) << message;
  }
}

class DemoFolderTest : public ::testing::Test {
 protected:
  // A second Put of the same name replaces the file, which is how the tests change a source
  // between builds.
  void Put(const std::string& name, const std::string& content) {
    std::filesystem::path path = sources_.File(name);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
  }
  // The four source files of one language. ScriptScenario stays empty unless a test puts its own
  // over it.
  void PutLanguage(const std::string& language, const std::string& game) {
    std::string folder = "Languages/" + language + "/";
    Put(folder + "LanguageSettings.txt", "LanguageName = " + language + "\n");
    Put(folder + "ScriptCommon.txt", "ButtonOk = OK\n");
    Put(folder + "ScriptGame.txt", game);
    Put(folder + "ScriptScenario.txt", "");
  }
  int Build() { return BuildDemoFolder(sources_.Path(), program_.Path()); }

  TTempFolder sources_;
  TTempFolder program_;
};

TEST_F(DemoFolderTest, RefusesBadSourcesAndWritesNothing) {
  Put("Version.txt", "1.00\n");
  PutLanguage("english", "GameTitle = Roads\nButtonPlay = Play\n");
  PutLanguage("german", "GameTitle = Wege\nButtonExit = Beenden\n");
  std::string message = MessageOf([&] { Build(); });
  EXPECT_NE(message.find("german/ScriptGame.txt: key \"ButtonPlay\" is missing"), std::string::npos)
      << message;
  EXPECT_NE(message.find("german/ScriptGame.txt:2: key \"ButtonExit\" is not in english"),
            std::string::npos)
      << message;

  // The keys now agree, so what is refused is the text itself, with its two spaces in a row.
  PutLanguage("german", "GameTitle = Wege\nButtonPlay = Spielen  jetzt\n");
  message = MessageOf([&] { Build(); });
  EXPECT_NE(message.find("german/ScriptGame.txt:2: key \"ButtonPlay\": the text"),
            std::string::npos)
      << message;
  EXPECT_TRUE(std::filesystem::is_empty(program_.Path()));
}

TEST_F(DemoFolderTest, WritesTheProgramFolderOnlyWhenItChanges) {
  Put("Version.txt", "1.00\n");
  PutLanguage("english", "GameTitle = Roads\n");
  PutLanguage("german", "GameTitle = Wege\n");
  // The version, four files of each language, the sounds, the textures, the map art, the fonts,
  // the effects and the art of the title's screens.
  EXPECT_EQ(Build(), 9 + static_cast<int>(MakeDemoSounds().size() + DemoTextureFiles().size() +
                                          DemoMapArtFiles().size() + DemoFontFiles().size() +
                                          DemoEffectFiles().size() + DemoControlArtFiles().size() +
                                          DemoPropArtFiles().size() + DemoScreenArtFiles().size() +
                                          DemoAchievementArtFiles().size() +
                                          DemoSceneArtFiles().size() +
                                          DemoInventoryArtFiles().size() +
                                          DemoTitleArtFiles().size() +
                                          DemoDialogArtFiles().size()));
  // The line end of Version.txt is not carried over.
  EXPECT_EQ(ReadFileOrEmpty(program_.File("Version.str")), "1.00");
  EXPECT_NE(ReadFileOrEmpty(program_.File("Languages/german/ScriptGame.xml"))
                .find("<text id=\"GameTitle\">Wege</text>"),
            std::string::npos);
  // Build returns the number of files it wrote. PutLanguage then writes all four german sources
  // again, but only the title differs, so a single file, ScriptGame.xml, is written.
  EXPECT_EQ(Build(), 0);
  PutLanguage("german", "GameTitle = Die Wege\n");
  EXPECT_EQ(Build(), 1);
}

TEST_F(DemoFolderTest, CompilesTheWorldAndFilesItsLegendsUnderTheirIds) {
  Put("Version.txt", "1.00\n");
  for (const char* language : {"english", "german"}) {
    PutLanguage(language, "GameTitle = Roads\n");
    // The legend's text is the language's own name, so finding "german" below shows that each
    // table got its own language's text.
    Put(std::string("Languages/") + language + "/ScriptScenario.txt",
        std::string("CapWell = Well\nWellText = ") + language + "\n");
  }
  const std::string world = R"({
    "regions": [{"name": "Moor", "sites": [{"name": "Well", "caption": "CapWell",
      "scenes": [{"dialog": "Illustration", "picture": "G2DemoLantern", "legend": "WellText"}]}]}],
    "special": {"start": "Moor"}
  })";
  // Works on a copy, so world stays good for the second build. Both picture names are 13
  // characters long, and only the name changes, which leaves the picture as the one thing to
  // refuse.
  Put("World.json", std::string(world).replace(world.find("G2DemoLantern"), 13, "G2DemoLampion"));
  std::string message = MessageOf([&] { Build(); });
  EXPECT_NE(message.find("World.json: regions[0] \"Moor\" / sites[0] \"Well\" / scenes[0] / "
                         "picture: \"G2DemoLampion\" is not a picture of the demo folder"),
            std::string::npos)
      << message;
  EXPECT_TRUE(std::filesystem::is_empty(program_.Path()));

  Put("World.json", world);
  Build();
  // Moor is id 1, Well 2, its scene 3.
  EXPECT_NE(ReadFileOrEmpty(program_.File("Languages/german/ScriptScenario.xml"))
                .find("<text id=\"SceneLegendH3\">german</text>"),
            std::string::npos);
  // S0Scenario.dat is the compiled world; here it only has to exist and hold something.
  EXPECT_FALSE(ReadFileOrEmpty(program_.File("Ordinary/S0Scenario.dat")).empty());
}

}  // namespace
