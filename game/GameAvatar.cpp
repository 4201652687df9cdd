// The avatar.

#include "game/GameAvatar.h"

#include <cmath>

#include "engine/EngineGui.h"
#include "engine/EnginePlayers.h"
#include "engine/EngineRandom.h"
#include "engine/media/EngineAudio.h"
#include "engine/platform/EngineTimer.h"
#include "game/GameAchievement.h"
#include "game/GamePool.h"
#include "game/GameProp.h"
#include "game/GameRegion.h"
#include "game/GameScenario.h"
#include "game/GameScene.h"
#include "game/GameSite.h"
#include "game/GameState.h"

namespace {

constexpr int32_t EffectsChannel = 0;
constexpr int32_t EnvironmentChannel = 1;
constexpr int32_t MusicChannel = 2;

// The seconds a reveal takes: one that clears tiles shows them fade, one that clears none is
// only a short pause.
constexpr float RevealTime = 0.9f;
constexpr float FastRevealTime = 0.3f;

int32_t RandomSiteValue() {
  return Random(100) + 1;
}

void Record(std::unique_ptr<TEvent> event) {
  RecordEvent(std::move(event));
}

void RecordForSite(int32_t kind, const TSite* site, int32_t value = 0) {
  Record(TEvent::CreateForSite(kind, site, value));
}

void RecordValue(int32_t kind, int32_t value) {
  Record(TEvent::Create(kind, value));
}

// The sum of the site's scene counts: it grows when scenes that cannot run are passed over.
int64_t CountedScenes(const TSite* site) {
  int64_t sum = 0;
  for (TItem* item = site->Scenes->GetFirst(); item; item = item->GetNext())
    sum += static_cast<TScene*>(item)->RunCount;
  return sum;
}

void SaveProfilesOfCurrentPlayer() {
  if (TPlayer* player = GetCurrentPlayer()) player->SaveAll();
}

}  // namespace

void TAvatar::Reset() {
  State = 1;
  Progress = 0.0f;
  Site = nullptr;
  Scene = nullptr;
  TargetRegion = nullptr;
  SaveAfterTravel = false;
  look_ = {};
  skipped_ = false;
  tripUndone_ = false;
  previousBeforeTrip_ = nullptr;
}

void TAvatar::GoTo(TSite* site, bool record) {
  Site = site;
  if (!site) return;
  if (record) RecordForSite(ekGoTo, site);
  State = 4;
}

void TAvatar::TravelTo(TRegion* region) {
  if (State != 0 || !region || region == GetCurrentRegion()) return;
  TCustomPlayerState* state = GetCurrentGameState();
  TEvent* last = state ? state->LastEvent() : nullptr;
  if (last && last->Data.Kind == ekTravel) {
    // Only the latest leg of a trip is kept, so a replay ends in the same region; it still
    // starts where the first leg did, and a trip there and straight back leaves nothing.
    state->DropLastTravel();
    if (region->Id != state->RegionBeforeTravelId) {
      Record(TEvent::CreateForRegion(ekTravel, region));
    } else {
      // Nothing of the trip is left in the log, so nothing of it may stay in the game.
      tripUndone_ = true;
      previousBeforeTrip_ = FindRegionById(state->PreviousBeforeTravelId);
    }
  } else {
    if (state) {
      state->RegionBeforeTravelId = GetCurrentRegion() ? GetCurrentRegion()->Id : 0;
      state->PreviousBeforeTravelId = GetPreviousRegion() ? GetPreviousRegion()->Id : 0;
    }
    Record(TEvent::CreateForRegion(ekTravel, region));
  }
  TargetRegion = region;
  SwitchFormThen("Play", "Fade", [this] { RegionEntered(); });
}

void TAvatar::CancelSite() {
  if (Site) CountSiteRun();
  // Scenes passed over on the way to this one counted as run, and the log must say so: the
  // count of the last of them brings the others along when replayed.
  TScene* passed = Scene && skipped_ ? static_cast<TScene*>(Scene->GetPrev()) : nullptr;
  if (Site && passed) {
    if (TCustomPlayerState* state = GetCurrentGameState()) state->DropTrailingKind6(Site->Id);
    Record(TEvent::CreateForScene(ekSceneCount, Site, passed, passed->RunCount));
  }
  // The cancelled scene leaves no count in the log, so what it changed before its dialog goes.
  RestoreLook();
  TCustomPlayerState* state = GetCurrentGameState();
  if (Site && !(state && state->DropLastGoTo())) RecordForSite(ekLeft, Site);
  Scene = nullptr;
  Site = nullptr;
  // A run counted by the cancel may disable sites: they are checked before the next reveal.
  State = 1;
}

void TAvatar::ContinueAfterDialog() {
  look_ = {};
  State = 7;
}

void TAvatar::RegionEntered() {
  if (TargetRegion) SetCurrentRegion(TargetRegion);
  if (tripUndone_) SetPreviousRegion(previousBeforeTrip_);
  tripUndone_ = false;
  previousBeforeTrip_ = nullptr;
  TargetRegion = nullptr;
  State = 1;
  if (SaveAfterTravel) {
    SaveAfterTravel = false;
    SavePlayers();
  }
}

bool TAvatar::Advance(float frameTime, float duration) {
  // A duration that is not a positive finite number (NaN, negative, infinite) is done at once:
  // an infinite one would otherwise never end.
  if (!(duration > 0.0f) || !std::isfinite(duration)) return true;
  Progress += frameTime / duration;
  return Progress >= 1.0f;
}

void TAvatar::MarkSiteVisited() {
  if (!Site || Site->Visited) return;
  Site->Visited = true;
  Site->RandomValue = RandomSiteValue();
  RecordForSite(ekFirstVisit, Site, Site->RandomValue);
  // A condition on a site's visit may disable another at once; a loaded profile, which checks
  // first, finds it so.
  CheckSites();
}

void TAvatar::CountSiteRun() {
  if (Site->Runs > Site->Completions) return;
  Site->Runs = AddAmounts(Site->Completions, 1);
  RecordForSite(ekRunCounted, Site);
}

void TAvatar::BeginSite() {
  if (!Site) {
    State = 2;
    return;
  }
  if (!Site->ExitRegion) SaveAfterTravel = true;
  int64_t counted = CountedScenes(Site);
  Scene = Site->CurrentScene();
  skipped_ = CountedScenes(Site) != counted;
  ExecuteScene();
}

void TAvatar::SaveLook() {
  TRegion* region = Site->Region;
  look_.Saved = true;
  look_.Region = region;
  look_.Tint = region ? region->Tint : ColorWhite;
  look_.Music = region ? region->Music : nullptr;
  look_.Override = GetMusicOverride();
  for (int32_t i = 0; i < 2; ++i) {
    look_.Others[i] = FindRegionByName(TintedRegionNames[i]);
    if (look_.Others[i]) look_.OtherTints[i] = look_.Others[i]->Tint;
  }
}

void TAvatar::RestoreLook() {
  if (!look_.Saved) return;
  for (int32_t i = 0; i < 2; ++i)
    if (look_.Others[i]) look_.Others[i]->Tint = look_.OtherTints[i];
  if (look_.Region) {
    look_.Region->Tint = look_.Tint;
    look_.Region->Music = look_.Music;
  }
  SetMusicOverride(look_.Override);
  look_ = {};
}

void TAvatar::ExecuteScene() {
  if (!Scene) {
    FinishSite();
    return;
  }
  if (TSound* sound = Scene->CueSound) {
    if (Scene->Cue == 1) {
      int32_t channel = sound->Environment ? EnvironmentChannel : EffectsChannel;
      if (IsChannelAudible(channel)) {
        if (!sound->Loaded) sound->Load();
        PlaySample(this, sound->Sample, false, channel);
      }
    } else if (Scene->Cue == 2 && IsChannelAudible(MusicChannel)) {
      if (!sound->Loaded) sound->Load();
      PlayJingle(sound->Name);
    }
  }
  SaveLook();
  Scene->ApplyTint();
  Scene->ApplySoundAction();
  if (Scene->HasDialog()) {
    State = 6;
    ShowDialog("Scene", "", "", reinterpret_cast<TGuiValue>(Scene), 0);
  } else {
    look_ = {};
    State = 7;
  }
}

void TAvatar::CheckSites() {
  TRegion* region = GetCurrentRegion();
  if (!region) return;
  for (TItem* item = region->Sites->GetFirst(); item; item = item->GetNext()) {
    auto* site = static_cast<TSite*>(item);
    if (site->Disabled) continue;
    if (site->IsDisabledByConditions()) {
      site->Disable();
      RecordForSite(ekDisabled, site);
    } else if (site->RespawnTime >= 0 && GetGameTime() >= site->RespawnTime) {
      site->Respawn(RandomSiteValue());
      RecordForSite(ekRespawned, site, site->RandomValue);
    }
  }
}

void TAvatar::RevealNext(bool canAct, TMapView* mapView) {
  if (Site) {
    if (!Advance(GetFrameTime(), FastReveal ? FastRevealTime : RevealTime)) return;
    MarkSiteVisited();
    if (Site->StartsByItself) {
      RecordForSite(ekArrived, Site);
      // The site's first scene may open a dialog: it waits until the play screen takes input.
      State = 4;
    } else {
      Site = nullptr;
    }
    return;
  }
  if (!canAct) return;
  TRegion* region = GetCurrentRegion();
  Site = region ? region->FindRecommendedSite(mapView) : nullptr;
  if (!Site) {
    State = 3;
    return;
  }
  if (Site->ToggleOnVisit) Site->ToggleMapObjects();
  if (Site->IsFlaggedWithoutMarks()) {
    MarkSiteVisited();
    if (Site->StartsByItself) {
      RecordForSite(ekArrived, Site);
      BeginSite();
    } else {
      Site = nullptr;
    }
    return;
  }
  FastReveal = Site->HasNoMarks();
  Progress = 0.0f;
  if (!FastReveal) PlaySound(this, "G8Reveal", false, EffectsChannel);
}

void TAvatar::ApplyScene() {
  Scene->ApplyLossesOrRewards();
  Scene->ApplyBarterCounts();
  Scene->ApplyMakeCounts();
  Scene->ApplyPropChanges();
  if (Scene->EffectSound || Scene->Effect || Scene->ShakeCode != 0)
    SendGuiMessage("Play", "PlaySceneExecutionEffects", Scene);
  State = 8;
  Progress = 0.0f;
}

void TAvatar::EndScene() {
  CountSiteRun();
  if (TCustomPlayerState* state = GetCurrentGameState()) state->DropTrailingKind6(Site->Id);
  if (Scene->IsBarter()) Record(TEvent::CreateForSceneCounts(ekBarter, Site, Scene, Counts));
  if (Scene->IsMake()) Record(TEvent::CreateForSceneCounts(ekMake, Site, Scene, Counts));
  Scene->RunCount = AddAmounts(Scene->RunCount, 1);
  Record(TEvent::CreateForScene(ekSceneCount, Site, Scene, Scene->RunCount));
  if (Scene->EndsRun) {
    // The site is left without a completion; the log says so, or a replay would send the
    // avatar back into the run.
    RecordForSite(ekLeft, Site);
    Scene = nullptr;
    Site = nullptr;
    // As after a cancel: what the run changed may disable sites.
    State = 1;
    return;
  }
  auto* next = static_cast<TScene*>(Scene->GetNext());
  Scene = next ? next->FirstRunnable() : nullptr;
  skipped_ = Scene != next;
  State = 5;
}

void TAvatar::Update(bool canAct, TMapView* mapView) {
  switch (State) {
    case 1:
      CheckSites();
      Site = nullptr;
      State = 2;
      break;
    case 2:
      RevealNext(canAct, mapView);
      break;
    case 3:
      if (!canAct) break;
      if (TAchievement* achievement = FindEarnedAchievement())
        ShowDialog("Achievement", "", "", reinterpret_cast<TGuiValue>(achievement), 0);
      else
        State = 0;
      break;
    case 4:
      if (canAct) BeginSite();
      break;
    case 5:
      if (canAct) ExecuteScene();
      break;
    case 7:
      if (canAct && Scene) ApplyScene();
      break;
    case 8:
      if (!Scene || Advance(GetFrameTime(), Scene->Duration * 0.3333f)) {
        if (Scene) Scene->ToggleMapObjects();
        State = 9;
        Progress = 0.0f;
      }
      break;
    case 9:
      if (Scene && Site && Advance(GetFrameTime(), Scene->Duration * 0.6666f)) EndScene();
      break;
    default:  // 0 rests, 6 waits for the dialog's answer
      break;
  }
}

void TAvatar::FinishSite() {
  TSite* site = Site;
  if (!site) {
    State = 1;
    return;
  }
  CountSiteRun();
  site->Completions = AddAmounts(site->Completions, 1);
  if (site->TimeValue > 0) AddGameTime(site->TimeValue);
  site->Respawned = false;
  site->ScheduleRespawn();
  if (TCustomPlayerState* state = GetCurrentGameState()) state->DropTrailingKind6(site->Id);
  RecordForSite(ekCompleted, site, site->RespawnTime);
  if (site->RespawnsAtOnce()) site->Runs = AddAmounts(site->Completions, 1);
  if (site->Ending) {
    SwitchFormThen("Menu", "FadeEnding", SaveProfilesOfCurrentPlayer);
    State = 1;
  } else if (site->ExitRegion) {
    TargetRegion = site->ExitRegion;
    SwitchFormThen("Play", site->ActionCode == 600 ? "FadeAfterWhile" : "Fade",
                   [this] { RegionEntered(); });
    State = 0;
  } else {
    State = 1;
  }
  if (site->Completions == 1 && site->ActionCode > 0) RunAction(site->ActionCode);
  Site = nullptr;
}

void TAvatar::RunAction(int32_t code) {
  switch (code) {
    case 1:
    case 2:
    case 3:
      EnablePlayButton(code);
      RecordValue(ekButtonEnabled, code);
      SetRecommendedTarget(code);
      RecordValue(ekRecommendation, code);
      break;
    case 9:
    case 19:
      SetRecommendedTarget(code);
      RecordValue(ekRecommendation, code);
      break;
    case 10:
      SetRecommendedTarget(0);
      RecordValue(ekRecommendation, 0);
      break;
    case 11:
    case 12:
    case 13:
      EnablePlayButton(code - 10);
      RecordValue(ekButtonEnabled, code - 10);
      break;
    case 21:
    case 22:
    case 23:
      DisablePlayButton(code - 20);
      RecordValue(ekButtonDisabled, code - 20);
      break;
    case 50:
      StashCompanionsAndItems();
      RecordValue(ekStashed, 0);
      break;
    case 51:
      RestoreCompanionsAndItems();
      RecordValue(ekRestored, 0);
      break;
    case 300:
      AllowMusicChange();
      break;
    default:
      break;
  }
}
