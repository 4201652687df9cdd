// Which folders are languages, which language starts and when the choice is saved, and the
// settings a language publishes.

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>

#include "engine/EngineStorage.h"
#include "engine/EngineUtils.h"
#include "tests/support/StorageFixture.h"

using namespace testing_support;

namespace {

// The tests first put the language folders and the store's contents in place and then call
// StartStorage(), because the languages are looked for and the starting one is chosen during that
// call.
class Languages : public StorageTest {
 protected:
  // Walks the list in its own order, so a comparison with the result checks the order of the
  // languages as well as which ones were taken. The cast is unchecked and relies on the list
  // holding only TLanguage items.
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (TItem* item = GetLanguages().GetFirst(); item; item = item->GetNext())
      names.push_back(static_cast<TLanguage*>(item)->Name);
    return names;
  }
};

// Of the five added folders two remain: "de.old" has a dot, "_x" starts with an underscore and
// "9lives" with a digit. The name is the folder's with a capital first letter, so "english" is
// listed as "English".
TEST_F(Languages, OnlyLetterNamedFoldersWithASettingsFileCount) {
  for (const char* name : {"english", "German", "de.old", "_x", "9lives"}) AddLanguage(name);
  host::CreateFolders(Program("Languages/french"));  // no settings file
  WriteProgramFile("Languages/spanish", "a file, not a folder");
  StartStorage();
  EXPECT_EQ(Names(), (std::vector<std::string>{"English", "German"}));
  EXPECT_EQ(static_cast<TLanguage*>(GetLanguages().Find("German"))->Folder,
            Program("Languages/German/"));
}

TEST_F(Languages, NoLanguageFolderStopsTheStart) {
  AddLanguage("_hidden");
  // Caught by hand rather than with EXPECT_THROW, so that the message can be compared too.
  try {
    StartStorage();
    FAIL() << "started without a language";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "Failed to find at least one language folder");
  }
}

// One start: the folders, the store's language, the saved choice and the command line, and
// what comes out of it.
struct StartCase {
  // Becomes the last part of the test's name through the generator at the end of the suite, so it
  // must be unique and hold only letters, digits and underscores.
  const char* title;
  std::vector<const char*> folders;
  // Adds a "Language" folder with its own settings file beside the "Languages" folder; when
  // present it becomes current under the name "?".
  bool implicitFolder;
  const char* storeLanguage;
  const char* saved;  // nullptr: no "StartLanguage.str"
  std::vector<std::string> arguments;
  // A language's name, or one of two marks: "!" for whatever language the store reports, "?" for
  // the implicit folder.
  const char* current;
  const char* currentFolder;  // inside the program folder
  const char* savedAfter;     // nullptr: no file
  // True in the cases where the language was only a fallback; those leave the saved file as they
  // found it.
  bool choiceNeeded;
};

// GoogleTest finds this overload by the argument's type and prints the title in its messages
// instead of the bytes of the struct.
void PrintTo(const StartCase& c, std::ostream* out) {
  *out << c.title;
}

class StartLanguage : public Languages, public ::testing::WithParamInterface<StartCase> {};

// Lays out the folders, the store's language and the saved choice, starts once, and then checks
// the outcome: the current name, its folder, whether the player should be asked, and what is
// saved.
TEST_P(StartLanguage, IsChosenAndRememberedAsTheOrderSays) {
  const StartCase& c = GetParam();
  for (const char* name : c.folders) AddLanguage(name);
  if (c.implicitFolder)
    WriteProgramFile("Language/LanguageSettings.xml", WriteLanguageSettings({}));
  store.Store().Language = c.storeLanguage;
  // Without a saved value the file is left out altogether, which stands for a first start.
  if (c.saved) store.Store().Files["StartLanguage.str"] = c.saved;
  StartStorage(c.arguments);

  EXPECT_EQ(GetCurrentLanguageName(), c.current);
  EXPECT_EQ(GetFolderPath(folderLanguage), Program(c.currentFolder));
  EXPECT_EQ(IsLanguageChoiceNeeded(), c.choiceNeeded);
  if (c.savedAfter)
    EXPECT_EQ(CloudFile("StartLanguage.str"), c.savedAfter);
  else
    EXPECT_FALSE(store.Store().Files.count("StartLanguage.str"));
}

// The cases show the order: a known language on the command line, the saved choice, the store's
// language, then English or the first by name. For example, with folders "english" and "german", a
// saved "!" and the store's "french", no folder matches, so English starts, "!" stays saved and a
// choice is still needed. A single folder is taken and saved without asking.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartLanguage,
    ::testing::Values(
        StartCase{"StoreLanguageWithAFolder",
                  {"english", "german"},
                  false,
                  "german",
                  nullptr,
                  {},
                  "!",
                  "Languages/german/",
                  "!",
                  false},
        StartCase{"SavedStoreChoiceFollowsTheStore",
                  {"english", "german"},
                  false,
                  "english",
                  "!",
                  {},
                  "!",
                  "Languages/english/",
                  "!",
                  false},
        StartCase{"StoreLanguageWithoutAFolderFallsToEnglish",
                  {"english", "german"},
                  false,
                  "french",
                  "!",
                  {},
                  "English",
                  "Languages/english/",
                  "!",
                  true},
        StartCase{"SingleFolderNeedsNoChoice",
                  {"french"},
                  false,
                  "",
                  nullptr,
                  {},
                  "French",
                  "Languages/french/",
                  "French",
                  false},
        StartCase{"NoEnglishTakesTheFirstByName",
                  {"spanish", "french"},
                  false,
                  "",
                  nullptr,
                  {},
                  "French",
                  "Languages/french/",
                  nullptr,
                  true},
        StartCase{"CommandLineWinsAndIsSaved",
                  {"english", "german"},
                  false,
                  "english",
                  "English",
                  {"-language", "GERMAN"},
                  "German",
                  "Languages/german/",
                  "German",
                  false},
        StartCase{"UnknownCommandLanguageFallsToTheSavedOne",
                  {"english", "german"},
                  false,
                  "english",
                  "German",
                  {"-language", "klingon"},
                  "German",
                  "Languages/german/",
                  "German",
                  false},
        StartCase{"SavedNameOfNoLanguageIsPassedOver",
                  {"english", "german"},
                  false,
                  "",
                  "Elvish",
                  {},
                  "English",
                  "Languages/english/",
                  "Elvish",
                  true},
        StartCase{
            "ImplicitFolder", {"english"}, true, "", nullptr, {}, "?", "Language/", "?", false}),
    [](const ::testing::TestParamInfo<StartCase>& info) { return info.param.title; });

TEST_F(Languages, UnchangedStartLanguageIsNotWrittenAgain) {
  AddLanguage("english");
  AddLanguage("german");
  store.Store().Language = "german";
  store.Store().Files["StartLanguage.str"] = "!";
  StartStorage();
  // The choice "!" was already saved and comes out the same, so the start writes nothing. Putting
  // the file into the map above does not count as a write.
  EXPECT_EQ(store.Store().WriteCalls, 0);

  // The player confirms the same language: still nothing to write.
  ConfirmCurrentLanguage();
  EXPECT_EQ(store.Store().WriteCalls, 0);
  // Making the current language current again changes nothing, even when asked to remember.
  EXPECT_FALSE(SetCurrentLanguage("!", true));
  EXPECT_FALSE(SetCurrentLanguage("", true));
  // An unknown name is refused with false and leaves the current language and the saved choice
  // alone.
  EXPECT_FALSE(SetCurrentLanguage("Klingon", true));
  EXPECT_TRUE(SetCurrentLanguage("English", true));
  EXPECT_EQ(CloudFile("StartLanguage.str"), "English");
  // Of all the calls above only the switch to English wrote, and it wrote once.
  EXPECT_EQ(store.Store().WriteCalls, 1);
}

TEST_F(Languages, SettingsArePublishedWhenTheLanguageBecomesCurrent) {
  AddLanguage("english", {{"LanguageName", "English"}});
  AddLanguage("test", {{"LanguageName", "Testish"},
                       {"DecimalSymbol", ","},
                       {"DigitGroupingSymbol", "\xC2\xA0"},  // one character of two bytes
                       {"DigitGroupingAboveValue", "9999"},
                       {"ColonSymbol", ""},
                       {"PercentSymbol", "pct"},
                       {"IsSpaceless", "yes"},
                       {"SubtitleDurationPerCharMS", "60"},
                       {"Unknown", "ignored"}});
  // The command line makes English current and saves it, which gives the later switch to "Test"
  // something to leave unchanged.
  StartStorage({"-language", "english"});
  EXPECT_EQ(LanguageName, "English");
  // The English settings give no value for this, so the default of 999 stands.
  EXPECT_EQ(DigitGroupingAboveValue, 999);

  ASSERT_TRUE(SetCurrentLanguage("Test", false));
  EXPECT_EQ(LanguageName, "Testish");
  EXPECT_EQ(DecimalSymbol, ",");
  EXPECT_EQ(DigitGroupingSymbol, "\xC2\xA0");
  EXPECT_EQ(DigitGroupingAboveValue, 9999);
  EXPECT_EQ(ColonSymbol, "");
  EXPECT_EQ(PercentSymbol, "pct");
  EXPECT_TRUE(IsSpaceless);
  EXPECT_EQ(WordSeparator, "\xE2\x80\x8B");
  // The file gives milliseconds and the setting is in seconds: 60 / 1000 = 0.06.
  EXPECT_FLOAT_EQ(SubtitleDurationPerChar, 0.06f);
  // 12345 is above 9999, so it is grouped. The expected text is split in two literals because a
  // hex escape takes every hex digit after it, and "345" would otherwise become part of the
  // escape.
  EXPECT_EQ(FormatInteger(12345),
            "12\xC2\xA0"
            "345");
  EXPECT_EQ(CloudFile("StartLanguage.str"), "English");  // not remembered
}

TEST_F(Languages, BadSettingValuesKeepTheirDefaults) {
  struct Case {
    const char* key;
    const char* value;
  } cases[] = {
      {"DecimalSymbol", "ab"},
      {"DigitGroupingSymbol", ""},
      {"DigitGroupingSymbol", ".,"},
      {"DigitGroupingAboveValue", "lots"},
      {"IsSpaceless", "no"},
      {"SubtitleDurationPerCharMS", "fast"},
      {"DigitGroupingAboveValue", "+-5"},
      {"SubtitleDurationPerCharMS", "+-90"},
  };
  std::vector<TXmlItem> settings;
  for (const Case& c : cases) {
    // The count of settings so far numbers the folders, "x0" to "x7", so every value has a
    // language of its own; they are found below as "X0" to "X7".
    AddLanguage(std::string("x") + std::to_string(settings.size()), {{c.key, c.value}});
    settings.push_back({c.key, c.value});
  }
  // The start falls to English, so each "X" language below is a real change. Selecting the
  // language already current would return false and end the test.
  AddLanguage("english");
  StartStorage();
  for (size_t i = 0; i < settings.size(); ++i) {
    SCOPED_TRACE(settings[i].Id + " = " + settings[i].Text);
    ASSERT_TRUE(SetCurrentLanguage("X" + std::to_string(i), false));
    // All settings are checked for each language, not just the one with the odd value, so a value
    // left over from the language before would show as well.
    EXPECT_EQ(DecimalSymbol, ".");
    EXPECT_EQ(DigitGroupingSymbol, ",");
    EXPECT_EQ(DigitGroupingAboveValue, 999);
    EXPECT_FALSE(IsSpaceless);
    EXPECT_EQ(WordSeparator, " ");
    EXPECT_FLOAT_EQ(SubtitleDurationPerChar, 0.17f);
  }
}

TEST_F(Languages, DisplayNameReadsTheSettingsOfAnyLanguage) {
  AddLanguage("english", {{"LanguageName", "English"}});
  AddLanguage("german", {{"LanguageName", "Deutsch"}});
  StartStorage({"-language", "english"});
  // German's settings file is read although English is the current language.
  EXPECT_EQ(GetLanguageDisplayName("German"), "Deutsch");
  EXPECT_EQ(GetLanguageDisplayName("Klingon"), "");
  EXPECT_EQ(LanguageName, "English");  // asking does not make it current
}

// The nested tags inside "ColonSymbol" stop the reading. "LanguageName" came before them and is
// kept, while "PercentSymbol" comes after and stays at its default, and the start itself still
// succeeds.
TEST_F(Languages, AMalformedSettingsFileKeepsWhatWasReadBeforeTheFault) {
  WriteProgramFile("Languages/english/LanguageSettings.xml",
                   "<language><setting id=\"LanguageName\">Early</setting>"
                   "<setting id=\"ColonSymbol\">: <b><i>x</i></b></setting>"
                   "<setting id=\"PercentSymbol\">never</setting>");
  StartStorage();
  EXPECT_EQ(LanguageName, "Early");
  EXPECT_EQ(PercentSymbol, "%");
}

}  // namespace
