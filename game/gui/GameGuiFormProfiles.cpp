/*
 * Manages the player profiles: Open creates a button for every possible slot, and RefreshProfiles
 * shows, captions and checks them to match the players that exist. Click selects a profile or
 * opens the dialogs for creating and deleting one. The dialogs' answers change the players or set
 * a flag that Activate turns into the next dialog. OpeningPlayer remembers who was current at the
 * start, so that OK rebuilds the game only if another profile is current at the end.
 */
#include "game/gui/GameGuiFormProfiles.h"

#include <string>

#include "engine/EngineGuiControls.h"
#include "engine/EnginePlayers.h"
#include "engine/EngineScript.h"
#include "game/GameState.h"
#include "game/gui/GameGuiDialogs.h"
#include "game/gui/GameGuiControls.h"

namespace {

constexpr const char* PlayersGroup = "Players";
constexpr int32_t SlotEscape = 0;
constexpr int32_t SlotEnter = 1;
// The name entry's flags: OK only for a text, no Cancel, the typed text cleaned.
constexpr TGuiValue NameRequired = TGuiDialogInputLine::TextRequired;
constexpr TGuiValue NoCancel = TGuiDialogInputLineCustom::NoCancel;
constexpr TGuiValue CleanName = TGuiDialogInputLineCustom::CleanText;

}  // namespace

void TGuiFormProfiles::Open() {
  Pen = {0.0f, 0.0f, 1564.0f, 864.0f};
  AddControl1(-1000, CreateControlOf<TGuiControlPicture>, {13, "G2BackgroundForm"});
  Pen = {0.0f, 0.0f, DesignSize.Width, DesignSize.Height};
  AddControl1(990, CreateControlOf<TGuiControlPicture>, {13, "G2Border1600x900"});
  const int32_t gameFont = font30Game;
  Pen = {0.0f, -390.0f, 1520.0f, 30.0f};
  AddControl2(0, CreateControlOf<TGuiControlLabel>, {23, "LabelProfiles"}, {20, gameFont});
  Pen = {0.0f, -280.0f, 640.0f, 150.0f};
  AddControl3(0, CreateControlOf<TGuiControlLabel>, {23, "TextProfiles"}, {20, gameFont}, {21, 18});
  Pen = {0.0f, -170.0f, 640.0f, 30.0f};
  AddControl2(0, CreateControlOf<TGuiControlLabel>, {23, "LabelChooseProfile"}, {20, gameFont});

  // A button's name is its player's index as text, which RefreshProfiles looks up and Click parses
  // back. The sixth button sits at Y -105 + 400 = 295, which still clears the bottom row at 380.
  for (int32_t i = 1; i <= MostProfiles; ++i) {
    Pen = {0.0f, -105.0f + 80.0f * static_cast<float>(i - 1), 300.0f, 60.0f};
    AddControl3(0, CreateControlOf<TGuiControlButtonCustom>, {0, std::to_string(i)},
                {1, PlayersGroup}, {5, true});
  }
  const struct {
    const char* Name;
    float X;
    const char* Key;
  } buttons[] = {
      {"New", -220.0f, "ButtonNew"}, {"Delete", 0.0f, "ButtonDelete"}, {"OK", 220.0f, "ButtonOK"}};
  for (const auto& b : buttons) {
    Pen = {b.X, 380.0f, 200.0f, 60.0f};
    AddControl2(0, CreateControlOf<TGuiControlButtonCustom>, {0, b.Name}, {23, b.Key});
  }
  // Both keys act as OK, so Escape also keeps the profile chosen by then; there is no way to go
  // back to the opening one except by selecting it.
  Shortcuts[SlotEscape] = Shortcuts[SlotEnter] = FindControl("OK");
  Add<TGuiControlRecommendedArrow>(1000);

  OpeningPlayer = GetCurrentPlayer();
  // A current player without a name is asked for one as soon as the form becomes active.
  AskFirstName = OpeningPlayer != nullptr && OpeningPlayer->Name.empty();
  ShowNameExists = AskNewName = false;
  RefreshProfiles();
  if (GetPlayerCount() <= 1)
    SetRecommendedByName("New", 0);
  else
    SetRecommended(nullptr, 0);
}

void TGuiFormProfiles::RefreshProfiles() {
  // Goes over all the slots and not just the existing players, so the button of a deleted profile
  // is hidden again.
  for (int32_t i = 1; i <= MostProfiles; ++i) {
    TGuiControl* button = FindControl(std::to_string(i));
    if (button == nullptr) continue;
    TPlayer* player = PlayerByIndex(i);
    button->SetVisible(player != nullptr);
    if (player != nullptr) button->SetCaption(player->Name);
  }
  if (TPlayer* current = GetCurrentPlayer())
    if (TGuiControl* button = FindControl(std::to_string(current->GetIndex())))
      button->SetChecked(true);
}

// Opens at most one dialog per call. Each flag is cleared before its dialog opens; otherwise the
// same dialog would come up again when the form next becomes active. A duplicate name leads
// through ShowNameExists to the message, then through AskNewName back to the name entry.
void TGuiFormProfiles::Activate() {
  if (AskFirstName) {
    AskFirstName = false;
    ShowDialogEx(
        "InputLineCustom", "InputName", GetScriptText(scriptCommon, "DefaultProfileName", true), 0,
        NameRequired | NoCancel | CleanName, nullptr, nullptr,
        [this](const std::string& text) { FirstNameEntered(text); }, nullptr);
  } else if (ShowNameExists) {
    ShowNameExists = false;
    ShowDialogEx(
        "MessageCustom", "MessageProfileAlreadyExists", "", 0, 0,
        [this] { NameExistsAcknowledged(); }, nullptr, nullptr, nullptr);
  } else if (AskNewName) {
    AskNewName = false;
    ShowDialogEx(
        "InputLineCustom", "InputName", "", 0, CleanName, nullptr, nullptr,
        [this](const std::string& text) { NewNameEntered(text); }, nullptr);
  }
}

void TGuiFormProfiles::Click() {
  if (Current == nullptr) return;
  const std::string& name = Current->Name;
  if (name == "OK") {
    // Compares pointers, not names, so renaming the opening player does not count as a change.
    // After that player is deleted OpeningPlayer is null, which makes any remaining current player
    // lead to the restart.
    if (GetCurrentPlayer() == OpeningPlayer) {
      SwitchForm("Menu", "Fade");
    } else {
      // The chosen profile's game is rebuilt from its log while the screen is covered.
      SwitchFormThen("Menu", "Fade", [] {
        if (TCustomPlayerState* state = GetCurrentGameState()) state->Restart();
      });
    }
  } else if (Current->Group == PlayersGroup) {
    int32_t index = 1;
    // Reads a single digit, which is enough for MostProfiles = 6: "4" gives 4. A limit above 9
    // would need a real number parser here, as "10" would fall back to 1.
    if (name.size() == 1 && name[0] >= '1' && name[0] <= '9') index = name[0] - '0';
    SelectPlayer(index);
    SetRecommendedByName("OK", 0);
  } else if (name == "New") {
    if (GetPlayerCount() >= MostProfiles)
      ShowDialog("MessageCustom", "MessageTooManyProfiles", "", 0, 0);
    else
      ShowDialogEx(
          "InputLineCustom", "InputName", "", 0, CleanName, nullptr, nullptr,
          [this](const std::string& text) { NewNameEntered(text); }, nullptr);
  } else if (name == "Delete") {
    // The last profile cannot be deleted, so a confirmed deletion leaves at least one behind.
    if (GetPlayerCount() == 1)
      ShowDialog("MessageCustom", "MessageCantDeleteProfile", "", 0, 0);
    else
      ShowDialogEx(
          "QueryCustom", "QueryDeleteProfile", "", 0, 0, [this] { DeleteConfirmed(); }, nullptr,
          nullptr, nullptr);
  }
}

// Renames the current player in place, unlike NewNameEntered, which moves to a player of the
// entered name. An empty text changes nothing.
void TGuiFormProfiles::FirstNameEntered(const std::string& text) {
  if (text.empty()) return;
  if (TPlayer* player = GetCurrentPlayer()) player->SetName(text);
  RefreshProfiles();
  SetRecommendedByName("OK", 0);
}

void TGuiFormProfiles::NewNameEntered(const std::string& text) {
  if (text.empty()) return;
  // A taken name creates nothing: the flag makes Activate show the message once the entry has
  // closed. Without this test the entry would end up selecting the existing profile.
  if (PlayerExists(text)) {
    ShowNameExists = true;
    return;
  }
  SelectOrCreatePlayer(text);
  RefreshProfiles();
  SetRecommendedByName("OK", 0);
}

void TGuiFormProfiles::NameExistsAcknowledged() {
  AskNewName = true;
}

void TGuiFormProfiles::DeleteConfirmed() {
  // Must come before the deletion: afterwards the pointer would dangle, and OK would compare
  // against a player that no longer exists.
  if (GetCurrentPlayer() == OpeningPlayer) OpeningPlayer = nullptr;
  DeleteCurrentPlayer();
  RefreshProfiles();
  SetRecommended(nullptr, 0);
}
