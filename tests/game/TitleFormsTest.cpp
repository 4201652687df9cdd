// The title's own forms on the recording device, started as the program starts them (every
// registration of the binding, the demo folder's texts and art): the splash pictures, the menu,
// the profiles and the languages. Each form's table lists the controls it builds and what each
// click and shortcut leads to; clicks and keys go through the scripted window queue.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "engine/EngineGui.h"
#include "engine/EngineGuiControls.h"
#include "engine/EnginePlayers.h"
#include "engine/EngineScript.h"
#include "engine/EngineStorage.h"
#include "engine/media/EngineAudio.h"
#include "engine/media/EngineEffects.h"
#include "engine/media/EngineTexts.h"
#include "engine/media/EngineVideo.h"
#include "engine/platform/Application.h"
#include "engine/platform/EngineWindow.h"
#include "game/GameScenario.h"
#include "game/GameState.h"
#include "game/gui/GameGuiControlMap.h"
#include "game/gui/GameGuiControls.h"
#include "game/gui/GameGuiFormLanguages.h"
#include "game/gui/GameGuiFormMenu.h"
#include "game/gui/GameGuiFormProfiles.h"
#include "game/gui/GameGuiFormSplash.h"
#include "tests/support/GuiFixture.h"
#include "tools/ImageWriters.h"
#include "tools/ProfilesWriter.h"
#include "tools/ScenarioWriter.h"
#include "tools/TextureWriters.h"

using namespace testing_support;

namespace {

class TitleForms : public GuiTest {
 protected:
  // The binding's start on the demo folder (or on the test's own program folder): every
  // cursor, dialog, transition and form registered, nothing shown yet.
  void StartTitle(bool demo = true, const std::vector<std::string>& arguments = {}) {
    if (demo) system.ExecutablePath = std::string(QM_DEMO_FOLDER) + "quillmoor";
    StartGui(arguments);
    InitializeAudio();
    InitializeEffects();
    InitializeGame();
    InitializePlayers();
    InitializeGameGui();
  }
  // The data loaded as the start loads them, then the form shown and given input.
  void Show(const std::string& name) {
    PreloadResources();
    ShowForm(name);
    Frame();
    ASSERT_EQ(GetInputForm(), FindGuiForm(name));
  }
  void TearDown() override {
    FinalizeGui();
    FinalizePlayers();
    FinalizeGame();
    FinalizeEffects();
    FinalizeAudio();
    GuiTest::TearDown();
  }

  // A click on the input form's control as a person makes it: over, down, up.
  void Click(const std::string& name) {
    TGuiForm* form = GetInputForm();
    ASSERT_NE(form, nullptr);
    TGuiControl* control = form->FindControl(name);
    ASSERT_NE(control, nullptr) << name;
    ClickControl(*control);
  }
  void Key(host::TKey key) {
    Frame(0.016f, {key});
    Frame();
  }
  // Typed as the window hands characters on: one message per character, its UTF-8 bytes.
  void Type(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
      size_t end = i + 1;
      while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
      uint32_t packed = 0;
      for (size_t k = i; k < end; ++k)
        packed |= static_cast<uint32_t>(static_cast<unsigned char>(text[k])) << (8 * (k - i));
      WindowProcedure(
          {host::msgChar, static_cast<int32_t>(packed), static_cast<int32_t>(end - i), 0});
      i = end;
    }
    Frame();
  }
  // Frames until nothing fades any more: no transition, no dialog coming or going.
  void Settle() {
    for (int32_t i = 0; i < 400; ++i) {
      bool moving = GetCurrentTransition() != nullptr;
      for (int32_t level = 1; level <= DialogLevelCount; ++level)
        if (TGuiDialog* dialog = GetDialogLevel(level)) moving |= dialog->State != 1;
      if (!moving) return;
      Frame(0.05f);
    }
    FAIL() << "still fading";
  }
  // The dialog on top answered once it is open, as a person answers it: accepted, or with a
  // text; then closed.
  void Accept() {
    Settle();
    ASSERT_NE(GetDialogLevel(1), nullptr);
    GetDialogLevel(1)->Answer();
    Dismiss();
  }
  void Enter(const std::string& text) {
    Settle();
    ASSERT_NE(GetDialogLevel(1), nullptr);
    GetDialogLevel(1)->AnswerText(text);
    Dismiss();
  }
  // Closes the dialog on top and waits until the form below has input again.
  void Dismiss() {
    if (TGuiDialog* dialog = GetDialogLevel(1)) CloseDialog(dialog);
    Settle();
  }

  // What a click led to: the dialog opened with its text and value, or the form the
  // transition brings in, or nothing.
  static std::string Outcome() {
    if (TGuiDialog* dialog = GetDialogLevel(1))
      return "dialog " + dialog->Name + " " + dialog->FirstText +
             (dialog->SecondText.empty() ? "" : " \"" + dialog->SecondText + "\"") +
             (dialog->SecondValue != 0 ? " " + std::to_string(dialog->SecondValue) : "");
    if (TGuiTransition* transition = GetCurrentTransition())
      return "form " + (GetNextForm() ? GetNextForm()->Name : std::string("-")) + " by " +
             transition->Name;
    return "nothing";
  }

  // One line per control of the form, in creation order.
  static std::vector<std::string> Describe(TGuiForm* form) {
    std::vector<std::string> lines;
    for (TItem* item = form->Controls->GetFirst(); item; item = item->GetNext())
      lines.push_back(Describe(static_cast<TGuiControl*>(item)));
    return lines;
  }
  static std::string Describe(TGuiControl* c) {
    const char* kind = dynamic_cast<TGuiControlMap*>(c)                ? "Map"
                       : dynamic_cast<TGuiControlButtonCustom*>(c)     ? "Button"
                       : dynamic_cast<TGuiControlButtonLink*>(c)       ? "Link"
                       : dynamic_cast<TGuiControlRecommendedArrow*>(c) ? "Arrow"
                       : dynamic_cast<TGuiControlPicture*>(c)          ? "Picture"
                       : dynamic_cast<TGuiControlPlate*>(c)            ? "Plate"
                       : dynamic_cast<TGuiControlBorder*>(c)           ? "Border"
                       : dynamic_cast<TGuiControlEffect*>(c)           ? "Effect"
                       : dynamic_cast<TGuiControlLabel*>(c)            ? "Label"
                                                                       : "?";
    char rect[96];
    std::snprintf(rect, sizeof rect, " %d (%g, %g; %g x %g)", c->Layer - c->Form->Layer, c->X, c->Y,
                  c->Width, c->Height);
    std::string line = kind + (c->Name.empty() ? "" : " " + c->Name) + rect;
    // Buttons and plates choose their own pictures.
    const bool ownPicture = std::string(kind) == "Button" || std::string(kind) == "Plate";
    // The arrow places itself beside the recommended control.
    if (std::string(kind) == "Arrow") return "Arrow " + std::to_string(c->Layer - c->Form->Layer);
    for (const std::string& part :
         {ownPicture ? "" : c->TextureName, c->OverlayName, c->EffectName})
      if (!part.empty()) line += " " + part;
    if (!c->CaptionKey.empty())
      line += " key " + c->CaptionKey;
    else if (!c->Caption.empty())
      line += " \"" + c->Caption + "\"";
    if (!c->HintKey.empty()) line += " hint " + c->HintKey;
    if ((std::string(kind) == "Label" || std::string(kind) == "Link") && c->Font == font30Game)
      line += " game font";
    if (c->TextFlags != 0) line += " flags " + std::to_string(c->TextFlags);
    if (std::string(kind) == "Plate") {
      auto byte = [](float v) { return static_cast<int>(v * 255.0f + 0.5f); };
      char tint[48];
      std::snprintf(tint, sizeof tint, " rgb(%d, %d, %d) %g", byte(c->Color.R), byte(c->Color.G),
                    byte(c->Color.B), c->Alpha);
      line += tint;
    }
    if (!c->Group.empty()) line += " group " + c->Group;
    if (c->Checked) line += " checked";
    if (!c->Visible) line += " hidden";
    return line;
  }

  static float Width(const std::string& text) {
    return MeasureText(text, nullptr, font30Game, 0.0f).X;
  }
  static std::string Format(const char* pattern, float value) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
  }
  static void SetEvents(bool events) {
    TCustomPlayerState* state = GetCurrentGameState();
    state->Clear();
    if (events) state->AddEvent(TEvent::CreateForRegion(ekTravel, GetMenuRegion()));
  }
};

// ---------------------------------------------------------------------------------------------
// Menu

TEST_F(TitleForms, MenuBuildsItsControlsAndEachClickAndShortcutLeadsOn) {
  StartTitle();
  GetCurrentPlayer()->SetName("Ada");
  Show("Menu");
  TGuiForm* menu = FindGuiForm("Menu");
  const float welcome = Width("Welcome, Ada");
  const float link = Width("Not you? Choose your profile");
  const std::string plate = Format("%g", 50.0f + std::max(welcome, link));
  EXPECT_EQ(Describe(menu),
            std::vector<std::string>({
                "Map -100 (0, 0; 1560 x 860)",
                "Picture 990 (0, 0; 1600 x 900) G2Border1600x900",
                "Plate 40 (0, -355; " + plate + " x 90) rgb(40, 32, 18) 0.66",
                "Border 50 (0, -355; " + plate + " x 90) G2Square28Border",
                "Label 100 (0, -370; " + Format("%g", welcome + 7.5f) + " x 30) \"Welcome, Ada\" game font",
                "Link Profiles 100 (0, -340; " + Format("%g", link + 7.5f) +
                    " x 30) key LabelWrongProfile game font",
                "Picture 0 (0, -150; 520 x 450) G2LogoBack G2LogoLabel",
                "Effect -20 (0, -120; 520 x 450) G2LogoShine",
                "Button Play 0 (0, 130; 200 x 60) key ButtonPlay",
                "Button NewGame 0 (0, 210; 200 x 60) key ButtonNewGame",
                "Button Settings 0 (0, 290; 200 x 60) key ButtonSettings",
                "Button Quit 0 (0, 370; 200 x 60) key ButtonQuit",
                "Button Achievements 0 (-150, 290; 60 x 60) \"\xEE\x80\x84\" hint HintAchievements",
                "Button About 0 (150, 290; 60 x 60) \"\xEE\x80\x85\" hint HintAbout",
                "Arrow 1000",
            }));
  auto* map = static_cast<TGuiControlMap*>(menu->Controls->GetFirst());
  EXPECT_EQ(map->Region, GetMenuRegion());
  EXPECT_EQ(menu->Recommended, menu->FindControl("Play"));
  EXPECT_EQ(GetMusic(), "J9OnAlertFull");
  // The label is drawn over the logo's back.
  for (TItem* item = menu->Controls->GetFirst(); item; item = item->GetNext()) {
    if (static_cast<TGuiControl*>(item)->TextureName == "G2LogoBack") {
      EXPECT_EQ(static_cast<TGuiControl*>(item)->Shading, shadingBlend1);
    }
  }

  const struct {
    const char* Control;  // "Esc": the key
    bool Events;
    const char* Outcome;
  } rows[] = {
      {"Play", true, "form Play by Fade"},
      {"Play", false, "form Play by FadeBeginning"},
      {"NewGame", true, "dialog QueryCustom QueryNewGame"},
      {"NewGame", false, "form Play by FadeBeginning"},
      {"Settings", true, "dialog Settings "},
      {"Quit", true, "dialog QueryCustom QueryQuitGame"},
      {"Esc", true, "dialog QueryCustom QueryQuitGame"},
      {"Profiles", true, "form Profiles by Fade"},
      {"Achievements", true, "dialog Achievements "},
      {"About", true, "dialog About "},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.Control) + (row.Events ? " with events" : " without"));
    Settle();
    CloseAllDialogs();
    ShowForm("Menu");
    Frame();
    SetEvents(row.Events);
    if (std::string(row.Control) == "Esc")
      Key(host::keyEscape);
    else
      Click(row.Control);
    EXPECT_EQ(Outcome(), row.Outcome);
  }
}

// The two questions' answers: a new game is erased only once the screen is covered; quitting
// ends the application.
TEST_F(TitleForms, MenuAnswersStartANewGameUnderTheCoverAndQuit) {
  StartTitle();
  Show("Menu");
  SetEvents(true);
  Click("NewGame");
  TGuiDialog* query = GetDialogLevel(1);
  ASSERT_NE(query, nullptr);
  ASSERT_TRUE(query->OnAccept);
  query->Answer();
  CloseDialog(query);
  ASSERT_NE(GetCurrentTransition(), nullptr);
  EXPECT_EQ(GetCurrentTransition()->Name, "FadeBeginning");
  EXPECT_EQ(GetNextForm(), FindGuiForm("Play"));
  EXPECT_TRUE(GetCurrentGameState()->HasEvents());  // not yet covered
  for (int32_t i = 0; i < 100 && GetCurrentForm() != FindGuiForm("Play"); ++i) {
    EXPECT_TRUE(GetCurrentGameState()->HasEvents());
    Frame(0.05f);
  }
  EXPECT_EQ(GetCurrentForm(), FindGuiForm("Play"));

  Settle();
  CloseAllDialogs();
  ShowForm("Menu");
  Frame();
  Click("Quit");
  ASSERT_NE(GetDialogLevel(1), nullptr);
  EXPECT_FALSE(IsApplicationTerminated());
  GetDialogLevel(1)->Answer();
  EXPECT_TRUE(IsApplicationTerminated());
}

// Without a name there is no greeting; with "-debug" the menu says so.
TEST_F(TitleForms, MenuGreetsOnlyANamedPlayerAndMarksTheDebugBuild) {
  StartTitle(true, {"-debug"});
  Show("Menu");
  std::vector<std::string> lines = Describe(FindGuiForm("Menu"));
  EXPECT_EQ(FindGuiForm("Menu")->FindControl("Profiles"), nullptr);
  const std::string debug = Format("%g", Width(" DEBUG ") + 10.0f);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Plate 50 (0, 5; " + debug + " x 40) rgb(24, 32, 18) 0.66"), 1);
  EXPECT_EQ(
      std::count(lines.begin(), lines.end(), "Label 100 (0, 5; " + debug + " x 40) \" DEBUG \" game font"),
      1);
  EXPECT_EQ(lines.size(), 13u);  // map, frame, logo, shine, the two debug ones, six buttons, arrow
}

// A scenario without a menu region: the menu stands on its own, without a map.
TEST_F(TitleForms, MenuWithoutAMenuRegionHasNoMap) {
  AddLanguage("english");
  WriteLatinFont();
  WriteLatinFont("F2FontGame");
  WriteProgramFile("Ordinary/" + std::string(ScenarioFileName) + ".dat",
                   WriteScenario(TScenarioWorld{}));
  StartTitle(false);
  Show("Menu");
  ASSERT_EQ(GetMenuRegion(), nullptr);
  std::vector<std::string> lines = Describe(FindGuiForm("Menu"));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "Picture 990 (0, 0; 1600 x 900) G2Border1600x900");
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& line) { return line.rfind("Map", 0) == 0; }),
            0);
}

// ---------------------------------------------------------------------------------------------
// Profiles

// A first start's unnamed profile is named at once, with no way out; a second profile whose name
// differs only in letter case is refused and asked again; a name of non-ASCII letters is taken
// as typed. The profiles file then holds both, field by field.
TEST_F(TitleForms, ProfilesNameTheFirstThenCreateChooseAndSave) {
  StartTitle();
  Show("Profiles");
  TGuiForm* form = FindGuiForm("Profiles");
  EXPECT_EQ(Describe(form), std::vector<std::string>({
                                "Picture -1000 (0, 0; 1564 x 864) G2BackgroundForm",
                                "Picture 990 (0, 0; 1600 x 900) G2Border1600x900",
                                "Label 0 (0, -390; 1520 x 30) key LabelProfiles game font",
                                "Label 0 (0, -280; 640 x 150) key TextProfiles game font flags 18",
                                "Label 0 (0, -170; 640 x 30) key LabelChooseProfile game font",
                                "Button 1 0 (0, -105; 300 x 60) group Players checked",
                                "Button 2 0 (0, -25; 300 x 60) group Players hidden",
                                "Button 3 0 (0, 55; 300 x 60) group Players hidden",
                                "Button 4 0 (0, 135; 300 x 60) group Players hidden",
                                "Button 5 0 (0, 215; 300 x 60) group Players hidden",
                                "Button 6 0 (0, 295; 300 x 60) group Players hidden",
                                "Button New 0 (-220, 380; 200 x 60) key ButtonNew",
                                "Button Delete 0 (0, 380; 200 x 60) key ButtonDelete",
                                "Button OK 0 (220, 380; 200 x 60) key ButtonOK",
                                "Arrow 1000",
                            }));
  EXPECT_EQ(form->FindControl("4")->TextFlags, 0);
  EXPECT_EQ(form->FindControl("OK"), form->Shortcuts[0]);
  EXPECT_EQ(form->FindControl("OK"), form->Shortcuts[1]);
  EXPECT_EQ(form->Recommended, form->FindControl("New"));

  // Asked at once, pre-filled, a name required, no Cancel, the typed text cleaned.
  EXPECT_EQ(Outcome(), "dialog InputLineCustom InputName \"Traveller\" 14");
  Enter("Ada");
  EXPECT_EQ(Outcome(), "nothing");
  EXPECT_EQ(Describe(form->FindControl("1")),
            "Button 1 0 (0, -105; 300 x 60) \"Ada\" group Players checked");
  EXPECT_EQ(form->Recommended, form->FindControl("OK"));

  // The dialogs here are answered as a person answers them: the name typed into the open
  // entry, then Enter; the message taken with Enter.
  const struct {
    const char* Action;  // a control to click, or "=text" typed into the open name dialog,
                         // or "+" the message acknowledged
    const char* Outcome;
  } steps[] = {
      {"New", "dialog InputLineCustom InputName 8"},
      {"=", "nothing"},  // an empty name does nothing
      {"New", "dialog InputLineCustom InputName 8"},
      {"=aDA", "dialog MessageCustom MessageProfileAlreadyExists"},
      {"+", "dialog InputLineCustom InputName 8"},
      {"=Björn Ødegård!", "nothing"},  // the name filter drops the "!"
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.Action);
    const std::string action = step.Action;
    if (action[0] == '=' || action == "+") {
      Settle();
      ASSERT_NE(GetDialogLevel(1), nullptr);
      Type(action.substr(1));
      Key(host::keyReturn);
      Settle();
    } else {
      Click(action);
    }
    EXPECT_EQ(Outcome(), step.Outcome);
  }
  EXPECT_EQ(GetPlayerCount(), 2);
  EXPECT_EQ(GetCurrentPlayer()->Name, "Björn Ødegård");
  EXPECT_EQ(Describe(form->FindControl("2")),
            "Button 2 0 (0, -25; 300 x 60) \"Björn Ødegård\" group Players checked");
  EXPECT_FALSE(form->FindControl("1")->Checked);

  // Choosing the first again; OK then goes back without a replay, as it is the opening one.
  Click("1");
  EXPECT_EQ(GetCurrentPlayer()->Name, "Ada");
  EXPECT_TRUE(form->FindControl("1")->Checked);
  EXPECT_EQ(form->Recommended, form->FindControl("OK"));
  Key(host::keyReturn);
  EXPECT_EQ(Outcome(), "form Menu by Fade");

  SavePlayers();
  TProfilesDescription expected;
  expected.Profiles = {{.Name = "Ada"}, {.Name = "Björn Ødegård"}};
  expected.CurrentIndex = 1;
  EXPECT_EQ(CloudFile("Save.dat"), WriteProfilesFile(expected));
}

// The only profile cannot be deleted.
TEST_F(TitleForms, ProfilesKeepTheOnlyOne) {
  TProfilesDescription file;
  file.Profiles = {{.Name = "Solo"}};
  store.Store().Files["Save.dat"] = WriteProfilesFile(file);
  StartTitle();
  Show("Profiles");
  EXPECT_EQ(Outcome(), "nothing");
  Click("Delete");
  EXPECT_EQ(Outcome(), "dialog MessageCustom MessageCantDeleteProfile");
  Accept();
  EXPECT_EQ(GetPlayerCount(), 1);
}

// Six are the most; deleting the profile of the opening makes OK replay the one that becomes
// current, once the screen is covered.
TEST_F(TitleForms, ProfilesRefuseTheSeventhAndReplayAfterADeletion) {
  TProfilesDescription file;
  file.Profiles = {{.Name = "One", .Events = {{ekButtonEnabled, 0, 0, 0, 3}}},
                   {.Name = "Two"},
                   {.Name = "Three"},
                   {.Name = "Four"},
                   {.Name = "Five"},
                   {.Name = "Six"}};
  file.CurrentIndex = 3;
  store.Store().Files["Save.dat"] = WriteProfilesFile(file);
  StartTitle();
  Show("Profiles");
  TGuiForm* form = FindGuiForm("Profiles");
  EXPECT_EQ(form->Recommended, nullptr);
  EXPECT_TRUE(form->FindControl("3")->Checked);
  EXPECT_EQ(form->FindControl("6")->Caption, "Six");
  Click("New");
  EXPECT_EQ(Outcome(), "dialog MessageCustom MessageTooManyProfiles");
  Accept();

  Click("Delete");
  EXPECT_EQ(Outcome(), "dialog QueryCustom QueryDeleteProfile");
  Accept();
  EXPECT_EQ(GetPlayerCount(), 5);
  EXPECT_EQ(GetCurrentPlayer()->Name, "One");
  EXPECT_TRUE(form->FindControl("1")->Checked);
  EXPECT_FALSE(form->FindControl("6")->Visible);
  EXPECT_EQ(form->FindControl("3")->Caption, "Four");
  EXPECT_EQ(form->Recommended, nullptr);

  EXPECT_FALSE(IsPlayButtonEnabled(3));  // the deleted profile's game is still in play
  Click("OK");
  EXPECT_EQ(Outcome(), "form Menu by Fade");
  Settle();
  EXPECT_EQ(GetCurrentForm(), FindGuiForm("Menu"));
  EXPECT_TRUE(IsPlayButtonEnabled(3));  // the first profile's log was replayed
}

// ---------------------------------------------------------------------------------------------
// Languages

// Nine languages fill a column of eight and one beside it, the grid centred; the language the
// start fell back to is checked.
TEST_F(TitleForms, LanguagesGridOfNineHasTwoColumns) {
  // English comes with the fixture's program folder.
  const char* names[] = {"arabic",  "bengali", "czech",  "danish", "English",
                         "finnish", "greek",   "hebrew", "irish"};
  for (const char* name : names)
    AddLanguage(name, {{"LanguageName", std::string("Name of ") + name}});
  WriteLatinFont();
  WriteLatinFont("F2FontGame");
  StartTitle(false);
  EXPECT_TRUE(IsLanguageChoiceNeeded());
  Show("Languages");
  std::vector<std::string> lines = Describe(FindGuiForm("Languages"));
  const std::vector<std::string> expected = {
      "Picture -1000 (0, 0; 1564 x 864) G2BackgroundForm",
      "Picture 990 (0, 0; 1600 x 900) G2Border1600x900",
      "Label 0 (0, -390; 1520 x 30) key ButtonLanguage game font",
      "Button Arabic 0 (-160, -310; 300 x 60) \"Name of arabic\" group Language",
      "Button Bengali 0 (-160, -230; 300 x 60) \"Name of bengali\" group Language",
      "Button Czech 0 (-160, -150; 300 x 60) \"Name of czech\" group Language",
      "Button Danish 0 (-160, -70; 300 x 60) \"Name of danish\" group Language",
      "Button English 0 (-160, 10; 300 x 60) \"Name of English\" group Language checked",
      "Button Finnish 0 (-160, 90; 300 x 60) \"Name of finnish\" group Language",
      "Button Greek 0 (-160, 170; 300 x 60) \"Name of greek\" group Language",
      "Button Hebrew 0 (-160, 250; 300 x 60) \"Name of hebrew\" group Language",
      "Button Irish 0 (160, -310; 300 x 60) \"Name of irish\" group Language",
      "Button OK 0 (0, 380; 200 x 60) key ButtonOK",
  };
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(FindGuiForm("Languages")->Shortcuts[1], FindGuiForm("Languages")->FindControl("OK"));
}

// A choice applies at once and re-labels the screen, the store language's button included;
// OK keeps it as the start language and goes on to the menu.
TEST_F(TitleForms, LanguagesChoiceAppliesAtOnceAndOkRemembersIt) {
  store.Store().Language = "english";
  StartTitle();
  Show("Languages");
  TGuiForm* form = FindGuiForm("Languages");
  auto captions = [form] {
    std::string text;
    for (const char* name : {"!", "English", "German", "OK", ""})
      if (TGuiControl* c = form->FindControl(name)) text += c->Caption + "|";
    return text;
  };
  EXPECT_EQ(captions(), "Default (English)|English|Deutsch|OK|Language|");
  EXPECT_TRUE(form->FindControl("!")->Checked);
  EXPECT_EQ(CloudFile("StartLanguage.str"), "!");

  Click("German");
  EXPECT_EQ(GetCurrentLanguageName(), "German");
  EXPECT_TRUE(form->FindControl("German")->Checked);
  EXPECT_EQ(captions(), "Standard (English)|English|Deutsch|OK|Sprache|");
  EXPECT_EQ(CloudFile("StartLanguage.str"), "!");  // not yet remembered

  Click("OK");
  EXPECT_EQ(Outcome(), "form Menu by Fade");
  EXPECT_EQ(CloudFile("StartLanguage.str"), "German");
  EXPECT_FALSE(IsLanguageChoiceNeeded());
}

// ---------------------------------------------------------------------------------------------
// Splash

// The demo's two branding pictures in name order: the first waits out its two seconds, a
// click skips the second; the data load when the splash first has input, after the first
// cover; each picture leaves memory with its showing. A first start then chooses a language.
TEST_F(TitleForms, SplashShowsThePicturesInOrderAndLoadsTheDataOnFirstInput) {
  StartTitle();
  auto* splash = static_cast<TGuiFormSplash*>(FindGuiForm("Splash"));
  ASSERT_TRUE(HasSplashPictures);
  EXPECT_EQ(splash->PictureName(1), "B1Studio");
  EXPECT_EQ(splash->PictureName(2), "B2Engine");
  EXPECT_EQ(splash->PictureName(3), "");

  ::StartGui();
  EXPECT_EQ(Outcome(), "form Splash by Splash");
  EXPECT_TRUE(IsLanguageChoiceNeeded());
  // A click while the first cover lifts skips nothing: the form is shown but has no input yet.
  while (GetCurrentForm() != splash && GetCurrentTransition() != nullptr) Frame(0.05f);
  ASSERT_EQ(GetCurrentForm(), splash);
  ASSERT_NE(GetCurrentTransition(), nullptr);
  ASSERT_NE(GetInputForm(), splash);
  MoveTo({0.0f, 0.0f});
  Press();
  Frame(0.05f);
  Release();
  Frame(0.05f);
  EXPECT_EQ(splash->PictureIndex, 1);
  while (GetInputForm() != splash && GetCurrentTransition() != nullptr) {
    EXPECT_FALSE(IsScenarioLoaded());
    Frame(0.05f);
  }
  Frame();
  EXPECT_TRUE(IsScenarioLoaded());
  ASSERT_NE(splash->SplashSprite, nullptr);
  EXPECT_EQ(splash->SplashSprite->GetTexture(0)->Name, "B1Studio");
  EXPECT_EQ(std::vector<float>({splash->SplashSprite->Width, splash->SplashSprite->Height}),
            std::vector<float>({1600.0f, 900.0f}));

  // The picture's texture on the device: it must go at the Close itself, not wait for the
  // end of the video (the sprite lets go of it before the texture is released).
  auto deviceTexture = [splash] {
    return splash->SplashSprite->GetTexture(0)->DeviceTexture;
  };
  const host::TGpuTexture first = deviceTexture();
  ASSERT_EQ(gpu.Textures.count(first), 1u);

  // Two seconds, then the same form again on the next picture.
  Frame(1.9f);
  EXPECT_EQ(Outcome(), "nothing");
  Frame(0.2f);
  EXPECT_EQ(Outcome(), "form Splash by Splash");
  Settle();
  Frame();
  ASSERT_EQ(GetInputForm(), splash);
  EXPECT_EQ(splash->SplashSprite->GetTexture(0)->Name, "B2Engine");
  EXPECT_EQ(GetTextures().Find("B1Studio"), nullptr);
  EXPECT_EQ(gpu.Textures.count(first), 0u);
  const host::TGpuTexture second = deviceTexture();

  MoveTo({0.0f, 0.0f});
  Press();
  Frame();
  EXPECT_EQ(Outcome(), "form Languages by Splash");
  Release();
  Settle();
  EXPECT_EQ(GetCurrentForm(), FindGuiForm("Languages"));
  EXPECT_EQ(splash->SplashSprite, nullptr);
  EXPECT_EQ(GetTextures().Find("B2Engine"), nullptr);
  EXPECT_EQ(gpu.Textures.count(second), 0u);
}

// Only pictures are listed, each name once whatever its formats; each fills the screen as far
// as its shape lets it.
TEST_F(TitleForms, SplashListsEachPictureOnceAndFitsItToTheScreen) {
  AddLanguage("english");
  WriteLatinFont();
  WriteLatinFont("F2FontGame");
  auto png = [](int32_t width, int32_t height) {
    return WritePng({.Width = width,
                     .Height = height,
                     .ColorType = pngRgb,
                     .Rows = std::vector<uint8_t>(static_cast<size_t>(width * height * 3), 90)});
  };
  WriteProgramFile("Branding/A4x3.png", png(8, 6));
  WriteProgramFile("Branding/B3x1.png", png(6, 2));
  WriteProgramFile("Branding/B3x1.jpg",
                   WriteJpeg({.Width = 9, .Height = 3, .Samples = std::vector<uint8_t>(81, 90)}));
  WriteProgramFile("Branding/Notes.txt", "not a picture");
  WriteProgramFile("Branding/C.tpx", OneImage(4, 4));
  StartTitle(false);
  auto* splash = static_cast<TGuiFormSplash*>(FindGuiForm("Splash"));
  EXPECT_EQ(splash->Pictures->Count, 3);
  EXPECT_EQ(splash->PictureName(1) + " " + splash->PictureName(2) + " " + splash->PictureName(3),
            "A4x3 B3x1 C");

  ShowForm("Splash");
  Frame();
  EXPECT_EQ(std::vector<float>({splash->SplashSprite->Width, splash->SplashSprite->Height}),
            std::vector<float>({1200.0f, 900.0f}));
  Frame(2.1f);
  Settle();
  // The JPEG is taken first: 9 x 3.
  EXPECT_EQ(splash->SplashSprite->GetTexture(0)->Width, 9);
  EXPECT_EQ(splash->SplashSprite->Width, 1600.0f);
  EXPECT_NEAR(splash->SplashSprite->Height, 1600.0f / 3.0f, 0.01f);
}

}  // namespace
