#pragma once
// The scene dialog on the demo world, on the recording device: the dialog registered as the
// binding registers it, the game started on a new profile, and helpers to open a scene as the
// avatar opens it and to read back what the dialog built.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/EngineGuiControls.h"
#include "engine/EnginePlayers.h"
#include "engine/EngineScript.h"
#include "engine/EngineStorage.h"
#include "engine/media/EngineAudio.h"
#include "game/GameAchievement.h"
#include "game/GameAvatar.h"
#include "game/GameScenario.h"
#include "game/GameScene.h"
#include "game/GameSite.h"
#include "game/GameState.h"
#include "game/gui/GameGuiControlProp.h"
#include "game/gui/GameGuiControls.h"
#include "game/gui/GameGuiDialogScene.h"
#include "tests/game/PlayFixture.h"
#include "tests/support/GuiFixture.h"
#include "tests/support/PlayStandIns.h"

namespace scene_testing {

using namespace testing_support;

inline constexpr const char* Cross = "\xEE\x80\x8A";
inline constexpr const char* Check = "\xEE\x80\x8B";

// A control as "class" or "class:Name".
inline std::string Describe(TGuiControl* c) {
  std::string kind = "control";
  if (dynamic_cast<TGuiControlCanvas*>(c))
    kind = "canvas";
  else if (dynamic_cast<TGuiControlPlate*>(c))
    kind = "plate";
  else if (dynamic_cast<TGuiControlBorder*>(c))
    kind = "border";
  else if (dynamic_cast<TGuiControlPicture*>(c))
    kind = "picture";
  else if (dynamic_cast<TGuiControlLabel*>(c))
    kind = "label";
  else if (dynamic_cast<TGuiControlButtonLink*>(c))
    kind = "link";
  else if (dynamic_cast<TGuiControlButtonCustom*>(c))
    kind = "button";
  else if (dynamic_cast<TGuiControlButton*>(c))
    kind = "stock button";
  else if (dynamic_cast<TGuiControlRecommendedArrow*>(c))
    kind = "arrow";
  else if (dynamic_cast<TGuiControlPropLossFloat*>(c))
    kind = "floating loss";
  else if (dynamic_cast<TGuiControlPropLoss*>(c))
    kind = "loss";
  else if (dynamic_cast<TGuiControlPropRewardClick*>(c))
    kind = "clickable reward";
  else if (dynamic_cast<TGuiControlPropReward*>(c))
    kind = "reward";
  else if (dynamic_cast<TGuiControlPropRequirement*>(c))
    kind = "requirement";
  return c->Name.empty() ? kind : kind + ":" + c->Name;
}

inline std::string Text(const char* key) {
  return GetScriptText(scriptScenario, key, true);
}

class SceneDialog : public GuiTest {
 protected:
  TGuiDialogScene* dialog = nullptr;

  TPlayStandIn* play = nullptr;
  TAnswerDialog* achievement = nullptr;

  void TearDown() override {
    FinalizeAudio();
    GuiTest::TearDown();
  }

  // The sounds the dialog has started so far, in order.
  std::vector<std::string> Sounds() const {
    std::vector<std::string> names;
    for (TItem* item = GetSources()->GetFirst(); item; item = item->GetNext()) {
      auto* source = static_cast<TSource*>(item);
      if (source->Key == dialog && source->Sample) names.push_back(source->Sample->Name);
    }
    return names;
  }

  // played: the play stand-in runs the avatar, as on the play screen, and a new game starts.
  void Start(const std::vector<std::string>& arguments = {}, bool played = false,
             const char* language = "english") {
    system.ExecutablePath = std::string(QM_DEMO_FOLDER) + "quillmoor";
    store.Store().Language = language;
    StartGui(arguments);
    // The dialog's sounds need the sources (SDL's dummy driver plays them nowhere).
    InitializeAudio();
    InitializeGame();
    InitializePlayers();
    SelectOrCreatePlayer("Tester");
    PreloadResources();
    ASSERT_TRUE(IsScenarioLoaded());
    dialog = CreateGuiForm<TGuiDialogScene>("Scene", "Custom", "Custom", 0.3f, 0.3f);
    RegisterDialog(dialog);
    if (played) {
      play = CreateGuiForm<TPlayStandIn>();
      RegisterForm(play);
      achievement = CreateGuiForm<TAnswerDialog>("Achievement");
      RegisterDialog(achievement);
      for (const char* name : {"Fade", "FadeAfterWhile", "FadeEnding"})
        RegisterTransition(new TCoverStandIn(name));
      GetCurrentGameState()->Clear();
    } else {
      AddTestForm("Play");
    }
    ShowForm("Play");
    Frame();
  }

  // Plays on, answering every scene dialog with Enter (Escape when it cannot be accepted) and
  // confirming every achievement, until the avatar rests with no dialog open; the kinds
  // answered, in order.
  std::vector<TDialog> PlayOn() {
    std::vector<TDialog> answered;
    int32_t resting = 0;
    for (int32_t i = 0; i < 2000 && resting < 5; ++i) {
      if (dialog->AcceptsInput) {
        answered.push_back(dialog->Scene->Dialog);
        TGuiControl* accept = dialog->FindControl("Accept");
        Frame(0.05f, {accept && accept->Enabled ? host::keyReturn : host::keyEscape});
      } else if (achievement->IsWaiting()) {
        // Recorded as the popup's OK records it, or the avatar offers it again.
        auto* earned = reinterpret_cast<TAchievement*>(achievement->FirstValue);
        if (TPlayer* player = GetCurrentPlayer()) player->AddAchievement(earned->Id);
        CloseDialog(achievement);
        Frame(0.05f);
      } else {
        Frame(0.05f);
      }
      const bool still = GetAvatar()->State == 0 && !dialog->Shown && !achievement->Shown;
      resting = still ? resting + 1 : 0;
    }
    EXPECT_EQ(resting, 5) << "the avatar never came to rest";
    return answered;
  }

  static TScene* SceneOf(const std::string& site, int32_t index) {
    TSite* s = game_testing::SiteNamed(site);
    if (!s) return nullptr;
    return static_cast<TScene*>(s->Scenes->GetItem(index + 1));
  }

  // The avatar waits on the scene as it does after opening its dialog.
  void Open(TScene* scene) {
    ASSERT_NE(scene, nullptr);
    TAvatar* avatar = GetAvatar();
    avatar->Site = scene->Site;
    avatar->Scene = scene;
    avatar->State = 6;
    ShowDialog("Scene", "", "", reinterpret_cast<TGuiValue>(scene), 0);
  }
  // Frames until the fade-in is over.
  void OpenFully(TScene* scene) {
    Open(scene);
    for (int32_t i = 0; i < 100 && !dialog->AcceptsInput; ++i) Frame(0.05f);
    ASSERT_TRUE(dialog->AcceptsInput);
  }

  // The dialog's text label, or nullptr.
  TGuiControl* Label() const {
    for (TItem* item = dialog->Controls->GetFirst(); item; item = item->GetNext())
      if (dynamic_cast<TGuiControlLabel*>(item)) return static_cast<TGuiControl*>(item);
    return nullptr;
  }

  std::string Controls() const {
    std::string text;
    for (TItem* item = dialog->Controls->GetFirst(); item; item = item->GetNext())
      text += (text.empty() ? "" : " ") + Describe(static_cast<TGuiControl*>(item));
    return text;
  }
};

}  // namespace scene_testing
