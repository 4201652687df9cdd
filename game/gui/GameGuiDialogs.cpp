#include "game/gui/GameGuiDialogs.h"

#include <string>

#include "engine/EngineGuiControls.h"
#include "engine/EnginePlayers.h"
#include "engine/EngineScript.h"
#include "engine/EngineStorage.h"
#include "engine/EngineUtils.h"
#include "engine/media/EngineAudio.h"
#include "engine/platform/EngineWindow.h"
#include "game/gui/GameGuiControls.h"
#include "game/gui/GameGuiDialogAchievement.h"

namespace {

// Shortcut slots: the buttons Escape and Enter (or Space) press.
constexpr int32_t EscapeSlot = 0;
constexpr int32_t EnterSlot = 1;

// The title's name as it is written in every language.
constexpr const char* TitleName = "Quillmoor";
constexpr const char* RightsLine = "\xC2\xA9 2026 The Quillmoor makers";

// The game font's glyphs of the level buttons.
constexpr const char* DownGlyph = "\xEE\x80\x81";  // U+E001
constexpr const char* UpGlyph = "\xEE\x80\x82";    // U+E002

// How many characters a line of text entry takes.
constexpr int32_t InputLength = 20;

TGuiPropertyPair GameFont() {
  return {20, static_cast<int32_t>(font30Game)};
}

TGuiControl* AddLabel(TGuiForm& form, const TGuiRect& rect, const std::string& key,
                      int32_t flags) {
  form.Pen = rect;
  return form.AddControlWith(0, CreateControlOf<TGuiControlLabel>,
                             {{23, key}, GameFont(), {21, flags}});
}

TGuiControl* AddButton(TGuiForm& form, const TGuiRect& rect, const std::string& name,
                       const std::string& key) {
  form.Pen = rect;
  return form.AddControlWith(0, CreateControlOf<TGuiControlButtonCustom>,
                             {{0, name}, {23, key}});
}

// The message or question of the small panel, wrapped over the upper part of its inner area.
void AddSmallPanelText(TGuiDialog& dialog, TGuiControlScreenCover*& cover,
                       TGuiControlCanvas*& panel) {
  AddFramedPanel(dialog, 580.0f, 280.0f, 1, cover, panel);
  AddLabel(dialog, {0.0f, -40.0f, 500.0f, 120.0f}, dialog.FirstText, 16);
}

// A volume row of the settings panel: its controls are named after it, its level is one of
// the sound channels'.
struct TVolumeRow {
  const char* Name;
  const char* CaptionKey;
  float Y;  // of the caption; the buttons and dots lie 45 below
  int32_t Mask;
  int32_t (*Get)();
  void (*Set)(int32_t);
};

constexpr TVolumeRow VolumeRows[] = {
    {"Effects", "LabelVolumeEffects", -40.0f, 4, GetEffectsVolume, SetEffectsVolume},
    {"Environment", "LabelVolumeEnvironment", 70.0f, 8, GetEnvironmentVolume,
     SetEnvironmentVolume},
    {"Music", "LabelVolumeMusic", 180.0f, 16, GetMusicVolume, SetMusicVolume},
};

constexpr int32_t LevelCount = 10;
constexpr int32_t ProfilesMask = 1;
constexpr int32_t DisplayModeMask = 2;
constexpr int32_t AllMask = 31;
constexpr int32_t VolumesMask = 4 | 8 | 16;

// The language button's caption: the store's language is named as the default.
std::string LanguageCaption() {
  if (GetCurrentLanguageName() == "!")
    return GetText("LabelDefault", true) + " (" + LanguageName + ")";
  return LanguageName;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

void TGuiDialogMessageCustom::Open() {
  AddSmallPanelText(*this, Cover, Panel);
  TGuiControl* ok = AddButton(*this, {0.0f, 70.0f, 200.0f, 60.0f}, "", "ButtonOK");
  Shortcuts[EscapeSlot] = ok;
  Shortcuts[EnterSlot] = ok;
}

void TGuiDialogMessageCustom::Render() {
  FadeFramedPanel(*this, Cover, Panel);
}

void TGuiDialogQueryCustom::Open() {
  AddSmallPanelText(*this, Cover, Panel);
  Shortcuts[EnterSlot] = AddButton(*this, {-110.0f, 70.0f, 200.0f, 60.0f}, "Yes", "ButtonYes");
  // Unnamed, so it declines.
  Shortcuts[EscapeSlot] = AddButton(*this, {110.0f, 70.0f, 200.0f, 60.0f}, "", "ButtonNo");
}

void TGuiDialogQueryCustom::Render() {
  FadeFramedPanel(*this, Cover, Panel);
}

void TGuiDialogInputLineCustom::Open() {
  // The entry's panel sits above the screen's middle.
  AddFramedPanel(*this, 580.0f, 280.0f, 1, Cover, Panel, {0.0f, -80.0f});
  AddLabel(*this, {0.0f, -155.0f, 500.0f, 30.0f}, FirstText, 8);
  Pen = {0.0f, -100.0f, 300.0f, 60.0f};
  AddControlWith(0, CreateControlOf<TGuiControlInput>, {GameFont(), {21, 1}});

  const bool cancellable = (SecondValue & NoCancel) == 0;
  Shortcuts[EnterSlot] =
      AddButton(*this, {cancellable ? -110.0f : 0.0f, -10.0f, 200.0f, 60.0f}, "OK", "ButtonOK");
  if (cancellable)
    Shortcuts[EscapeSlot] =
        AddButton(*this, {110.0f, -10.0f, 200.0f, 60.0f}, "Cancel", "ButtonCancel");

  BeginTextInput(font30Game, SecondText, InputLength, false, true, (SecondValue & CleanText) != 0);
  TextEmpty = TrimText(GetInputText()).empty();
  UpdateButtons();
}

void TGuiDialogInputLineCustom::Render() {
  FadeFramedPanel(*this, Cover, Panel);
}

// ---------------------------------------------------------------------------------------------

void TGuiDialogSettings::Open() {
  AddFramedPanel(*this, 700.0f, 760.0f, 4, Cover, Panel);
  AddLabel(*this, {0.0f, -320.0f, 620.0f, 30.0f}, "ButtonSettings", 0);

  AddLabel(*this, {-160.0f, -270.0f, 300.0f, 30.0f}, "LabelLanguage", 0);
  Pen = {-160.0f, -215.0f, 300.0f, 60.0f};
  TGuiControl* language = AddControlWith(0, CreateControlOf<TGuiControlButtonCustom>,
                                         {{0, "Language"}, {22, LanguageCaption()}});
  // Aliases such as the store's language count as entries of their own.
  if (GetLanguages().Count == 1) language->SetEnabled(false);
  ShownLanguage = GetCurrentLanguageName();

  AddLabel(*this, {160.0f, -270.0f, 300.0f, 30.0f}, "LabelUserProfiles", 0);
  AddButton(*this, {160.0f, -215.0f, 300.0f, 60.0f}, "UserProfiles", "");
  AddLabel(*this, {0.0f, -155.0f, 300.0f, 30.0f}, "LabelDisplayMode", 0);
  AddButton(*this, {0.0f, -100.0f, 300.0f, 60.0f}, "DisplayMode", "");

  for (const TVolumeRow& row : VolumeRows) {
    const std::string name = row.Name;
    Pen = {0.0f, row.Y, 620.0f, 30.0f};
    AddControlWith(0, CreateControlOf<TGuiControlLabelSuffix>,
                   {{0, name}, {23, row.CaptionKey}, GameFont()});
    const float y = row.Y + 45.0f;
    Pen = {-280.0f, y, 60.0f, 60.0f};
    AddControlWith(0, CreateControlOf<TGuiControlButtonCustom>,
                   {{0, name + "Down"}, {22, DownGlyph}});
    Pen = {280.0f, y, 60.0f, 60.0f};
    AddControlWith(0, CreateControlOf<TGuiControlButtonCustom>, {{0, name + "Up"}, {22, UpGlyph}});
    for (int32_t i = 1; i <= LevelCount; ++i) {
      Pen = {-216.0f + 48.0f * static_cast<float>(i - 1), y, 48.0f, 48.0f};
      AddControlWith(0, CreateControlOf<TGuiControlPicture>,
                     {{0, "Dot" + name + std::to_string(i)}, {13, "G2Dots"}});
    }
  }

  TGuiControl* close = AddButton(*this, {0.0f, 310.0f, 200.0f, 60.0f}, "Close", "ButtonClose");
  Shortcuts[EscapeSlot] = close;
  Shortcuts[EnterSlot] = close;

  Refresh(AllMask);
}

void TGuiDialogSettings::Refresh(int32_t mask) {
  if ((mask & ProfilesMask) != 0) {
    if (TGuiControl* button = FindControl("UserProfiles")) {
      const TPlayer* player = GetCurrentPlayer();
      const bool named = player != nullptr && !player->Name.empty();
      button->SetCaptionKey(named ? "LabelEnabled" : "LabelDisabled");
      // Named profiles can be switched off only while a single profile exists.
      button->SetEnabled(!named || GetPlayerCount() == 1);
    }
  }
  if ((mask & DisplayModeMask) != 0) {
    ShownFullScreen = IsFullScreen();
    if (TGuiControl* button = FindControl("DisplayMode"))
      button->SetCaptionKey(ShownFullScreen ? "LabelFullScreen" : "LabelWindowed");
  }
  for (const TVolumeRow& row : VolumeRows) {
    if ((mask & row.Mask) == 0) continue;
    const std::string name = row.Name;
    const int32_t level = row.Get();
    if (auto* label = dynamic_cast<TGuiControlLabelSuffix*>(FindControl(name)))
      label->SetSuffix(ColonSymbol + WordSeparator +
                       (level > 0 ? std::to_string(level * 10) + PercentSymbol
                                  : GetScriptText(scriptCommon, "LabelOff")));
    if (TGuiControl* down = FindControl(name + "Down")) down->SetEnabled(level > 0);
    if (TGuiControl* up = FindControl(name + "Up")) up->SetEnabled(level < LevelCount);
    for (int32_t i = 1; i <= LevelCount; ++i)
      if (TGuiControl* dot = FindControl("Dot" + name + std::to_string(i)))
        if (dot->Segment != (level >= i ? 1 : 0)) {
          dot->Segment = level >= i ? 1 : 0;
          dot->Invalidate();
        }
  }
}

void TGuiDialogSettings::Update() {
  // Full screen may be toggled elsewhere, by F11 for one.
  if (IsFullScreen() != ShownFullScreen) Refresh(DisplayModeMask);
  // A new language re-translates the keyed captions on its own; the texts made here from the
  // language's settings and symbols follow it in the next frame.
  if (GetCurrentLanguageName() != ShownLanguage) {
    ShownLanguage = GetCurrentLanguageName();
    if (TGuiControl* language = FindControl("Language")) language->SetCaption(LanguageCaption());
    Refresh(VolumesMask);
  }
}

void TGuiDialogSettings::Render() {
  FadeFramedPanel(*this, Cover, Panel);
}

void TGuiDialogSettings::Click() {
  if (IsDialogClosing(*this) || Current == nullptr) return;
  const std::string name = Current->Name;
  if (name == "Close") {
    CloseDialog(this);
  } else if (name == "Language") {
    SwitchForm("Languages", "Fade");
    CloseDialog(this);
  } else if (name == "UserProfiles") {
    TPlayer* player = GetCurrentPlayer();
    if (player == nullptr || player->Name.empty()) {
      // The profiles form asks for the profile's name.
      Current->SetCaptionKey("LabelEnabled");
      SwitchForm("Profiles", "Fade");
      CloseDialog(this);
    } else {
      player->SetName("");
      Refresh(ProfilesMask);
      // The menu behind greets the profile by its name: it is built again without it.
      ShowForm("Menu");
    }
  } else if (name == "DisplayMode") {
    SetFullScreen(!IsFullScreen());
    Refresh(DisplayModeMask);
  } else {
    for (const TVolumeRow& row : VolumeRows) {
      const std::string rowName = row.Name;
      const int32_t step = name == rowName + "Down" ? -1 : name == rowName + "Up" ? 1 : 0;
      if (step == 0) continue;
      row.Set(row.Get() + step);
      Refresh(row.Mask);
    }
  }
}

// ---------------------------------------------------------------------------------------------

void TGuiDialogAbout::Open() {
  AddFramedPanel(*this, 580.0f, 660.0f, 2, Cover, Panel);
  Pen = {0.0f, -275.0f, 500.0f, 30.0f};
  AddControlWith(0, CreateControlOf<TGuiControlLabel>, {{22, TitleName}, GameFont(), {21, 0}});
  // The localised title only where it differs; the line keeps its place either way.
  AddLabel(*this, {0.0f, -245.0f, 500.0f, 30.0f},
           GetScriptText(scriptGame, "GameTitle", true) != TitleName ? "GameTitle" : "", 0);
  Pen = {0.0f, -210.0f, 500.0f, 30.0f};
  auto* version = static_cast<TGuiControlLabelSuffix*>(AddControlWith(
      0, CreateControlOf<TGuiControlLabelSuffix>, {{23, "LabelVersion"}, GameFont(), {21, 0}}));
  version->SetSuffix(WordSeparator + VersionMajor + "." + VersionMinor);
  Pen = {0.0f, -180.0f, 500.0f, 30.0f};
  AddControlWith(0, CreateControlOf<TGuiControlLabel>, {{22, RightsLine}, GameFont(), {21, 0}});
  // Not wrapped: the credits break where their own line feeds are.
  AddLabel(*this, {0.0f, 30.0f, 500.0f, 360.0f}, "TextCredits", 2);

  TGuiControl* close = AddButton(*this, {0.0f, 260.0f, 200.0f, 60.0f}, "", "ButtonClose");
  Shortcuts[EscapeSlot] = close;
  Shortcuts[EnterSlot] = close;
}

void TGuiDialogAbout::Render() {
  FadeFramedPanel(*this, Cover, Panel);
}

void TGuiDialogAbout::Click() {
  if (IsDialogClosing(*this) || Current == nullptr) return;
  CloseDialog(this);
}
