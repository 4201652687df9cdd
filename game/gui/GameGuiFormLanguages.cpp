/*
 * Lays out the language container as a grid of radio buttons and turns clicks on them into
 * language changes. Open builds the grid and checks the button of the current language. Click
 * recognises these buttons by their group and passes the button's name on to ApplyLanguage, so a
 * button's name must be the language's own name. OK switches to the menu and confirms whichever
 * language is current by then.
 */
#include "game/gui/GameGuiFormLanguages.h"

#include <algorithm>

#include "engine/EngineGuiControls.h"
#include "engine/EngineScript.h"
#include "engine/EngineStorage.h"
#include "engine/media/EngineVideo.h"
#include "game/gui/GameGuiControls.h"

namespace {

constexpr const char* LanguageGroup = "Language";
constexpr const char* StoreLanguage = "!";
constexpr int32_t SlotEnter = 1;
constexpr int32_t MostRows = 8;
constexpr float ButtonWidth = 300.0f;
constexpr float ColumnGap = 20.0f;
constexpr float RowStep = 80.0f;
constexpr float FirstRowY = -310.0f;

}  // namespace

std::string TGuiFormLanguages::LanguageCaption(const std::string& name) {
  if (name != StoreLanguage) return GetLanguageDisplayName(name);
  return GetText("LabelDefault", true) + " (" + GetLanguageDisplayName(name) + ")";
}

void TGuiFormLanguages::Open() {
  Pen = {0.0f, 0.0f, 1564.0f, 864.0f};
  AddControl1(-1000, CreateControlOf<TGuiControlPicture>, {13, "G2BackgroundForm"});
  Pen = {0.0f, 0.0f, DesignSize.Width, DesignSize.Height};
  AddControl1(990, CreateControlOf<TGuiControlPicture>, {13, "G2Border1600x900"});
  Pen = {0.0f, -390.0f, 1520.0f, 30.0f};
  AddControl2(0, CreateControlOf<TGuiControlLabel>, {23, "ButtonLanguage"},
              {20, static_cast<int32_t>(font30Game)});

  TContainer& languages = GetLanguages();
  const int32_t count = languages.Count;
  // A column holds at most eight rows: ten languages give 8 rows and (10 - 1) / 8 + 1 = 2 columns.
  // The lower bound of 1 keeps an empty container from causing a division by zero below.
  const int32_t rows = std::max(std::min(count, MostRows), 1);
  const int32_t columns = (count - 1) / rows + 1;
  // Centres the grid on X 0; the 150 is half a button, since Pen takes centres. Two columns give
  // 150 - 620 / 2 = -160, and the second column then lands at 160.
  const float firstX = 150.0f - (static_cast<float>(columns) * ButtonWidth +
                                 static_cast<float>(columns - 1) * ColumnGap) /
                                    2.0f;
  int32_t index = 0;
  for (TItem* item = languages.GetFirst(); item != nullptr; item = item->GetNext(), ++index) {
    const std::string& name = static_cast<TNamedItem*>(item)->Name;
    Pen = {firstX + static_cast<float>(index / rows) * (ButtonWidth + ColumnGap),
           FirstRowY + static_cast<float>(index % rows) * RowStep, ButtonWidth, 60.0f};
    AddControl4(0, CreateControlOf<TGuiControlButtonCustom>, {0, name}, {1, LanguageGroup},
                {5, true}, {22, LanguageCaption(name)});
  }
  SelectRadio(GetCurrentLanguageName(), LanguageGroup);

  Pen = {0.0f, 380.0f, 200.0f, 60.0f};
  Shortcuts[SlotEnter] =
      AddControl2(0, CreateControlOf<TGuiControlButtonCustom>, {0, "OK"}, {23, "ButtonOK"});
}

void TGuiFormLanguages::ApplyLanguage(const std::string& name) {
  // The scripts and textures are reloaded only when the switch reports true.
  if (SetCurrentLanguage(name, false)) {
    ReloadScripts();
    InvalidateLanguageTextures();
  }
  // A literal caption: the re-translation leaves it alone.
  if (TGuiControl* store = FindControl(StoreLanguage))
    store->SetCaption(LanguageCaption(StoreLanguage));
}

void TGuiFormLanguages::Click() {
  if (Current == nullptr) return;
  // The group is tested before the name, so a language that happened to be named "OK" would still
  // count as a language.
  if (Current->Group == LanguageGroup) {
    ApplyLanguage(Current->Name);
  } else if (Current->Name == "OK") {
    SwitchForm("Menu", "Fade");
    ConfirmCurrentLanguage();
  }
}
