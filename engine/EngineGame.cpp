// The title's start: what the first screens need is loaded here.

#include "engine/EngineGame.h"

#include <stdexcept>

#include "engine/EngineGui.h"
#include "engine/EngineScript.h"
#include "engine/EngineStorage.h"
#include "engine/media/EngineAudio.h"
#include "engine/media/EngineVideo.h"
#include "engine/platform/Application.h"
#include "game/GamePool.h"
#include "game/GameScenario.h"
#include "game/GameState.h"
#include "game/gui/GameGuiCursors.h"
#include "game/gui/GameGuiDialogAchievement.h"
#include "game/gui/GameGuiDialogAchievements.h"
#include "game/gui/GameGuiDialogScene.h"
#include "game/gui/GameGuiDialogInventory.h"
#include "game/gui/GameGuiDialogs.h"
#include "game/gui/GameGuiFormLanguages.h"
#include "game/gui/GameGuiFormMenu.h"
#include "game/gui/GameGuiFormPlay.h"
#include "game/gui/GameGuiFormProfiles.h"
#include "game/gui/GameGuiFormSplash.h"
#include "game/gui/GameGuiHints.h"
#include "game/gui/GameGuiTransitions.h"

// Starts the title in steps: its model, its interface objects, then the first screen with the data
// it needs. InitializeGameGui hands what it creates to the registries of the GUI core, so
// InitializeGui has to come first; a Register call without a registry frees the object. StartGui
// comes after both, since it finds the form and the transition by the names registered there.
// PreloadResources loads the data, either from StartGui or later behind the splash.
void InitializeGame() {
  PushExecutionTrack("Initializing Game");
  InitializePools();
  InitializeScenario();
  PopExecutionTrack();
}

void FinalizeGame() {
  FinalizeScenario();
  FinalizePools();
  ReleaseSpareEvents();
}

// Read by StartGui, so InitializeGameGui has to run before it; until then the flag is false and
// the start would go without a splash.
bool HasSplashPictures = false;

namespace {

// The interface sounds and textures, in the order they are loaded.
constexpr const char* PreloadedSounds[] = {"G8InputKey", "G8ButtonFocus", "G8ButtonClick",
                                           "G8MapClose", "G8MapOpen",     "G8Reveal",
                                           "G8Reward",   "G8RewardPop",   "G8SceneDialogOpen"};
constexpr const char* PreloadedTextures[] = {
    "G2Particles",      "G2ParticlesSmall", "G2Border580x280", "G2Border1600x900",
    "G2BackgroundForm", "G2BackgroundMap",  "G2Mask",          "G2Arrows",
    "G2Button60x60",    "G2Button200x60",   "G2LogoBack",      "G2LogoLabel",
    "G2Props",          "G2SiteFocusor",    "G2SiteIcons",     "G2Square09Filled",
    "G2Square28Border", "G2Ballon06Filled"};

// Every dialog of the title shares the cursor, the hint template and the fades.
template <class T>
void RegisterTitleDialog(const char* name) {
  RegisterDialog(CreateGuiForm<T>(name, "Custom", "Custom", 0.3f, 0.3f));
}

// Forms get no fade times as dialogs do: the change from one form to the next is covered by a
// transition.
template <class T>
void RegisterTitleForm(const char* name) {
  RegisterForm(CreateGuiForm<T>(name, "Custom", "Custom"));
}

}  // namespace

// The names given here are the keys for ShowDialog, SwitchForm and the cursor and hint look-ups,
// so an entry renamed here has to be renamed at its callers too.
void InitializeGameGui() {
  PushExecutionTrack("Initializing Game Gui");
  const bool debug = IsDebug();

  PushExecutionTrack("Creating cursors");
  RegisterCursor(new TGuiCursorCustom("Custom"));
  // Outside debug runs this name finds no cursor; the props chooser, which asks for it, is
  // registered under the same condition.
  if (debug) RegisterCursor(new TGuiCursor("Default"));

  SetExecutionTrack("Creating hints");
  RegisterHint(new TGuiHintCustom("Custom", 0.85f, 0.25f, 0.25f));
  if (debug) RegisterHint(new TGuiHintDefault("Default", 0.75f, 0.0f, 0.0f));

  SetExecutionTrack("Creating dialogs");
  RegisterTitleDialog<TGuiDialogMessageCustom>("MessageCustom");
  RegisterTitleDialog<TGuiDialogQueryCustom>("QueryCustom");
  RegisterTitleDialog<TGuiDialogInputLineCustom>("InputLineCustom");
  RegisterTitleDialog<TGuiDialogSettings>("Settings");
  RegisterTitleDialog<TGuiDialogAbout>("About");
  RegisterTitleDialog<TGuiDialogAchievement>("Achievement");
  RegisterTitleDialog<TGuiDialogAchievements>("Achievements");
  RegisterTitleDialog<TGuiDialogScene>("Scene");
  RegisterTitleDialog<TGuiDialogInventory>("Inventory");
  // The debug chooser of props: the plain cursor, and it shows at once.
  if (debug)
    RegisterDialog(
        CreateGuiForm<TGuiDialogShowAllProps>("ShowAllProps", "Default", "Custom", 0.0f, 0.0f));

  SetExecutionTrack("Creating transitions");
  RegisterCoverTransitions();

  SetExecutionTrack("Creating forms");
  // The splash form's creation lists the branding pictures and sets HasSplashPictures.
  RegisterTitleForm<TGuiFormSplash>("Splash");
  RegisterTitleForm<TGuiFormMenu>("Menu");
  RegisterTitleForm<TGuiFormProfiles>("Profiles");
  RegisterTitleForm<TGuiFormLanguages>("Languages");
  RegisterTitleForm<TGuiFormPlay>("Play");

  PopExecutionTrack();
  PopExecutionTrack();
}

void StartGui() {
  PushExecutionTrack("Starting Gui");
  if (HasSplashPictures) {
    // The splash form preloads the data once it takes input.
    SwitchForm("Splash", "Splash");
  } else {
    PreloadResources();
    // The second name is looked up among the transitions, not the forms. Were it not registered,
    // SwitchForm would return with no form shown.
    SwitchForm(IsLanguageChoiceNeeded() ? "Languages" : "Menu", "Splash");
  }
  PopExecutionTrack();
}

// The samples and textures returned are ignored, as the calls are made only to have them loaded.
// The scenario is loaded before Restart rebuilds the profile's game.
void PreloadResources() {
  PushExecutionTrack("Preloading Resources");
  if (IsEffectsAudible())
    for (const char* name : PreloadedSounds) GetSample(name);
  for (const char* name : PreloadedTextures) GetTexture(name);
  LoadScript(scriptCommon, false);
  LoadScript(scriptGame, false);
  // Also loads the scenario's text table.
  LoadScenario();
  // The current profile's game is rebuilt from its log.
  if (TCustomPlayerState* state = GetCurrentGameState()) state->Restart();
  PopExecutionTrack();
}

// Reaches the engine through PlayerStateClass, so profiles get the title's state without the lower
// units naming its class.
std::unique_ptr<TPlayerState> CreateCustomPlayerState() {
  return std::make_unique<TCustomPlayerState>();
}
