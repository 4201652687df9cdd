/*
 * Replaces the play screen and its dialogs so that tests can run the avatar without the real
 * screens. RegisterPlayStandIns creates the forms and keeps pointers to them; the play form's
 * Update steps the avatar, and a test then looks for a waiting scene or achievement and answers
 * it. The answer functions change the avatar or player first and close the dialog afterwards.
 */
#include "tests/support/PlayStandIns.h"

#include <algorithm>

#include "engine/EnginePlayers.h"
#include "game/GameAchievement.h"
#include "game/GameAvatar.h"
#include "game/GameMap.h"
#include "game/GameScenario.h"
#include "game/GameSite.h"

namespace testing_support {

bool TSiteRevealMap::IsRevealed(TPoint position) {
  TRegion* region = GetCurrentRegion();
  if (!region) return false;
  int32_t column = 0;
  int32_t row = 0;
  PositionToTile(position.X, position.Y, column, row);
  // The region is 8 columns by 9 rows, numbered row by row: column 3 of row 2 is tile 19. A
  // position outside counts as not revealed.
  if (column < 0 || column > 7 || row < 0 || row > 8) return false;
  int32_t tile = row * 8 + column;
  for (TItem* item = region->Sites->GetFirst(); item; item = item->GetNext()) {
    auto* site = static_cast<TSite*>(item);
    if (site->Visited && site->HasMark(tile)) return true;
  }
  return false;
}

void TPlayStandIn::Update() {
  if (DrivesAvatar) GetAvatar()->Update(Active, MapView ? MapView : &Map);
}

void TPlayStandIn::Message() {
  if (MessageText == "PlaySceneExecutionEffects") Effects.push_back(MessageData);
}

namespace {

// Set by RegisterPlayStandIns and replaced when it runs again; null before the first time.
TPlayStandIn* Play = nullptr;
TAnswerDialog* Scene = nullptr;
TAnswerDialog* Achievement = nullptr;

}  // namespace

void RegisterPlayStandIns() {
  Play = CreateGuiForm<TPlayStandIn>();
  RegisterForm(Play);
  RegisterForm(CreateGuiForm<TGuiForm>("Menu", "", ""));
  Scene = CreateGuiForm<TAnswerDialog>("Scene");
  RegisterDialog(Scene);
  Achievement = CreateGuiForm<TAnswerDialog>("Achievement");
  RegisterDialog(Achievement);
  for (const char* name : {"Fade", "FadeAfterWhile", "FadeEnding"})
    RegisterTransition(new TCoverStandIn(name));
}

TPlayStandIn* GetPlayStandIn() {
  return Play;
}
TAnswerDialog* GetSceneStandIn() {
  return Scene;
}
TAnswerDialog* GetAchievementStandIn() {
  return Achievement;
}

TScene* WaitingScene() {
  // The dialog's first value carries the scene's address. It is read while the dialog takes input,
  // so an open dialog that doesn't accept input yet gives nullptr.
  return Scene && Scene->IsWaiting() ? reinterpret_cast<TScene*>(Scene->FirstValue) : nullptr;
}

TAchievement* WaitingAchievement() {
  return Achievement && Achievement->IsWaiting()
             ? reinterpret_cast<TAchievement*>(Achievement->FirstValue)
             : nullptr;
}

void AcceptScene() {
  GetAvatar()->ContinueAfterDialog();
  CloseDialog(Scene);
}

void AcceptScene(const uint16_t (&counts)[8]) {
  // The counts must be in place before the avatar continues.
  std::copy(std::begin(counts), std::end(counts), GetAvatar()->Counts);
  AcceptScene();
}

void CancelScene() {
  GetAvatar()->CancelSite();
  CloseDialog(Scene);
}

void ConfirmAchievement() {
  // With no waiting achievement or no current player nothing is recorded, but the dialog is still
  // closed.
  if (TAchievement* achievement = WaitingAchievement())
    if (TPlayer* player = GetCurrentPlayer()) player->AddAchievement(achievement->Id);
  CloseDialog(Achievement);
}

}  // namespace testing_support
