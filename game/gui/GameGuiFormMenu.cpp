/*
 * Builds the main menu from scratch in Open and maps the name of the clicked control to a form
 * switch or a dialog in Click. The names given to the controls in Open are therefore the keys that
 * Click compares, and the two must change together. Whether the current game has events decides
 * how play starts: with events it resumes with a plain fade and a new game needs a confirmation,
 * without them both ways lead straight to the beginning. The answers to the questions come back
 * through NewGameConfirmed and QuitConfirmed.
 */
#include "game/gui/GameGuiFormMenu.h"

#include <algorithm>
#include <string>

#include "engine/EngineGuiControls.h"
#include "engine/EnginePlayers.h"
#include "engine/EngineScript.h"
#include "engine/media/EngineAudio.h"
#include "engine/media/EngineTexts.h"
#include "engine/platform/Application.h"
#include "game/GameRegion.h"
#include "game/GameScenario.h"
#include "game/GameState.h"
#include "game/gui/GameGuiControlMap.h"
#include "game/gui/GameGuiControls.h"

namespace {

constexpr const char* GlyphAchievements = "\xEE\x80\x84";  // U+E004
constexpr const char* GlyphAbout = "\xEE\x80\x85";         // U+E005
constexpr int32_t SlotEscape = 0;
constexpr float LabelMargin = 7.5f;

// Measures in font30Game, the font the greeting, link and debug labels are created with; measuring
// in another font would make the plates and labels the wrong size.
float TextWidth(const std::string& text) {
  return MeasureText(text, nullptr, font30Game, 0.0f).X;
}

// No current state counts as no events, so the menu then behaves as it does for an unplayed game.
bool HasGameEvents() {
  TCustomPlayerState* state = GetCurrentGameState();
  return state != nullptr && state->HasEvents();
}

}  // namespace

void TGuiFormMenu::Open() {
  // Without a menu region the map is left out and the rest of the menu is still built.
  if (TRegion* region = GetMenuRegion()) {
    region->Reset();
    region->Preload();
    Pen = {0.0f, 0.0f, 1560.0f, 860.0f};
    auto* map = Add<TGuiControlMap>(-100);
    map->SetRegion(region);
    map->RevealAllTiles();
  }

  Pen = {0.0f, 0.0f, DesignSize.Width, DesignSize.Height};
  AddControl1(990, CreateControlOf<TGuiControlPicture>, {13, "G2Border1600x900"});

  TPlayer* player = GetCurrentPlayer();
  // A nameless profile gets neither the greeting nor the link to the profiles form.
  if (player != nullptr && !player->Name.empty()) {
    const std::string welcome =
        GetScriptText(scriptCommon, "LabelWelcome", true) + " " + player->Name;
    const float welcomeWidth = TextWidth(welcome);
    const float linkWidth = TextWidth(GetScriptText(scriptCommon, "LabelWrongProfile", true));
    // The plate takes the wider of the two lines plus 50: widths of 180 and 240 give 290. It spans
    // Y -400 to -310, and the two 30-high lines at -370 and -340 meet at its centre, -355.
    Pen = {0.0f, -355.0f, 50.0f + std::max(welcomeWidth, linkWidth), 90.0f};
    AddControl2(40, CreateControlOf<TGuiControlPlate>, {10, 0x282012}, {11, 0.66f});
    AddControl1(50, CreateControlOf<TGuiControlBorder>, {13, "G2Square28Border"});
    Pen = {0.0f, -370.0f, welcomeWidth + LabelMargin, 30.0f};
    AddControl2(100, CreateControlOf<TGuiControlLabel>, {22, welcome},
                {20, static_cast<int32_t>(font30Game)});
    Pen = {0.0f, -340.0f, linkWidth + LabelMargin, 30.0f};
    AddControl3(100, CreateControlOf<TGuiControlButtonLink>, {0, "Profiles"},
                {23, "LabelWrongProfile"}, {20, static_cast<int32_t>(font30Game)});
  }

  Pen = {0.0f, -150.0f, 520.0f, 450.0f};
  AddControl3(0, CreateControlOf<TGuiControlPicture>, {13, "G2LogoBack"}, {15, "G2LogoLabel"},
              {9, static_cast<int32_t>(shadingBlend1)});
  Pen = {0.0f, -120.0f, 520.0f, 450.0f};
  AddControl1(-20, CreateControlOf<TGuiControlEffect>, {19, "G2LogoShine"});

  if (IsDebug()) {
    const std::string debug = " DEBUG ";
    Pen = {0.0f, 5.0f, TextWidth(debug) + 10.0f, 40.0f};
    AddControl2(50, CreateControlOf<TGuiControlPlate>, {10, 0x182012}, {11, 0.66f});
    AddControl2(100, CreateControlOf<TGuiControlLabel>, {22, debug},
                {20, static_cast<int32_t>(font30Game)});
  }

  // An empty string in the last three columns means that the property is not set. A button has
  // either a caption key or a glyph; the glyph buttons also carry a hint, as they show no words.
  const struct {
    const char* Name;
    float X, Y, Width;
    const char* CaptionKey;
    const char* Glyph;
    const char* HintKey;
  } buttons[] = {
      {"Play", 0.0f, 130.0f, 200.0f, "ButtonPlay", "", ""},
      {"NewGame", 0.0f, 210.0f, 200.0f, "ButtonNewGame", "", ""},
      {"Settings", 0.0f, 290.0f, 200.0f, "ButtonSettings", "", ""},
      {"Quit", 0.0f, 370.0f, 200.0f, "ButtonQuit", "", ""},
      {"Achievements", -150.0f, 290.0f, 60.0f, "", GlyphAchievements, "HintAchievements"},
      {"About", 150.0f, 290.0f, 60.0f, "", GlyphAbout, "HintAbout"},
  };
  for (const auto& b : buttons) {
    Pen = {b.X, b.Y, b.Width, 60.0f};
    TGuiControl* button = AddControl1(0, CreateControlOf<TGuiControlButtonCustom>, {0, b.Name});
    if (*b.CaptionKey != '\0') button->SetCaptionKey(b.CaptionKey);
    if (*b.Glyph != '\0') button->SetCaption(b.Glyph);
    if (*b.HintKey != '\0') button->SetHintKey(b.HintKey);
  }
  // Has to follow the loop, since the button is looked up by the name it was given there. Escape
  // thus asks the same question as a click on Quit.
  Shortcuts[SlotEscape] = FindControl("Quit");

  Add<TGuiControlRecommendedArrow>(1000);
  SetRecommendedByName("Play", 0);
  PlayJingle("");
  PlayMusic("J9OnAlertFull");
}

void TGuiFormMenu::Click() {
  if (Current == nullptr) return;
  const std::string& name = Current->Name;
  if (name == "Play") {
    AllowMusicChange();
    SwitchForm("Play", HasGameEvents() ? "Fade" : "FadeBeginning");
  } else if (name == "NewGame") {
    // Only a game with events is worth a question; otherwise there is nothing to erase and play
    // starts directly.
    if (HasGameEvents()) {
      ShowDialogEx(
          "QueryCustom", "QueryNewGame", "", 0, 0, [this] { NewGameConfirmed(); }, nullptr, nullptr,
          nullptr);
    } else {
      AllowMusicChange();
      SwitchForm("Play", "FadeBeginning");
    }
  } else if (name == "Settings") {
    ShowDialog("Settings", "", "", 0, 0);
  } else if (name == "Quit") {
    ShowDialogEx(
        "QueryCustom", "QueryQuitGame", "", 0, 0, [this] { QuitConfirmed(); }, nullptr, nullptr,
        nullptr);
  } else if (name == "Profiles") {
    SwitchForm("Profiles", "Fade");
  } else if (name == "Achievements") {
    ShowDialog("Achievements", "", "", 0, 0);
  } else if (name == "About") {
    ShowDialog("About", "", "", 0, 0);
  }
}

// Runs only as the answer to the new-game question. The state is fetched again inside the
// callback, so the game cleared is the one current when the callback runs, and a null state is
// skipped.
void TGuiFormMenu::NewGameConfirmed() {
  AllowMusicChange();
  // The old game is erased only once the screen is covered.
  SwitchFormThen("Play", "FadeBeginning", [] {
    if (TCustomPlayerState* state = GetCurrentGameState()) state->Clear();
  });
}

void TGuiFormMenu::QuitConfirmed() {
  TerminateApplication();
}
