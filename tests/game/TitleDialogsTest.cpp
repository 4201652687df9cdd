// The title's message, question, text entry, settings and about dialogs on the recording device,
// over a menu, a profiles and a languages form of the test title: the controls each builds and
// what each click and shortcut does; the text entry's flags and length; the settings panel's
// volumes down to the channels and the profiles file, its display mode, named profiles and
// language, and a language change under it; the about panel's title line; and the demo's texts
// of these dialogs in both languages.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/EngineGuiControls.h"
#include "engine/EnginePlayers.h"
#include "engine/EngineScript.h"
#include "engine/EngineStorage.h"
#include "engine/media/EngineAudio.h"
#include "engine/platform/EngineWindow.h"
#include "game/gui/GameGuiControls.h"
#include "game/gui/GameGuiDialogs.h"
#include "host/HostSystem.h"
#include "tests/support/GuiFixture.h"
#include "tools/ProfilesWriter.h"

using namespace testing_support;

namespace {

// Texts of the two test languages, keyed as the dialogs ask for them.
const std::vector<TXmlItem> EnglishGame = {
    {"GameTitle", "The Lantern Roads"}, {"ButtonOK", "OK"},
    {"ButtonClose", "Close"},           {"ButtonSettings", "Settings"},
    {"LabelLanguage", "Language"},      {"LabelUserProfiles", "Named profiles"},
    {"LabelDisplayMode", "Display"},    {"LabelVolumeEffects", "Effects"},
    {"LabelVolumeEnvironment", "Environment"}, {"LabelVolumeMusic", "Music"},
    {"LabelEnabled", "On"},             {"LabelDisabled", "Off"},
    {"LabelFullScreen", "Full screen"}, {"LabelWindowed", "Window"},
    {"LabelDefault", "Default"},        {"LabelVersion", "Version"},
    {"TextCredits", "Made by\nus"},     {"QueryLeave", "Leave?"},
    {"PromptName", "Your name"}};
const std::vector<TXmlItem> GermanGame = {
    {"GameTitle", "Die Laternenwege"}, {"ButtonOK", "OK"},
    {"ButtonClose", "Schliessen"},     {"ButtonSettings", "Einstellungen"},
    {"LabelLanguage", "Sprache"},      {"LabelUserProfiles", "Benannte Profile"},
    {"LabelDisplayMode", "Anzeige"},   {"LabelVolumeEffects", "Effekte"},
    {"LabelVolumeEnvironment", "Umgebung"}, {"LabelVolumeMusic", "Musik"},
    {"LabelEnabled", "An"},            {"LabelDisabled", "Aus"},
    {"LabelFullScreen", "Vollbild"},   {"LabelWindowed", "Fenster"},
    {"LabelDefault", "Standard"},      {"LabelVersion", "Version"},
    {"TextCredits", "Gemacht von\nuns"}, {"QueryLeave", "Gehen?"},
    {"PromptName", "Dein Name"}};
const std::vector<TXmlItem> EnglishCommon = {
    {"ButtonYes", "Yes"}, {"ButtonNo", "No"}, {"ButtonCancel", "Cancel"}, {"LabelOff", "off"}};
const std::vector<TXmlItem> GermanCommon = {
    {"ButtonYes", "Ja"}, {"ButtonNo", "Nein"}, {"ButtonCancel", "Abbrechen"}, {"LabelOff", "aus"}};

struct TAnswers {
  int32_t Accepts = 0;
  std::vector<std::string> Texts;
};

class TitleDialogs : public GuiTest {
 protected:
  TAnswers answers;

  // The program folder holds the named languages of the two above ("English", "German"); the
  // current one is the first, unless the store's language is given and chosen.
  void Start(const std::vector<std::string>& languages = {"English", "German"},
             const std::string& storeLanguage = "", const std::string& current = "English") {
    std::filesystem::remove_all(Program("Languages"));
    for (const std::string& language : languages) {
      const bool german = language == "German";
      AddLanguage(language, {{"LanguageName", german ? "Deutsch" : "English"},
                             {"PercentSymbol", german ? "v.H." : "%"}});
      AddTable("Languages/" + language, scriptGame, german ? GermanGame : EnglishGame);
      AddTable("Languages/" + language, scriptCommon, german ? GermanCommon : EnglishCommon);
    }
    store.Store().Language = storeLanguage;
    WriteLatinFont();
    WriteLatinFont("F2FontGame");
    StartGui();
    SetCurrentLanguage(current, false);
    LoadScript(scriptCommon, true);
    LoadScript(scriptGame, true);
    SetEffectsVolume(5);
    SetEnvironmentVolume(5);
    SetMusicVolume(5);
    InitializePlayers();
    RegisterDialog(CreateGuiForm<TGuiDialogMessageCustom>("MessageCustom", "Custom", "Custom",
                                                          0.3f, 0.3f));
    RegisterDialog(
        CreateGuiForm<TGuiDialogQueryCustom>("QueryCustom", "Custom", "Custom", 0.3f, 0.3f));
    RegisterDialog(CreateGuiForm<TGuiDialogInputLineCustom>("InputLineCustom", "Custom",
                                                            "Custom", 0.3f, 0.3f));
    RegisterDialog(
        CreateGuiForm<TGuiDialogSettings>("Settings", "Custom", "Custom", 0.3f, 0.3f));
    RegisterDialog(CreateGuiForm<TGuiDialogAbout>("About", "Custom", "Custom", 0.3f, 0.3f));
    for (const char* form : {"Menu", "Profiles", "Languages"}) AddTestForm(form);
    AddTestTransition("Fade");
    ShowForm("Menu");
    Step();
    Calls();
  }
  void TearDown() override {
    FinalizeGui();
    ResetPlayersState();
    GuiTest::TearDown();
  }

  // One frame as the program runs it, the profile taking over the levels after the GUI.
  void Step(const std::set<host::TKey>& keys = {}) {
    Frame(0.016f, keys);
    UpdatePlayers();
  }
  // Shows the dialog with answer methods that count, and runs frames until it takes input.
  TGuiDialog* Open(const std::string& name, const std::string& first = "",
                   const std::string& second = "", TGuiValue secondValue = 0) {
    TGuiDialog* dialog = FindGuiDialog(name);
    // A dialog still fading out of its last opening would drop the request.
    for (int32_t i = 0; i < 40 && dialog->Shown; ++i) Step();
    ShowDialogEx(
        name, first, second, 0, secondValue, [this] { answers.Accepts++; }, nullptr,
        [this](const std::string& text) { answers.Texts.push_back(text); }, nullptr);
    for (int32_t i = 0; i < 40 && !dialog->AcceptsInput; ++i) Step();
    EXPECT_TRUE(dialog->AcceptsInput) << name;
    return dialog;
  }
  // A click on the control as a person makes it: over, down, up.
  void Click(const TGuiControl* control) {
    ASSERT_NE(control, nullptr);
    MoveTo({control->X + control->Origin.X, control->Y + control->Origin.Y});
    Step();
    Press();
    Step();
    Release();
    Step();
    // Away again, so the next frames' hover does not depend on where the click was.
    MoveTo({790.0f, 440.0f});
    Step();
  }
  void Key(host::TKey key) {
    Step({key});
    Step();
  }
  void Type(const std::string& ascii) {
    for (char c : ascii) WindowProcedure({host::msgChar, static_cast<unsigned char>(c), 1, 0});
    Step();
  }
  // Back to an empty program folder and store, for the next case of a table.
  void Restart() {
    TearDown();
    store.Store().Files.clear();
    SetUp();
  }
  // Open and not on its way out.
  static bool IsOpen(const TGuiDialog* dialog) { return dialog->Shown && dialog->State < 2; }
  static std::vector<TGuiControl*> Controls(const TGuiForm* form) {
    std::vector<TGuiControl*> controls;
    for (TItem* item = form->Controls->GetFirst(); item; item = item->GetNext())
      controls.push_back(static_cast<TGuiControl*>(item));
    return controls;
  }
  // The control of that name, without making it the form's Current.
  static TGuiControl* Named(const TGuiForm* form, const std::string& name) {
    for (TGuiControl* control : Controls(form))
      if (control->Name == name) return control;
    ADD_FAILURE() << "no control " << name;
    return nullptr;
  }
  static TGuiDialogSettings* Settings() {
    return static_cast<TGuiDialogSettings*>(FindGuiDialog("Settings"));
  }
};

struct TExpectedControl {
  const char* Kind;
  const char* Name;
  TGuiRect Rect;  // in design units, as the pen gave it
  int32_t LayerOffset;
  const char* Texture;
  int32_t Segment;
  const char* Caption;  // the key, or the literal caption of a control without one
  int32_t TextFlags;
  bool Enabled;
  const char* Keys;  // "esc", "enter", "both" or ""
};

std::string KindOf(TGuiControl* c) {
  if (dynamic_cast<TGuiControlScreenCover*>(c)) return "cover";
  if (dynamic_cast<TGuiControlCanvas*>(c)) return "canvas";
  if (dynamic_cast<TGuiControlPicture*>(c)) return "picture";
  if (dynamic_cast<TGuiControlLabel*>(c)) return "label";
  if (dynamic_cast<TGuiControlLabelSuffix*>(c)) return "suffix";
  if (dynamic_cast<TGuiControlInput*>(c)) return "input";
  if (dynamic_cast<TGuiControlButtonCustom*>(c)) return "button";
  return "other";
}

// The whole list of the dialog's controls in creation order against the table. Every text of
// these dialogs is in the game font.
void ExpectControls(const TGuiDialog* dialog, const std::vector<TExpectedControl>& expected) {
  const std::vector<TGuiControl*> controls = [&] {
    std::vector<TGuiControl*> all;
    for (TItem* item = dialog->Controls->GetFirst(); item; item = item->GetNext())
      all.push_back(static_cast<TGuiControl*>(item));
    return all;
  }();
  ASSERT_EQ(controls.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    const TGuiControl* c = controls[i];
    const TExpectedControl& e = expected[i];
    SCOPED_TRACE(std::to_string(i) + " " + e.Kind + " " + e.Name);
    EXPECT_EQ(KindOf(controls[i]), e.Kind);
    EXPECT_EQ(c->Name, e.Name);
    EXPECT_EQ((TGuiRect{c->X + c->Origin.X, c->Y + c->Origin.Y, c->Width, c->Height}), e.Rect)
        << c->X + c->Origin.X << " " << c->Y + c->Origin.Y << " " << c->Width << " "
        << c->Height;
    EXPECT_EQ(c->Layer - dialog->Layer, e.LayerOffset);
    EXPECT_EQ(c->TextureName, e.Texture);
    EXPECT_EQ(c->Segment, e.Segment);
    EXPECT_EQ(c->CaptionKey.empty() ? c->Caption : c->CaptionKey, e.Caption);
    EXPECT_EQ(c->TextFlags, e.TextFlags);
    EXPECT_EQ(c->Enabled, e.Enabled);
    const bool esc = dialog->Shortcuts[0] == c, enter = dialog->Shortcuts[1] == c;
    EXPECT_EQ(esc && enter ? "both" : esc ? "esc" : enter ? "enter" : "", std::string(e.Keys));
    if (e.Kind != std::string("cover") && e.Kind != std::string("canvas") &&
        e.Kind != std::string("picture")) {
      EXPECT_EQ(c->Font, font30Game);
    }
  }
}

// The frame of the small panels: the cover, the canvas, the background and the border.
std::vector<TExpectedControl> SmallFrame(float y) {
  return {{"cover", "", {0, 0, 1600, 900}, -2000, "", 0, "", 0, false, ""},
          {"canvas", "", {0, y, 580, 280}, 0, "", 0, "", 0, false, ""},
          {"picture", "", {0, y, 544, 244}, -1000, "G2BackgroundForm", 1, "", 0, false, ""},
          {"picture", "", {0, y, 580, 280}, 1000, "G2Border580x280", 0, "", 0, false, ""}};
}

std::vector<TExpectedControl> Joined(std::vector<TExpectedControl> a,
                                     const std::vector<TExpectedControl>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// ---------------------------------------------------------------------------------------------
// Message, question and text entry

// The message and the question: the text wrapped over the panel's upper part, the buttons on
// its lower edge with their keys.
TEST_F(TitleDialogs, MessageAndQueryBuildTheirPanels) {
  Start();
  const TGuiDialog* message = Open("MessageCustom", "QueryLeave");
  ExpectControls(
      message,
      Joined(SmallFrame(0),
             {{"label", "", {0, -40, 500, 120}, 0, "", 0, "QueryLeave", 16, false, ""},
              {"button", "", {0, 70, 200, 60}, 0, "G2Button200x60", 0, "ButtonOK", 0, true,
               "both"}}));
  Key(host::keyEscape);
  const TGuiDialog* query = Open("QueryCustom", "QueryLeave");
  ExpectControls(
      query,
      Joined(SmallFrame(0),
             {{"label", "", {0, -40, 500, 120}, 0, "", 0, "QueryLeave", 16, false, ""},
              {"button", "Yes", {-110, 70, 200, 60}, 0, "G2Button200x60", 0, "ButtonYes", 0,
               true, "enter"},
              {"button", "", {110, 70, 200, 60}, 0, "G2Button200x60", 0, "ButtonNo", 0, true,
               "esc"}}));
  EXPECT_EQ(Named(query, "Yes")->Caption, "Yes");
}

// Every way out of the message accepts; of the question only "Yes" and Enter do.
TEST_F(TitleDialogs, MessageAndQueryAnswerByEachWay) {
  Start();
  struct Case {
    const char* Dialog;
    const char* Way;  // a control's name to click, or a key
    int32_t Accepts;
  };
  const Case cases[] = {
      {"MessageCustom", "click", 1}, {"MessageCustom", "esc", 1},
      {"MessageCustom", "enter", 1}, {"QueryCustom", "Yes", 1},
      {"QueryCustom", "No", 0},      {"QueryCustom", "enter", 1},
      {"QueryCustom", "esc", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Dialog) + " " + c.Way);
    answers = {};
    TGuiDialog* dialog = Open(c.Dialog, "QueryLeave");
    const std::string way = c.Way;
    if (way == "esc") {
      Key(host::keyEscape);
    } else if (way == "enter") {
      Key(host::keyReturn);
    } else {
      // The message's button and the question's "No" have no name: they are the last made.
      Click(way == "Yes" ? Named(dialog, "Yes") : Controls(dialog).back());
    }
    EXPECT_FALSE(IsOpen(dialog));
    EXPECT_EQ(answers.Accepts, c.Accepts);
  }
}

// The text entry over the screen's upper half: the prompt, the field and its buttons; flag 4
// leaves "Cancel" out and puts "OK" in the middle.
TEST_F(TitleDialogs, TextEntryBuildsItsPanelWithOrWithoutCancel) {
  Start();
  const std::vector<TExpectedControl> top =
      Joined(SmallFrame(-80),
             {{"label", "", {0, -155, 500, 30}, 0, "", 0, "PromptName", 8, false, ""},
              {"input", "", {0, -100, 300, 60}, 0, "", 0, "", 1, false, ""}});
  TGuiDialog* entry = Open("InputLineCustom", "PromptName", "", 0);
  ExpectControls(entry, Joined(top, {{"button", "OK", {-110, -10, 200, 60}, 0, "G2Button200x60",
                                      0, "ButtonOK", 0, true, "enter"},
                                     {"button", "Cancel", {110, -10, 200, 60}, 0,
                                      "G2Button200x60", 0, "ButtonCancel", 0, true, "esc"}}));
  Key(host::keyEscape);
  EXPECT_FALSE(IsOpen(entry));
  EXPECT_TRUE(answers.Texts.empty());

  entry = Open("InputLineCustom", "PromptName", "", TGuiDialogInputLineCustom::NoCancel);
  ExpectControls(entry, Joined(top, {{"button", "OK", {0, -10, 200, 60}, 0, "G2Button200x60", 0,
                                      "ButtonOK", 0, true, "enter"}}));
  Key(host::keyEscape);
  EXPECT_TRUE(IsOpen(entry));
  Key(host::keyReturn);
  EXPECT_FALSE(IsOpen(entry));
  EXPECT_EQ(answers.Texts, std::vector<std::string>{""});
}

// What the flags do to the entry and its answer: 2 keeps "OK" (and Enter) off while the text is
// blank, 8 passes what is typed through the name filter, and no text is longer than 20
// characters, typed or given.
TEST_F(TitleDialogs, TextEntryFlagsAndLength) {
  Start();
  struct Case {
    const char* Title;
    TGuiValue Flags;
    const char* Initial;
    const char* Typed;
    bool OkBefore;    // "OK" enabled before typing
    bool OkAfter;     // and after
    const char* Shown;  // in the field after typing
    const char* Answer;  // after Enter; "-" for none (still open)
  };
  const std::string twentyFive = "abcdefghijklmnopqrstuvwxy";
  const Case cases[] = {
      {"plain", 0, "", "Ann!", true, true, "Ann!", "Ann!"},
      {"blank answered", 0, "", "   ", true, true, "   ", ""},
      {"required blank", 2, "  ", " ", false, false, "   ", "-"},
      {"required typed", 2, "  ", "x", false, true, "  x", "x"},
      {"filtered", 8, "", "Ann!", true, true, "Ann", "Ann"},
      {"typed too long", 0, "", twentyFive.c_str(), true, true, "abcdefghijklmnopqrst",
       "abcdefghijklmnopqrst"},
      {"given too long", 0, twentyFive.c_str(), "", true, true, "abcdefghijklmnopqrst",
       "abcdefghijklmnopqrst"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Title);
    answers = {};
    TGuiDialog* entry = Open("InputLineCustom", "PromptName", c.Initial, c.Flags);
    EXPECT_EQ(Named(entry, "OK")->Enabled, c.OkBefore);
    Type(c.Typed);
    EXPECT_EQ(Named(entry, "OK")->Enabled, c.OkAfter);
    EXPECT_EQ(GetInputText(), c.Shown);
    EXPECT_EQ(Controls(entry)[5]->Caption, c.Shown);  // the field shows it
    Key(host::keyReturn);
    if (std::string(c.Answer) == "-") {
      EXPECT_TRUE(IsOpen(entry));
      EXPECT_TRUE(answers.Texts.empty());
      Key(host::keyEscape);
    } else {
      EXPECT_EQ(answers.Texts, std::vector<std::string>{c.Answer});
      EXPECT_EQ(answers.Accepts, 1);
    }
    EXPECT_FALSE(IsOpen(entry));
  }
}

// ---------------------------------------------------------------------------------------------
// Settings

std::vector<TExpectedControl> VolumeRow(const char* name, const char* key, float y, int32_t lit,
                                        bool down, bool up, std::vector<std::string>& names) {
  std::vector<TExpectedControl> row = {
      {"suffix", name, {0, y, 620, 30}, 0, "", 0, key, 0, false, ""}};
  names.push_back(std::string(name) + "Down");
  row.push_back({"button", names.back().c_str(), {-280, y + 45, 60, 60}, 0, "G2Button60x60", 0,
                 "\xEE\x80\x81", 0, down, ""});
  names.push_back(std::string(name) + "Up");
  row.push_back({"button", names.back().c_str(), {280, y + 45, 60, 60}, 0, "G2Button60x60", 0,
                 "\xEE\x80\x82", 0, up, ""});
  for (int32_t i = 1; i <= 10; ++i) {
    names.push_back("Dot" + std::string(name) + std::to_string(i));
    row.push_back({"picture", names.back().c_str(), {-216.0f + 48 * (i - 1), y + 45, 48, 48}, 0,
                   "G2Dots", i <= lit ? 1 : 0, "", 0, false, ""});
  }
  return row;
}

// The panel over a named single profile in full screen, with the levels 0, 5 and 10.
TEST_F(TitleDialogs, SettingsBuildsItsPanel) {
  Start();
  GetCurrentPlayer()->SetName("Tester");
  SetEffectsVolume(0);
  SetMusicVolume(10);
  const TGuiDialog* settings = Open("Settings");
  std::vector<std::string> names;
  names.reserve(40);  // the table keeps pointers to them
  std::vector<TExpectedControl> expected = {
      {"cover", "", {0, 0, 1600, 900}, -2000, "", 0, "", 0, false, ""},
      {"canvas", "", {0, 0, 700, 760}, 0, "", 0, "", 0, false, ""},
      {"picture", "", {0, 0, 664, 724}, -1000, "G2BackgroundForm", 4, "", 0, false, ""},
      {"picture", "", {0, 0, 700, 760}, 1000, "G2Border700x760", 0, "", 0, false, ""},
      {"label", "", {0, -320, 620, 30}, 0, "", 0, "ButtonSettings", 0, false, ""},
      {"label", "", {-160, -270, 300, 30}, 0, "", 0, "LabelLanguage", 0, false, ""},
      {"button", "Language", {-160, -215, 300, 60}, 0, "G2Button300x60", 0, "English", 0, true,
       ""},
      {"label", "", {160, -270, 300, 30}, 0, "", 0, "LabelUserProfiles", 0, false, ""},
      {"button", "UserProfiles", {160, -215, 300, 60}, 0, "G2Button300x60", 0, "LabelEnabled",
       0, true, ""},
      {"label", "", {0, -155, 300, 30}, 0, "", 0, "LabelDisplayMode", 0, false, ""},
      {"button", "DisplayMode", {0, -100, 300, 60}, 0, "G2Button300x60", 0, "LabelFullScreen",
       0, true, ""},
  };
  expected = Joined(expected, VolumeRow("Effects", "LabelVolumeEffects", -40, 0, false, true,
                                        names));
  expected = Joined(expected, VolumeRow("Environment", "LabelVolumeEnvironment", 70, 5, true,
                                        true, names));
  expected = Joined(expected, VolumeRow("Music", "LabelVolumeMusic", 180, 10, true, false,
                                        names));
  expected.push_back({"button", "Close", {0, 310, 200, 60}, 0, "G2Button200x60", 0,
                      "ButtonClose", 0, true, "both"});
  ExpectControls(settings, expected);
  EXPECT_EQ(Named(settings, "UserProfiles")->Caption, "On");
  EXPECT_EQ(Named(settings, "DisplayMode")->Caption, "Full screen");
}

// Each row's buttons step its channel's level, which the current profile takes over and the
// profiles file keeps; at 0 the row reads "off" with no dot lit and no way down, at 10 it reads
// 100 and the percent sign with every dot lit and no way up.
TEST_F(TitleDialogs, EachVolumeReachesItsChannelAndTheProfilesFile) {
  Start();
  GetCurrentPlayer()->SetName("Tester");
  TGuiDialog* settings = Open("Settings");
  struct Case {
    const char* Row;
    const char* Button;
    int32_t Clicks;
    int32_t Level;
    const char* Suffix;
    bool Down, Up;
  };
  const Case cases[] = {
      {"Effects", "EffectsDown", 5, 0, ": off", false, true},
      {"Effects", "EffectsUp", 1, 1, ": 10%", true, true},
      {"Environment", "EnvironmentUp", 5, 10, ": 100%", true, false},
      {"Music", "MusicDown", 2, 3, ": 30%", true, true},
      {"Music", "MusicUp", 7, 10, ": 100%", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Button);
    for (int32_t i = 0; i < c.Clicks; ++i) Click(Named(settings, c.Button));
    const std::string row = c.Row;
    const int32_t channel = row == "Effects" ? 0 : row == "Environment" ? 1 : 2;
    const int32_t levels[] = {GetEffectsVolume(), GetEnvironmentVolume(), GetMusicVolume()};
    EXPECT_EQ(levels[channel], c.Level);
    const TPlayer* player = GetCurrentPlayer();
    const int32_t kept[] = {player->EffectsVolume, player->EnvironmentVolume,
                            player->MusicVolume};
    EXPECT_EQ(kept[channel], c.Level);
    auto* label = static_cast<TGuiControlLabelSuffix*>(Named(settings, row));
    EXPECT_EQ(label->Caption + label->Suffix, c.Row + std::string(c.Suffix));
    EXPECT_EQ(Named(settings, row + "Down")->Enabled, c.Down);
    EXPECT_EQ(Named(settings, row + "Up")->Enabled, c.Up);
    for (int32_t i = 1; i <= 10; ++i)
      EXPECT_EQ(Named(settings, "Dot" + row + std::to_string(i))->Segment, i <= c.Level ? 1 : 0)
          << i;
  }
  // A disabled end button takes no click: the level stays in range.
  Click(Named(settings, "MusicUp"));
  EXPECT_EQ(GetMusicVolume(), 10);
  EXPECT_TRUE(IsOpen(settings));

  SavePlayers();
  TProfilesDescription expected;
  expected.Profiles = {{.Name = "Tester", .EffectsVolume = 1, .EnvironmentVolume = 10,
                        .MusicVolume = 10}};
  EXPECT_EQ(CloudFile("Save.dat"), WriteProfilesFile(expected));
}

// The display-mode button switches the window and tells the mode it shows; a switch made
// elsewhere (F11 in the frame, after the GUI) shows in the next frame.
TEST_F(TitleDialogs, DisplayModeSwitchesAndFollowsF11) {
  Start();
  TGuiDialogSettings* settings = static_cast<TGuiDialogSettings*>(Open("Settings"));
  ASSERT_TRUE(IsFullScreen());
  EXPECT_TRUE(settings->ShownFullScreen);
  window.Calls.clear();
  Click(Named(settings, "DisplayMode"));
  EXPECT_FALSE(IsFullScreen());
  ASSERT_FALSE(window.Calls.empty());
  EXPECT_EQ(window.Calls.back().rfind("Windowed", 0), 0u) << window.Calls.back();
  EXPECT_EQ(Named(settings, "DisplayMode")->CaptionKey, "LabelWindowed");
  EXPECT_EQ(Named(settings, "DisplayMode")->Caption, "Window");

  SetFullScreen(true);  // what F11 does after the frame's GUI step
  EXPECT_EQ(Named(settings, "DisplayMode")->CaptionKey, "LabelWindowed");
  Step();
  EXPECT_TRUE(settings->ShownFullScreen);
  EXPECT_EQ(Named(settings, "DisplayMode")->Caption, "Full screen");
  EXPECT_TRUE(IsOpen(settings));
}

// Named profiles: off (unnamed) may always be switched on, which goes to the profiles form to
// name one; on may be switched off only with a single profile, which drops the name, rebuilds
// the menu behind and keeps the panel open.
TEST_F(TitleDialogs, UserProfilesFollowsItsRuleAndSwitchesOff) {
  Start();
  struct Case {
    const char* Title;
    const char* Name;  // of the current profile
    bool Second;       // a second profile exists
    const char* Caption;
    bool Enabled;
  };
  const Case cases[] = {
      {"unnamed alone", "", false, "LabelDisabled", true},
      {"named alone", "Ada", false, "LabelEnabled", true},
      {"named of two", "Ada", true, "LabelEnabled", false},
      {"unnamed of two", "", true, "LabelDisabled", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Title);
    ResetPlayersState();
    store.Store().Files.clear();
    InitializePlayers();
    if (c.Second) {
      SelectOrCreatePlayer("Bo");
      SelectPlayer(1);
    }
    GetCurrentPlayer()->SetName(c.Name);
    const TGuiDialog* settings = Open("Settings");
    EXPECT_EQ(Named(settings, "UserProfiles")->CaptionKey, c.Caption);
    EXPECT_EQ(Named(settings, "UserProfiles")->Enabled, c.Enabled);
    Key(host::keyEscape);
    EXPECT_FALSE(IsOpen(settings));
    for (int32_t i = 0; i < 30; ++i) Step();
  }

  // Off: on to the profiles form, the panel closes.
  ResetPlayersState();
  store.Store().Files.clear();
  InitializePlayers();
  TGuiDialog* settings = Open("Settings");
  Calls();
  Click(Named(settings, "UserProfiles"));
  EXPECT_EQ(Named(settings, "UserProfiles")->CaptionKey, "LabelEnabled");
  EXPECT_FALSE(IsOpen(settings));
  for (int32_t i = 0; i < 10; ++i) Step();
  EXPECT_EQ(GetCurrentForm(), FindGuiForm("Profiles"));
  ShowForm("Menu");
  for (int32_t i = 0; i < 30; ++i) Step();

  // On, alone: off at once, the menu shown again under the open panel.
  GetCurrentPlayer()->SetName("Ada");
  settings = Open("Settings");
  Calls();
  Click(Named(settings, "UserProfiles"));
  EXPECT_EQ(GetCurrentPlayer()->Name, "");
  EXPECT_EQ(GetPlayerCount(), 1);
  EXPECT_EQ(Named(settings, "UserProfiles")->CaptionKey, "LabelDisabled");
  EXPECT_TRUE(IsOpen(settings));
  const std::vector<std::string> calls = Calls();
  const std::vector<std::string> menu = {"Menu.Close", "Menu.Open"};
  EXPECT_NE(std::search(calls.begin(), calls.end(), menu.begin(), menu.end()), calls.end())
      << ::testing::PrintToString(calls);
  EXPECT_EQ(GetCurrentForm(), FindGuiForm("Menu"));
}

// The language button names the language; the store's language is named as the default; with a
// single entry in the list there is nothing to choose. A click goes to the languages form.
TEST_F(TitleDialogs, LanguageButtonNamesTheLanguageAndLeadsToTheChoice) {
  struct Case {
    const char* Title;
    std::vector<std::string> Folders;
    const char* Store;
    const char* Current;
    const char* Caption;
    bool Enabled;
  };
  const Case cases[] = {
      {"two", {"English", "German"}, "", "German", "Deutsch", true},
      {"one", {"English"}, "", "English", "English", false},
      {"one and the store's", {"German"}, "german", "!", "Standard (Deutsch)", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Title);
    Start(c.Folders, c.Store, c.Current);
    ASSERT_EQ(GetCurrentLanguageName(), c.Current);
    TGuiDialog* settings = Open("Settings");
    EXPECT_EQ(Named(settings, "Language")->Caption, c.Caption);
    EXPECT_EQ(Named(settings, "Language")->Enabled, c.Enabled);
    if (c.Enabled) {
      Click(Named(settings, "Language"));
      EXPECT_FALSE(IsOpen(settings));
      for (int32_t i = 0; i < 10; ++i) Step();
      EXPECT_EQ(GetCurrentForm(), FindGuiForm("Languages"));
    }
    Restart();
  }
}

// Closing by its button, Escape and Enter; nothing else changes, not even by a late click.
TEST_F(TitleDialogs, SettingsClosesByButtonAndKeys) {
  Start();
  for (const char* way : {"click", "esc", "enter"}) {
    SCOPED_TRACE(way);
    TGuiDialog* settings = Open("Settings");
    if (std::string(way) == "click") Click(Named(settings, "Close"));
    if (std::string(way) == "esc") Key(host::keyEscape);
    if (std::string(way) == "enter") Key(host::keyReturn);
    EXPECT_FALSE(IsOpen(settings));
    // A click that reaches the panel on its way out (a shortcut of the same frame) does nothing.
    ASSERT_TRUE(settings->Shown);
    settings->Current = Named(settings, "EffectsUp");
    settings->Click();
    EXPECT_EQ(GetEffectsVolume(), 5);
    EXPECT_TRUE(IsFullScreen());
    for (int32_t i = 0; i < 30; ++i) Step();
  }
}

// A language change under the open panel, as the languages form makes it: every caption on
// screen is in the new language in the next frame, the keyed ones and those the panel makes
// from the language's name and symbols alike.
TEST_F(TitleDialogs, ALanguageChangeRefreshesEveryCaption) {
  Start();
  SetEffectsVolume(0);
  TGuiDialog* settings = Open("Settings");
  ASSERT_TRUE(SetCurrentLanguage("German", false));
  ReloadScripts();
  Step();
  for (TGuiControl* control : Controls(settings)) {
    if (control->CaptionKey.empty()) continue;
    SCOPED_TRACE(control->CaptionKey);
    std::string german;
    for (const auto& table : {GermanGame, GermanCommon})
      for (const TXmlItem& item : table)
        if (item.Id == control->CaptionKey) german = item.Text;
    EXPECT_EQ(control->Caption, german);
  }
  EXPECT_EQ(Named(settings, "Language")->Caption, "Deutsch");
  auto suffix = [&](const char* row) {
    return static_cast<TGuiControlLabelSuffix*>(Named(settings, row))->Suffix;
  };
  EXPECT_EQ(suffix("Effects"), ": aus");
  EXPECT_EQ(suffix("Music"), ": 50v.H.");
}

// ---------------------------------------------------------------------------------------------
// About

// The panel's lines, with the localised title only where it differs from the title's own
// name: the line stays empty for a language that writes it alike or has none, and keeps its
// place. The version comes from the program folder's file.
TEST_F(TitleDialogs, AboutShowsItsLinesAndTheLocalisedTitleWhereItDiffers) {
  struct Case {
    const char* Title;
    const char* GameTitle;  // nullptr: no such key
    const char* Key;
    const char* Shown;
  };
  const Case cases[] = {
      {"differs", "The Lantern Roads", "GameTitle", "The Lantern Roads"},
      {"alike", "Quillmoor", "", ""},
      {"missing", nullptr, "GameTitle", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Title);
    std::vector<TXmlItem> game = {{"ButtonClose", "Close"}, {"LabelVersion", "Version"},
                                  {"TextCredits", "Made by\nus"}};
    if (c.GameTitle != nullptr) game.push_back({"GameTitle", c.GameTitle});
    AddTable("Languages/English", scriptGame, game);
    WriteProgramFile("Version.str", "2.07");
    WriteLatinFont("F2FontGame");
    StartGui();
    LoadScript(scriptGame, true);
    RegisterDialog(CreateGuiForm<TGuiDialogAbout>("About", "Custom", "Custom", 0.3f, 0.3f));
    AddTestForm("Menu");
    ShowForm("Menu");
    Step();
    ASSERT_EQ(VersionMajor + "." + VersionMinor, "2.07");
    TGuiDialog* about = Open("About");
    ExpectControls(
        about,
        {{"cover", "", {0, 0, 1600, 900}, -2000, "", 0, "", 0, false, ""},
         {"canvas", "", {0, 0, 580, 660}, 0, "", 0, "", 0, false, ""},
         {"picture", "", {0, 0, 544, 624}, -1000, "G2BackgroundForm", 2, "", 0, false, ""},
         {"picture", "", {0, 0, 580, 660}, 1000, "G2Border580x660", 0, "", 0, false, ""},
         {"label", "", {0, -275, 500, 30}, 0, "", 0, "Quillmoor", 0, false, ""},
         {"label", "", {0, -245, 500, 30}, 0, "", 0, c.Key, 0, false, ""},
         {"suffix", "", {0, -210, 500, 30}, 0, "", 0, "LabelVersion", 0, false, ""},
         {"label", "", {0, -180, 500, 30}, 0, "", 0, "\xC2\xA9 2026 The Quillmoor makers", 0,
          false, ""},
         {"label", "", {0, 30, 500, 360}, 0, "", 0, "TextCredits", 2, false, ""},
         {"button", "", {0, 260, 200, 60}, 0, "G2Button200x60", 0, "ButtonClose", 0, true,
          "both"}});
    const std::vector<TGuiControl*> controls = Controls(about);
    EXPECT_EQ(controls[5]->Caption, c.Shown);
    auto* version = static_cast<TGuiControlLabelSuffix*>(controls[6]);
    EXPECT_EQ(version->Caption + version->Suffix, "Version 2.07");
    EXPECT_EQ(controls[8]->Caption, "Made by\nus");
    Click(controls.back());
    EXPECT_FALSE(IsOpen(about));
    Restart();
  }
}

// ---------------------------------------------------------------------------------------------
// Fading

// Every one of these dialogs darkens the screen behind to half while its panel fades in, and
// brightens it again while the panel fades out.
TEST_F(TitleDialogs, EachDialogFadesItsPanelAndHalfItsCover) {
  Start();
  for (const char* name :
       {"MessageCustom", "QueryCustom", "InputLineCustom", "Settings", "About"}) {
    SCOPED_TRACE(name);
    TGuiDialog* dialog = FindGuiDialog(name);
    for (int32_t i = 0; i < 40 && dialog->Shown; ++i) Step();
    ShowDialog(name, "QueryLeave", "", 0, 0);
    const auto expectFade = [&](const char* when) {
      SCOPED_TRACE(when);
      const std::vector<TGuiControl*> controls = Controls(dialog);
      ASSERT_GE(controls.size(), 2u);
      EXPECT_FLOAT_EQ(controls[0]->Alpha, 0.5f * dialog->Alpha);  // the cover
      EXPECT_FLOAT_EQ(controls[1]->Alpha, dialog->Alpha);         // the panel
    };
    for (int32_t i = 0; i < 6; ++i) Step();
    ASSERT_GT(dialog->Alpha, 0.0f);
    ASSERT_LT(dialog->Alpha, 1.0f);
    expectFade("fading in");
    for (int32_t i = 0; i < 40; ++i) Step();
    ASSERT_EQ(dialog->Alpha, 1.0f);
    expectFade("shown");
    CloseDialog(dialog);
    for (int32_t i = 0; i < 6; ++i) Step();
    ASSERT_TRUE(dialog->Shown);
    ASSERT_LT(dialog->Alpha, 1.0f);
    expectFade("fading out");
  }
}

// ---------------------------------------------------------------------------------------------
// The demo's texts

// Every key these dialogs show is in the demo's tables of both languages, in the table the
// dialogs read it from.
TEST(DemoTitleDialogs, EveryTextIsInBothLanguages) {
  const char* game[] = {"ButtonOK",         "ButtonClose",           "ButtonSettings",
                        "LabelLanguage",    "LabelUserProfiles",     "LabelDisplayMode",
                        "LabelVolumeEffects", "LabelVolumeEnvironment", "LabelVolumeMusic",
                        "LabelEnabled",     "LabelDisabled",         "LabelFullScreen",
                        "LabelWindowed",    "LabelDefault",          "LabelVersion",
                        "TextCredits",      "GameTitle"};
  const char* common[] = {"ButtonYes", "ButtonNo", "ButtonCancel", "LabelOff"};
  for (const char* language : {"english", "german"}) {
    SCOPED_TRACE(language);
    const std::string folder = std::string(QM_DEMO_FOLDER) + "Languages/" + language + "/";
    std::string gameTable, commonTable;
    ASSERT_TRUE(host::ReadWholeFile(folder + "ScriptGame.xml", gameTable));
    ASSERT_TRUE(host::ReadWholeFile(folder + "ScriptCommon.xml", commonTable));
    for (const char* key : game)
      EXPECT_NE(gameTable.find("id=\"" + std::string(key) + "\""), std::string::npos) << key;
    for (const char* key : common)
      EXPECT_NE(commonTable.find("id=\"" + std::string(key) + "\""), std::string::npos) << key;
  }
}

}  // namespace
