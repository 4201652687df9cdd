/*
 * Runs the play screen: Open builds the map, the site markers and the corner buttons for the
 * current region, Update advances the avatar and then the buttons, and Click sends the avatar to
 * sites or regions. ButtonsLevel is the shared animation value behind the buttons' positions,
 * whether they take clicks, and the sites' opacity. The control pointers are valid only between
 * Open and Close, so Update and Message test MapControl first. Since the avatar's update may hide
 * or rebuild the form, Update checks for that before it touches a control again.
 */
#include "game/gui/GameGuiFormPlay.h"

#include <algorithm>
#include <string>

#include "engine/EngineGuiControls.h"
#include "engine/EnginePlayers.h"
#include "engine/media/EngineAudio.h"
#include "engine/platform/Application.h"
#include "engine/platform/EngineTimer.h"
#include "game/GameAvatar.h"
#include "game/GamePool.h"
#include "game/GameRegion.h"
#include "game/GameScenario.h"
#include "game/GameScene.h"
#include "game/GameSite.h"
#include "game/GameState.h"
#include "game/gui/GameGuiControlMap.h"
#include "game/gui/GameGuiControlSite.h"
#include "game/gui/GameGuiControls.h"

namespace {

constexpr int32_t EffectsChannel = 0;
constexpr const char* SiteGroup = "SiteControl";

// Rest positions of the corner buttons' centres.
constexpr TPoint ExitRest = {770.0f, -420.0f};
constexpr TPoint CampRest = {770.0f, 420.0f};
constexpr TPoint InventoryRest = {-770.0f, 420.0f};
constexpr TPoint MapRest = {-770.0f, -420.0f};
constexpr float ButtonSlide = 33.0f;  // how far a button moves in on each axis
// A full slide from 0 to 1 therefore takes half a second, whatever the frame rate.
constexpr float ButtonSpeed = 2.0f;   // of the level, per second

// The icon glyphs of the game font, in UTF-8.
constexpr const char* GlyphExit = "\xEE\x80\x8D";       // U+E00D
constexpr const char* GlyphCamp = "\xEE\x80\x8E";       // U+E00E
constexpr const char* GlyphInventory = "\xEE\x80\x89";  // U+E009
constexpr const char* GlyphMap = "\xEE\x80\x8F";        // U+E00F

// The form's shortcut slots of Esc, C, I and M.
constexpr int32_t SlotEscape = 0;
constexpr int32_t SlotCamp = 3;
constexpr int32_t SlotInventory = 5;
constexpr int32_t SlotMap = 6;

// A point moved towards the screen centre by offset on both axes.
TPoint Inward(TPoint rest, float offset) {
  // The sign of each coordinate gives the direction: {770, -420} with offset 33 becomes {737,
  // -387}. A coordinate of 0 would count as negative and move up by the offset.
  return {rest.X > 0 ? rest.X - offset : rest.X + offset,
          rest.Y > 0 ? rest.Y - offset : rest.Y + offset};
}

}  // namespace

void TGuiFormPlay::Open() {
  TRegion* region = GetCurrentRegion();
  if (region != nullptr) region->Preload();
  // Each opening starts with the buttons at rest, and Update slides them in from there.
  ButtonsLevel = 0.0f;

  // The frame drawn over the map.
  AddControl1(990, CreateControlOf<TGuiControlPicture>, {13, "G2Border1600x900"});

  // The button is created only in debug mode. While the pointer is null it matches no click,
  // because Click has already returned for a null control.
  UndoButton = nullptr;
  if (IsDebug()) {
    Layout3({17, 140.0f}, {18, 30.0f}, {3, DesignSize.Height / 2 - 15.0f});
    UndoButton =
        AddControlWith(1010, CreateControlOf<TGuiControlButton>,
                       {{0, "Undo"}, {22, "UNDO"}, {24, "Undo last game action"}, {27, "Default"}});
    Layout(1, 0.0f);
  }

  // The null test comes first so that a missing region is not taken for the camp or the world map
  // when their getters return null too.
  InCamp = region != nullptr && region == GetCampRegion();
  OnWorldMap = region != nullptr && region == GetMapRegion();

  Layout2({17, 1560.0f}, {18, 860.0f});
  MapControl = Add<TGuiControlMap>(-100);
  MapControl->SetRegion(region);
  if (OnWorldMap)
    MapControl->RevealAllTiles();
  else
    MapControl->RevealSites();
  Layout(1, 0.0f);

  if (region != nullptr) {
    for (TItem* item = region->Sites->GetFirst(); item != nullptr; item = item->GetNext()) {
      auto* site = static_cast<TSite*>(item);
      TGuiControl* control = AddControl1(-40, CreateControlOf<TGuiControlSite>, {1, SiteGroup});
      // The site travels with its marker as untyped data; Click casts it back to TSite for
      // controls of this group, so nothing else may join SiteGroup.
      control->SetData(site);
      std::string key;
      site->GetCaptionKey(key);
      control->SetHintKey(key);
    }
  }

  SiteIconAlpha = 0.0f;

  ExitButton = AddCornerButton(ExitRest, GlyphExit, "HintExit");
  CampButton = AddCornerButton(CampRest, GlyphCamp, InCamp ? "HintCamp2" : "HintCamp1");
  InventoryButton = AddCornerButton(InventoryRest, GlyphInventory, "HintInventory");
  MapButton = AddCornerButton(MapRest, GlyphMap, OnWorldMap ? "HintMap2" : "HintMap1");
  // Exit is the default for Escape, and the two tests below replace it, so they must stay after
  // this line.
  Shortcuts[SlotEscape] = ExitButton;
  Shortcuts[SlotCamp] = CampButton;
  Shortcuts[SlotInventory] = InventoryButton;
  Shortcuts[SlotMap] = MapButton;
  // In the camp and on the world map, Esc goes back where the player came from.
  if (InCamp) Shortcuts[SlotEscape] = CampButton;
  if (OnWorldMap) Shortcuts[SlotEscape] = MapButton;

  Add<TGuiControlRecommendedArrow>(1000);

  if (OnWorldMap) PlaySound(this, "G8MapOpen", false, EffectsChannel);
}

// The corner buttons have no names: Click tells them apart by the pointers returned here, which
// Open must store.
TGuiControlButtonCustom* TGuiFormPlay::AddCornerButton(TPoint rest, const char* glyph,
                                                       const char* hintKey) {
  Layout3({16, 60.0f}, {2, rest.X}, {3, rest.Y});
  auto* button = static_cast<TGuiControlButtonCustom*>(AddControl3(
      0, CreateControlOf<TGuiControlButtonCustom>, {20, 1}, {22, glyph}, {25, hintKey}));
  Layout(1, 0.0f);
  return button;
}

void TGuiFormPlay::Close() {
  MapControl = nullptr;
  ExitButton = CampButton = InventoryButton = MapButton = nullptr;
  UndoButton = nullptr;
}

void TGuiFormPlay::Update() {
  if (MapControl == nullptr) return;
  TAvatar* avatar = GetAvatar();
  // ShowCount is remembered because Shown alone would miss a form that was hidden and shown again
  // within the avatar's update; the changed count reveals it.
  const uint32_t shown = ShowCount;
  avatar->Update(Active, MapControl);
  // The avatar may have hidden or rebuilt the form; its controls are gone then.
  if (ShowCount != shown || !Shown) return;

  // Codes 1 to 3 stand for camp, inventory and map, the numbering IsPlayButtonEnabled uses below.
  // Code 2 picks recommended[1], the inventory button; a code outside the range clears the
  // recommendation.
  int32_t code = GetRecommendedTarget();
  TGuiControlButtonCustom* recommended[] = {CampButton, InventoryButton, MapButton};
  if (code >= 1 && code <= 3)
    SetRecommended(recommended[code - 1], code - 1);
  else
    Recommended = nullptr;

  float step = ButtonSpeed * GetFrameTime();
  // The buttons slide in only while the form is active and the avatar's State is 0, and slide back
  // out otherwise. The clamps keep the level within 0..1 even after a long frame.
  if (Active && avatar->State == 0)
    ButtonsLevel = std::min(ButtonsLevel + step, 1.0f);
  else
    ButtonsLevel = std::max(ButtonsLevel - step, 0.0f);

  // A recommended button dims the sites.
  SiteIconAlpha = Recommended != nullptr ? 0.4f : 0.4f + 0.6f * ButtonsLevel;

  // At level 0.5 the offset is 16.5, and without a recommendation the sites' alpha is 0.4 + 0.6 *
  // 0.5 = 0.7.
  float offset = ButtonSlide * ButtonsLevel;
  // Buttons take clicks almost as soon as they start to move, but not at rest, so none can be
  // clicked while the avatar keeps them out.
  bool active = ButtonsLevel > 0.05f;
  PlaceCornerButton(ExitButton, ExitRest, true, offset, active);
  PlaceCornerButton(CampButton, CampRest, IsPlayButtonEnabled(1), offset, active);
  PlaceCornerButton(InventoryButton, InventoryRest, IsPlayButtonEnabled(2), offset, active);
  PlaceCornerButton(MapButton, MapRest, IsPlayButtonEnabled(3), offset, active);

  if (UndoButton != nullptr) UndoButton->SetVisible(active);

  // An override wins over the region's own music; with neither, the music is left as it is.
  if (TSound* override = GetMusicOverride())
    PlayMusic(NameOf(override));
  else if (TRegion* region = GetCurrentRegion(); region != nullptr && region->Music != nullptr)
    QueueMusic(NameOf(region->Music));
}

// An unavailable button ignores the shared level and stays at its rest position, so it does not
// slide in with the others. Exit is passed as available at all times.
void TGuiFormPlay::PlaceCornerButton(TGuiControlButtonCustom* button, TPoint rest, bool available,
                                     float offset, bool active) {
  if (available) {
    button->SetPosition(Inward(rest, offset));
    button->SetEnabled(active);
  } else {
    button->SetPosition(rest);
    button->SetEnabled(false);
  }
}

void TGuiFormPlay::Click() {
  TGuiControl* control = Current;
  if (control == nullptr) return;
  TAvatar* avatar = GetAvatar();
  if (control->Group == SiteGroup) {
    avatar->GoTo(static_cast<TSite*>(control->Data), true);
  } else if (control == CampButton) {
    // The camp button works as a toggle: in the camp it leads back to the previous region. The map
    // button does the same on the world map.
    avatar->TravelTo(InCamp ? GetPreviousRegion() : GetCampRegion());
  } else if (control == InventoryButton) {
    ShowDialog("Inventory", "", "", 0, 0);
  } else if (control == MapButton) {
    if (OnWorldMap) {
      avatar->TravelTo(GetPreviousRegion());
      PlaySound(this, "G8MapClose", false, EffectsChannel);
    } else {
      avatar->TravelTo(GetMapRegion());
    }
  } else if (control == ExitButton) {
    ShowDialogEx(
        "QueryCustom", "QueryExitToMenu", "", 0, 0, [this] { ExitToMenu(); }, nullptr, nullptr,
        nullptr);
  } else if (control == UndoButton) {
    // The form and its controls go first: the replay rebuilds the whole game under it.
    CloseForm();
    // The last visit must be dropped before Restart, or the replay would bring it back. ShowForm
    // then runs Open again, which builds the controls from the replayed game.
    if (TCustomPlayerState* state = GetCurrentGameState()) {
      state->DropLastVisit();
      state->Restart();
    }
    ShowForm("Play");
  }
}

void TGuiFormPlay::Message() {
  // Only a shown form has a map to play the effects on.
  if (MessageText == "PlaySceneExecutionEffects" && MapControl != nullptr)
    MapControl->PlayEffects(static_cast<TScene*>(MessageData));
}

// Only starts the fade; the saving waits for the callback, when the screen is covered.
void TGuiFormPlay::ExitToMenu() {
  SwitchFormThen("Menu", "Fade", [this] { ExitToMenuCovered(); });
}

void TGuiFormPlay::ExitToMenuCovered() {
  SavePlayers();
}
