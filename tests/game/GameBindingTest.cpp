// The title's binding, started as the program starts it: what it registers with the GUI, what
// the start loads (against the devices' records) and the screen it shows first.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/EngineGui.h"
#include "engine/EnginePlayers.h"
#include "engine/EngineScript.h"
#include "engine/EngineStorage.h"
#include "engine/media/EngineAudio.h"
#include "engine/media/EngineVideo.h"
#include "engine/platform/Application.h"
#include "game/GameScenario.h"
#include "game/GameState.h"
#include "game/gui/GameGuiCursors.h"
#include "game/gui/GameGuiDialogAchievement.h"
#include "game/gui/GameGuiDialogAchievements.h"
#include "game/gui/GameGuiDialogs.h"
#include "game/gui/GameGuiDialogScene.h"
#include "game/gui/GameGuiDialogInventory.h"
#include "game/gui/GameGuiFormLanguages.h"
#include "game/gui/GameGuiFormMenu.h"
#include "game/gui/GameGuiFormPlay.h"
#include "game/gui/GameGuiFormProfiles.h"
#include "game/gui/GameGuiFormSplash.h"
#include "game/gui/GameGuiHints.h"
#include "game/gui/GameGuiTransitions.h"
#include "tests/support/InterfaceData.h"
#include "tests/support/RecordingGpu.h"
#include "tests/support/StorageFixture.h"
#include "tools/ImageWriters.h"
#include "tools/ProfilesWriter.h"
#include "tools/SoundWriters.h"

using namespace testing_support;

namespace {

// A sound device that plays into nothing; it only has to open.
class TQuietMixer : public host::TSoundMixer {
 public:
  using TSoundMixer::TSoundMixer;
  bool Open(std::string&) override { return true; }
};

class GameBinding : public StorageTest {
 protected:
  TQuietMixer mixer{1000};
  TFakeWindow window;
  TRecordingGpu gpu;

  void SetUp() override {
    StorageTest::SetUp();
    AddLanguage("english");
    AddTable("Languages/english", scriptGame, {{"GameTitle", "Binding"}});
    AddTable("Languages/english", scriptCommon, {{"ButtonOk", "OK"}});
    host::SetSoundDevice(&mixer);
  }

  void TearDown() override {
    Stop();
    host::SetSoundDevice(nullptr);
    StorageTest::TearDown();
  }

  // The program's start-up with these arguments after the program.
  bool Start(const std::vector<std::string>& arguments = {}) {
    std::vector<std::string> line = {system.ExecutablePath};
    line.insert(line.end(), arguments.begin(), arguments.end());
    SetCommandLineArguments(line);
    running_ = true;
    return InitializeApplication();
  }
  // The program's shutdown, once per start.
  void Stop() {
    if (!running_) return;
    running_ = false;
    TerminateApplication();
    FinalizeApplication();
  }

  // Every interface sound and texture of the start, so a start logs nothing.
  void WriteInterfaceData() const {
    for (const std::string& name : InterfaceSoundNames())
      WriteProgramFile("Ordinary/" + name + ".spx",
                       WriteSpxFile({.SamplesPerSecond = 1000, .Pcm = PcmBytes({100, 200})}));
    WriteInterfaceTextures(Program(""));
  }

  void SaveProfile(const TProfileDescription& profile) {
    TProfilesDescription file;
    file.Profiles = {profile};
    store.Store().Files["Save.dat"] = WriteProfilesFile(file);
  }

 private:
  bool running_ = false;
};

TEST_F(GameBinding, RegistersTheTitlesObjectsInOrderWithAndWithoutDebug) {
  const struct {
    const char* Name;
    std::vector<std::string> Arguments;
    std::vector<std::string> Cursors, Hints, Dialogs;
  } runs[] = {
      {"plain",
       {},
       {"Custom"},
       {"Custom"},
       {"MessageCustom", "QueryCustom", "InputLineCustom", "Settings", "About", "Achievement",
        "Achievements", "Scene", "Inventory"}},
      {"debug",
       {"-debug"},
       {"Custom", "Default"},
       {"Custom", "Default"},
       {"MessageCustom", "QueryCustom", "InputLineCustom", "Settings", "About", "Achievement",
        "Achievements", "Scene", "Inventory", "ShowAllProps"}},
  };
  const std::vector<std::string> transitions = {"Splash", "Fade", "FadeBeginning", "FadeAfterWhile",
                                                "FadeEnding"};
  for (const auto& run : runs) {
    SCOPED_TRACE(run.Name);
    ResetApplicationState();
    ASSERT_TRUE(Start(run.Arguments)) << GetErrorText();
    EXPECT_EQ(GetGuiRegistryNames(registryCursors), run.Cursors);
    EXPECT_EQ(GetGuiRegistryNames(registryHints), run.Hints);
    EXPECT_EQ(GetGuiRegistryNames(registryDialogs), run.Dialogs);
    EXPECT_EQ(GetGuiRegistryNames(registryTransitions), transitions);
    EXPECT_EQ(GetGuiRegistryNames(registryForms),
              std::vector<std::string>({"Splash", "Menu", "Profiles", "Languages", "Play"}));

    // Each by its class, with the title's cursor, hint template and fades.
    EXPECT_NE(dynamic_cast<TGuiCursorCustom*>(FindGuiCursor("Custom")), nullptr);
    auto* hint = dynamic_cast<TGuiHintCustom*>(FindGuiHint("Custom"));
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(std::vector<float>({hint->Delay, hint->FadeInTime, hint->FadeOutTime}),
              std::vector<float>({0.85f, 0.25f, 0.25f}));
    if (run.Arguments.empty()) {
      EXPECT_EQ(FindGuiCursor("Default"), nullptr);
    } else {
      TGuiCursor* plain = FindGuiCursor("Default");
      ASSERT_NE(plain, nullptr);
      EXPECT_EQ(dynamic_cast<TGuiCursorCustom*>(plain), nullptr);
      auto* debugHint = dynamic_cast<TGuiHintDefault*>(FindGuiHint("Default"));
      ASSERT_NE(debugHint, nullptr);
      EXPECT_EQ(
          std::vector<float>({debugHint->Delay, debugHint->FadeInTime, debugHint->FadeOutTime}),
          std::vector<float>({0.75f, 0.0f, 0.0f}));
    }
    EXPECT_NE(dynamic_cast<TGuiDialogAchievement*>(FindGuiDialog("Achievement")), nullptr);
    EXPECT_NE(dynamic_cast<TGuiDialogAchievements*>(FindGuiDialog("Achievements")), nullptr);
    EXPECT_NE(dynamic_cast<TGuiDialogScene*>(FindGuiDialog("Scene")), nullptr);
    EXPECT_NE(dynamic_cast<TGuiDialogInventory*>(FindGuiDialog("Inventory")), nullptr);
    if (run.Arguments.empty()) {
      EXPECT_EQ(FindGuiDialog("ShowAllProps"), nullptr);
    } else {
      TGuiDialog* chooser = FindGuiDialog("ShowAllProps");
      ASSERT_NE(dynamic_cast<TGuiDialogShowAllProps*>(chooser), nullptr);
      EXPECT_EQ(chooser->CursorName + "/" + chooser->HintName, "Default/Custom");
      EXPECT_EQ(std::vector<float>({chooser->FadeInTime, chooser->FadeOutTime}),
                std::vector<float>({0.0f, 0.0f}));
    }
    EXPECT_NE(dynamic_cast<TGuiDialogMessageCustom*>(FindGuiDialog("MessageCustom")), nullptr);
    EXPECT_NE(dynamic_cast<TGuiDialogQueryCustom*>(FindGuiDialog("QueryCustom")), nullptr);
    EXPECT_NE(dynamic_cast<TGuiDialogInputLineCustom*>(FindGuiDialog("InputLineCustom")), nullptr);
    EXPECT_NE(dynamic_cast<TGuiDialogSettings*>(FindGuiDialog("Settings")), nullptr);
    EXPECT_NE(dynamic_cast<TGuiDialogAbout*>(FindGuiDialog("About")), nullptr);
    for (const std::string& name : run.Dialogs) {
      if (name == "ShowAllProps") continue;  // its own cursor and no fades, checked above
      SCOPED_TRACE(name);
      TGuiDialog* dialog = FindGuiDialog(name);
      EXPECT_EQ(dialog->CursorName + "/" + dialog->HintName, "Custom/Custom");
      EXPECT_EQ(std::vector<float>({dialog->FadeInTime, dialog->FadeOutTime}),
                std::vector<float>({0.3f, 0.3f}));
    }
    EXPECT_NE(dynamic_cast<TGuiFormSplash*>(FindGuiForm("Splash")), nullptr);
    EXPECT_NE(dynamic_cast<TGuiFormMenu*>(FindGuiForm("Menu")), nullptr);
    EXPECT_NE(dynamic_cast<TGuiFormProfiles*>(FindGuiForm("Profiles")), nullptr);
    EXPECT_NE(dynamic_cast<TGuiFormLanguages*>(FindGuiForm("Languages")), nullptr);
    EXPECT_NE(dynamic_cast<TGuiFormPlay*>(FindGuiForm("Play")), nullptr);
    for (const std::string& name : GetGuiRegistryNames(registryForms)) {
      SCOPED_TRACE(name);
      TGuiForm* form = FindGuiForm(name);
      EXPECT_EQ(form->CursorName + "/" + form->HintName, "Custom/Custom");
    }
    Stop();
  }
}

TEST_F(GameBinding, TheFiveCoverTransitionsRunInTheirTimesWithTheirTexts) {
  const struct {
    const char* Name;
    float Cover, Hold, Uncover;
    const char* Key;
  } expected[] = {
      {"Splash", 0.75f, 0.0f, 0.75f, ""},
      {"Fade", 0.3f, 0.0f, 0.3f, ""},
      {"FadeBeginning", 0.3f, 0.0f, 1.5f, ""},
      {"FadeAfterWhile", 1.0f, 2.0f, 3.0f, "LabelAfterWhile"},
      {"FadeEnding", 4.0f, 2.0f, 2.0f, "LabelTheEnd"},
  };
  ASSERT_TRUE(Start());
  for (const auto& e : expected) {
    SCOPED_TRACE(e.Name);
    auto* cover = dynamic_cast<TGuiTransitionCover*>(FindGuiTransition(e.Name));
    ASSERT_NE(cover, nullptr);
    EXPECT_FLOAT_EQ(cover->CoverTime, e.Cover);
    EXPECT_FLOAT_EQ(cover->HoldTime, e.Hold);
    EXPECT_FLOAT_EQ(cover->UncoverTime, e.Uncover);
    EXPECT_EQ(cover->TextKey, e.Key);
    EXPECT_EQ(cover->Colour, ColorBlack);
  }
}

// The start loads the interface sounds and textures, the text tables, the scenario and the
// current profile's game, and covers the screen on its way to the menu (one language, so there
// is nothing to choose, and no branding pictures); nothing is missing, so nothing is logged.
TEST_F(GameBinding, StartPreloadsTheDataThenFadesInTheMenu) {
  WriteInterfaceData();
  SaveProfile({.Name = "Ada", .Events = {{ekButtonEnabled, 0, 0, 0, 3}}});
  ASSERT_TRUE(Start()) << GetErrorText();
  EXPECT_EQ(GetLogText(), "");

  std::vector<std::string> samples;
  for (TItem* item = GetSamples()->GetFirst(); item; item = item->GetNext()) {
    samples.push_back(static_cast<TSample*>(item)->Name);
    EXPECT_FALSE(static_cast<TSample*>(item)->Missing) << samples.back();
  }
  std::vector<std::string> sounds = InterfaceSoundNames();
  std::sort(sounds.begin(), sounds.end());
  EXPECT_EQ(samples, sounds);

  // The fixture's textures are 1 pixel high and as wide as their place in the list: the
  // device's calls give the order in which they were loaded.
  std::vector<int32_t> loadOrder;
  for (const std::string& call : gpu.Calls) {
    int32_t id = 0, width = 0, height = 0;
    if (std::sscanf(call.c_str(), "CreateTexture %d %dx%d", &id, &width, &height) == 3 &&
        height == 1 && width > 1)
      loadOrder.push_back(width);
  }
  std::vector<int32_t> inOrder(InterfaceTextureNames().size());
  for (size_t i = 0; i < inOrder.size(); ++i) inOrder[i] = static_cast<int32_t>(i + 2);
  EXPECT_EQ(loadOrder, inOrder);
  for (const std::string& name : InterfaceTextureNames()) {
    TBaseImageTexture* texture = GetTexture(name);
    EXPECT_TRUE(texture->Loaded && !texture->Missing) << name;
  }

  EXPECT_EQ(GetScriptText(scriptGame, "GameTitle", true), "Binding");
  EXPECT_EQ(GetScriptText(scriptCommon, "ButtonOk", true), "OK");
  EXPECT_TRUE(IsScenarioLoaded());
  // The profile's log was replayed.
  EXPECT_TRUE(IsPlayButtonEnabled(3));

  // The splash cover, then the menu.
  ASSERT_NE(GetCurrentTransition(), nullptr);
  EXPECT_EQ(GetCurrentTransition()->Name, "Splash");
  EXPECT_EQ(GetNextForm(), FindGuiForm("Menu"));
  for (int frame = 0; frame < 200 && GetCurrentTransition(); ++frame) {
    system.Counter += system.Frequency / 20;
    ASSERT_TRUE(UpdateApplication()) << GetErrorText();
  }
  EXPECT_EQ(GetCurrentTransition(), nullptr);
  EXPECT_EQ(GetCurrentForm(), FindGuiForm("Menu"));
  EXPECT_EQ(GetExecutionTrackDepth(), 0);
  // Replaying the log changed nothing worth saving: the profiles file stays as it was.
  const std::string saved = CloudFile("Save.dat");
  Stop();
  EXPECT_EQ(CloudFile("Save.dat"), saved);
}

// The first screen: the splash when there are branding pictures (the data wait for it to take
// input), else the languages for a player who must still choose one, else the menu; both after
// the data were loaded, through the "Splash" cover.
TEST_F(GameBinding, FirstScreenIsTheSplashOrTheLanguagesOrTheMenu) {
  WriteInterfaceData();
  AddLanguage("german");
  const struct {
    const char* Name;
    bool Branding;
    const char* StoreLanguage;  // "": none, so the player must choose
    const char* First;
  } runs[] = {
      {"Menu", false, "english", "Menu"},
      {"Languages", false, "", "Languages"},
      {"SplashBeforeTheMenu", true, "english", "Splash"},
      {"SplashBeforeTheLanguages", true, "", "Splash"},
  };
  for (const auto& run : runs) {
    SCOPED_TRACE(run.Name);
    ResetApplicationState();
    store.Store().Files.clear();
    store.Store().Language = run.StoreLanguage;
    std::filesystem::remove_all(Program("Branding"));
    if (run.Branding)
      WriteProgramFile("Branding/Card.png", WritePng({.Width = 4,
                                                      .Height = 3,
                                                      .ColorType = pngRgb,
                                                      .Rows = std::vector<uint8_t>(36, 200)}));
    ASSERT_TRUE(Start()) << GetErrorText();
    EXPECT_EQ(HasSplashPictures, run.Branding);
    EXPECT_EQ(IsLanguageChoiceNeeded(), *run.StoreLanguage == '\0');
    ASSERT_NE(GetNextForm(), nullptr);
    EXPECT_EQ(GetNextForm()->Name, run.First);
    EXPECT_EQ(GetCurrentTransition()->Name, "Splash");
    // Without pictures the data were loaded before the first screen; the splash loads them
    // once it takes input.
    EXPECT_EQ(IsScenarioLoaded(), !run.Branding);
    Stop();
  }
}

// A profile whose effects are muted loads no interface sound at the start; each loads when it
// is first played. Without a sound device there is nothing to hear either.
TEST_F(GameBinding, MutedEffectsPreloadNoInterfaceSound) {
  WriteInterfaceData();
  const struct {
    const char* Name;
    std::vector<std::string> Arguments;
    int32_t EffectsVolume;
  } runs[] = {{"muted", {}, 0}, {"nosound", {"-nosound"}, 10}};
  for (const auto& run : runs) {
    SCOPED_TRACE(run.Name);
    ResetApplicationState();
    SaveProfile({.Name = "Ada", .EffectsVolume = run.EffectsVolume});
    ASSERT_TRUE(Start(run.Arguments)) << GetErrorText();
    EXPECT_FALSE(IsEffectsAudible());
    EXPECT_EQ(GetSamples()->Count, 0);
    // The rest of the start is the same.
    EXPECT_TRUE(GetTexture("G2Particles")->Loaded);
    EXPECT_TRUE(IsScenarioLoaded());
    EXPECT_EQ(GetNextForm(), FindGuiForm("Menu"));
    Stop();
  }
}

}  // namespace
