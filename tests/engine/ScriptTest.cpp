// The text tables: lookup order, missing and quiet keys, broken files, prepared texts of
// spaceless languages, reloads, and the demo folder's own tables.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "engine/EngineScript.h"
#include "engine/EngineStorage.h"
#include "engine/platform/Application.h"
#include "engine/platform/EngineWindow.h"
#include "tests/support/StorageFixture.h"

using namespace testing_support;

namespace {

// Six characters of three bytes each, 18 bytes in all. Cuts into this text must therefore fall on
// multiples of three, or they would split a character.
const std::string Ideographs6 =
    "\xE4\xB8\x80\xE4\xBA\x8C\xE4\xB8\x89\xE5\x9B\x9B\xE4\xBA\x94\xE5\x85\xAD";
const std::string Hint = "\xE2\x80\x8B";

// Each test starts from English tables written to disk but not yet loaded. A test may change or
// delete those files first, then call Start to load them. "Shared" stands in two tables with
// different texts, so the answer shows which table was searched first.
class Script : public StorageTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    AddLanguage("english");
    AddTable("Languages/english", scriptCommon, {{"Ok", "OK"}, {"Shared", "common"}});
    AddTable("Languages/english", scriptGame,
             {{"GameTitle", "The Lantern Roads"}, {"Play", "Play"}, {"Shared", "game"}});
    AddTable("Languages/english", scriptScenario, {{"Region01", "Mistvale"}, {"Empty", ""}});
  }

  // Storage must come up first, since the tables are read from the current language's folder. The
  // loads follow the enumeration order, which is also the search order that a fresh start shows.
  void Start(const std::vector<std::string>& arguments = {}) {
    StartStorage(arguments);
    InitializeScript();
    for (TScript script : {scriptCommon, scriptGame, scriptScenario}) LoadScript(script, false);
  }

  std::vector<TScript> Order() {
    TScript order[ScriptCount];
    GetScriptOrder(order);
    return {order[0], order[1], order[2]};
  }

  // Rewrites a table and moves its stamp on, as an editor saving it a little later would.
  void EditTable(TScript script, const std::vector<TXmlItem>& texts) {
    // The stamp is set two seconds past the fresh write. Without that, an edit made right after a
    // load could carry the same stamp as the loaded file and look unchanged.
    AddTable("Languages/english", script, texts);
    std::string path = Program(std::string("Languages/english/") + ScriptNames[script] + ".xml");
    std::filesystem::last_write_time(
        path, std::filesystem::last_write_time(path) + std::chrono::seconds(2));
  }
};

TEST_F(Script, TheTableThatAnswersMovesToTheFront) {
  Start();
  EXPECT_EQ(Order(), (std::vector<TScript>{scriptCommon, scriptGame, scriptScenario}));
  EXPECT_EQ(GetText("Region01"), "Mistvale");
  // The table that answered goes to the front and the others keep their relative order: scenario
  // moves ahead of common and game, then "Play" puts game ahead of scenario and common.
  EXPECT_EQ(Order(), (std::vector<TScript>{scriptScenario, scriptCommon, scriptGame}));
  EXPECT_EQ(GetText("Play"), "Play");
  EXPECT_EQ(Order(), (std::vector<TScript>{scriptGame, scriptScenario, scriptCommon}));
  // A key of two tables is answered by the one searched first.
  EXPECT_EQ(GetText("Shared"), "game");
  // An existence check reorders the tables just as a lookup does. That is why "Shared", answered
  // by game a moment ago, now comes from common.
  EXPECT_TRUE(TextExists("Ok"));
  EXPECT_EQ(Order(), (std::vector<TScript>{scriptCommon, scriptGame, scriptScenario}));
  EXPECT_EQ(GetText("Shared"), "common");
  // One table only: the order stays.
  EXPECT_EQ(GetScriptText(scriptScenario, "Region01"), "Mistvale");
  EXPECT_EQ(Order(), (std::vector<TScript>{scriptCommon, scriptGame, scriptScenario}));
}

TEST_F(Script, MissingKeysShowTheKeyUnlessQuiet) {
  Start();
  // The lookups run while the array is being filled, in the order written. The quiet "GameTitle"
  // case shows that a lookup in one table does not go on to the others: the game table holds that
  // key, yet the result is empty.
  struct Case {
    std::string text;
    std::string expected;
  } cases[] = {
      {GetText("Nope"), "Nope"},
      {GetText("Nope", true), ""},
      {GetScriptText(scriptCommon, "Play"), "Play"},  // held by another table
      {GetScriptText(scriptCommon, "GameTitle", true), ""},
      {GetText("Empty"), "Empty"},  // an empty text counts as missing
      {GetText("Empty", true), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, c.expected);
  EXPECT_FALSE(TextExists("Empty"));
}

TEST_F(Script, AMalformedFileEmptiesItsTableAndAMissingOneLeavesItEmpty) {
  std::string table = WriteTextTable({{"Ok", "OK"}, {"Later", "later"}});
  // The cut falls just before the closing tag, so both entries are still complete in the file.
  // "Ok" must nevertheless come back as the key and not as "OK": entries read before the error are
  // not kept.
  WriteProgramFile("Languages/english/ScriptCommon.xml",
                   table.substr(0, table.find("</script>")));  // root never closed
  host::DeleteFile(Program("Languages/english/ScriptScenario.xml"));
  Start();
  EXPECT_EQ(GetText("Ok"), "Ok");
  EXPECT_EQ(GetText("Region01"), "Region01");
  EXPECT_EQ(GetText("Play"), "Play");  // the other tables are whole
  EXPECT_EQ(GetText("GameTitle"), "The Lantern Roads");
}

TEST_F(Script, WindowTitleFollowsTheGameTable) {
  Start();
  EXPECT_EQ(GetWindowTitle(), "Quillmoor / The Lantern Roads");
  // Without a "GameTitle" entry the title is the program name alone, not the name followed by the
  // missing key.
  EditTable(scriptGame, {{"Play", "Play"}});
  LoadScript(scriptGame, true);
  EXPECT_EQ(GetWindowTitle(), "Quillmoor");
  // A game title equal to the program name is not appended, so the name does not appear twice.
  EditTable(scriptGame, {{"GameTitle", "Quillmoor"}});
  LoadScript(scriptGame, true);
  EXPECT_EQ(GetWindowTitle(), "Quillmoor");
}

TEST_F(Script, SpacelessLanguagesGetBreakHintsOnce) {
  AddLanguage("chinese", {{"IsSpaceless", "yes"}});
  AddTable("Languages/chinese", scriptCommon, {{"Long", Ideographs6}});
  Start({"-language", "chinese"});
  std::string first = GetText("Long");
  // Hints are expected after the third and the fourth character only, at bytes 9 and 12. The first
  // three characters stay together, and so do the last two.
  EXPECT_EQ(first, Ideographs6.substr(0, 9) + Hint + Ideographs6.substr(9, 3) + Hint +
                       Ideographs6.substr(12));
  // The second lookup must return the same string. Preparing an already prepared text again could
  // add further hints.
  EXPECT_EQ(GetText("Long"), first);

  // Another language reloads the tables, so no prepared text survives the change.
  ASSERT_TRUE(SetCurrentLanguage("English", false));
  ReloadScripts();
  EXPECT_EQ(GetText("Ok"), "OK");
  // The English tables have no "Long", so the key comes back. A leftover from the previous
  // language would show the ideographs here.
  EXPECT_EQ(GetText("Long"), "Long");
}

TEST_F(Script, EditedTablesReloadOnActivationOnlyWithDebug) {
  for (bool debug : {false, true}) {
    SCOPED_TRACE(debug ? "-debug" : "plain");
    ResetApplicationState();
    // The first pass leaves "Play now" in the file, so the old text has to be written back before
    // the second pass starts.
    EditTable(scriptGame, {{"GameTitle", "The Lantern Roads"}, {"Play", "Play"}});
    Start(debug ? std::vector<std::string>{"-debug"} : std::vector<std::string>{});
    EXPECT_EQ(GetText("Play"), "Play");
    EditTable(scriptGame, {{"GameTitle", "The Lantern Roads"}, {"Play", "Play now"}});
    ActivateScript();
    EXPECT_EQ(GetText("Play"), debug ? "Play now" : "Play");
    EXPECT_EQ(GetText("Ok"), "OK");
  }
}

TEST_F(Script, LookupsBeforeTheTablesExistGiveTheKey) {
  EXPECT_EQ(GetText("Ok"), "Ok");
  EXPECT_FALSE(TextExists("Ok"));
  LoadScript(scriptGame, false);  // no tables yet: nothing to load into
  EXPECT_EQ(GetScriptText(scriptGame, "GameTitle", true), "");
}

// The build's demo folder: its version, both languages, and their three tables.
class DemoFolder : public StorageTest {};

TEST_F(DemoFolder, StartsWithItsVersionAndBothLanguages) {
  // The demo folder macro is joined directly to the file name, so it must end with a separator.
  // The main folder is derived from this path.
  system.ExecutablePath = std::string(QM_DEMO_FOLDER) + "quillmoor";
  for (const char* language : {"english", "german"}) {
    SCOPED_TRACE(language);
    ResetApplicationState();
    // The first pass can leave a saved start language in the cloud. Clearing the files lets the
    // language reported by the store decide again in the second pass.
    store.Store().Files.clear();
    store.Store().Language = language;
    StartStorage();
    InitializeScript();
    InitializeGame();
    // No table is loaded by hand here, unlike in the Script fixture. The start-up calls themselves
    // must have filled the tables by the time the texts are checked.
    PreloadResources();
    EXPECT_EQ(VersionMajor + "." + VersionMinor, "1.00");
    // The name stays "!" in both passes, in memory and in the saved file, while the game title
    // below shows which language was really picked.
    EXPECT_EQ(GetCurrentLanguageName(), "!");
    EXPECT_EQ(CloudFile("StartLanguage.str"), "!");
    EXPECT_NE(GetLanguages().Find("English"), nullptr);
    EXPECT_NE(GetLanguages().Find("German"), nullptr);
    EXPECT_EQ(GetText("GameTitle"),
              std::string(language) == "german" ? "Die Laternenwege" : "The Lantern Roads");
    for (TScript script : {scriptCommon, scriptGame, scriptScenario}) {
      SCOPED_TRACE(ScriptNames[script]);
      // Checking the files one by one names the table that is absent; a failed text lookup could
      // not tell which of the three it was.
      EXPECT_TRUE(FileExistsIn(folderLanguage, ScriptNames[script], extTextXML));
    }
    EXPECT_TRUE(TextExists("Region01"));
    EXPECT_TRUE(TextExists("ButtonOk"));
  }
}

}  // namespace
