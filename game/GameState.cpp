// The progress log: its events, their replay onto the scenario, and the block each profile keeps
// of it in the profiles file.

#include "game/GameState.h"

#include <bit>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/EngineStorage.h"
#include "game/GameAvatar.h"
#include "game/GamePool.h"
#include "game/GameProp.h"
#include "game/GameRegion.h"
#include "game/GameScenario.h"
#include "game/GameScene.h"
#include "game/GameSite.h"

// The records are kept and written as the bytes they are read from.
static_assert(std::endian::native == std::endian::little);
static_assert(std::is_trivially_copyable_v<TData>);

namespace {

constexpr int64_t RecordSize = sizeof(TData);

std::unique_ptr<TEvent> NewEvent(int32_t kind) {
  auto event = std::make_unique<TEvent>();
  event->Data.Kind = kind;
  return event;
}

void SetSite(TData& data, const TSite* site) {
  if (!site) return;
  data.RegionId = site->Region ? site->Region->Id : 0;
  data.SiteId = site->Id;
}

TEvent* EventOf(TItem* item) {
  return static_cast<TEvent*>(item);
}

// The events of freed logs, chained through Next, for the next load to take instead of fresh
// allocations: a large profiles file then loads without a million allocations and frees each
// time. Freed when the game stops.
TItem* SpareEvents = nullptr;

TEvent* TakeEvent() {
  if (!SpareEvents) return new TEvent();
  TItem* event = SpareEvents;
  SpareEvents = event->Next;
  event->Next = nullptr;
  return EventOf(event);
}

void KeepEvents(TContainer& events) {
  while (TItem* event = events.GetLast()) {
    events.Remove(event, false);
    event->Next = SpareEvents;
    SpareEvents = event;
  }
}

}  // namespace

// --- Events ----------------------------------------------------------------------------------

std::unique_ptr<TEvent> TEvent::Create(int32_t kind, int32_t value) {
  auto event = NewEvent(kind);
  event->Data.Value = value;
  return event;
}

std::unique_ptr<TEvent> TEvent::CreateForRegion(int32_t kind, const TRegion* region) {
  auto event = NewEvent(kind);
  if (region) event->Data.RegionId = region->Id;
  return event;
}

std::unique_ptr<TEvent> TEvent::CreateForSite(int32_t kind, const TSite* site, int32_t value) {
  auto event = NewEvent(kind);
  SetSite(event->Data, site);
  event->Data.Value = value;
  return event;
}

std::unique_ptr<TEvent> TEvent::CreateForScene(int32_t kind, const TSite* site, const TScene* scene,
                                               int32_t value) {
  auto event = CreateForSite(kind, site, value);
  if (scene) event->Data.SceneId = scene->Id;
  return event;
}

std::unique_ptr<TEvent> TEvent::CreateForSceneCounts(int32_t kind, const TSite* site,
                                                     const TScene* scene,
                                                     const uint16_t (&counts)[8]) {
  auto event = CreateForScene(kind, site, scene, 0);
  std::memcpy(event->Data.Counts, counts, sizeof event->Data.Counts);
  return event;
}

std::unique_ptr<TEvent> TEvent::CreateFromData(const TData& data) {
  auto event = std::make_unique<TEvent>();
  event->Data = data;
  return event;
}

void TEvent::Apply(TSite*& pendingSite) const {
  const TData& d = Data;
  switch (d.Kind) {
    case ekGoTo:
    case ekArrived:
      // A site that no longer exists leaves nothing to go back to.
      pendingSite = FindSiteById(d.RegionId, d.SiteId);
      return;
    case ekTravel:
      if (TRegion* region = FindRegionById(d.RegionId)) SetCurrentRegion(region);
      return;
    case ekButtonEnabled:
      EnablePlayButton(d.Value);
      return;
    case ekRecommendation:
      SetRecommendedTarget(d.Value);
      return;
    case ekButtonDisabled:
      DisablePlayButton(d.Value);
      return;
    case ekStashed:
      StashCompanionsAndItems();
      return;
    case ekRestored:
      RestoreCompanionsAndItems();
      return;
    case ekSceneCount:
    case ekBarter:
    case ekMake: {
      TScene* scene = FindSceneById(d.RegionId, d.SiteId, d.SceneId);
      if (!scene) return;
      if (d.Kind == ekSceneCount) {
        if (d.Value > scene->RunCount) scene->CatchUp();
        return;
      }
      if (TAvatar* avatar = GetAvatar())
        std::memcpy(avatar->Counts, d.Counts, sizeof avatar->Counts);
      if (d.Kind == ekBarter)
        scene->ApplyBarter();
      else
        scene->ApplyMake();
      return;
    }
    default:
      break;
  }
  // The kinds that name a site; any other kind changes nothing.
  if (d.Kind < ekFirstVisit || d.Kind > ekRespawned) return;
  TSite* site = FindSiteById(d.RegionId, d.SiteId);
  if (!site) return;
  switch (d.Kind) {
    case ekFirstVisit:
      if (site->ToggleOnVisit) site->ToggleMapObjects();
      site->Visited = true;
      site->RandomValue = d.Value;
      break;
    case ekRunCounted:
      // Live play chose the run's first scene before it counted the run.
      site->RunsAtChoice = site->Runs;
      site->Runs = AddAmounts(site->Completions, 1);
      break;
    case ekLeft:
      pendingSite = nullptr;
      site->RunsAtChoice = -1;
      break;
    case ekCompleted:
      pendingSite = nullptr;
      site->Complete(d.Value);
      site->RunsAtChoice = -1;
      // Live play takes an ending site's player to the menu, never into its exit region.
      if (site->ExitRegion && !site->Ending) SetCurrentRegion(site->ExitRegion);
      break;
    case ekDisabled:
      site->Disable();
      break;
    case ekRespawned:
      site->Respawn(d.Value);
      break;
    default:
      break;
  }
}

bool TEvent::IsValidVisit() const {
  return Data.Kind == ekGoTo && FindSiteById(Data.RegionId, Data.SiteId) != nullptr;
}

// --- The player's state ----------------------------------------------------------------------

TCustomPlayerState::TCustomPlayerState() : Events(std::make_unique<TContainer>(false, true)) {}

TCustomPlayerState::~TCustomPlayerState() {
  KeepEvents(*Events);
}

void TCustomPlayerState::LoadFromStream(TStream& stream) {
  KeepEvents(*Events);
  const int32_t count = ReadInt32(stream);
  if (count <= 0) return;
  // Checked against what the stream holds before any memory is taken.
  const int64_t size = int64_t{count} * RecordSize;
  CheckBytesLeft(stream, size);
  // A large block is read into a buffer kept from an earlier load, and left for the next one.
  std::string bytes = TakeSpareBuffer(static_cast<size_t>(size));
  stream.ReadString(bytes, size);
  const char* at = bytes.data();
  for (int32_t i = 0; i < count; ++i, at += RecordSize) {
    TEvent* event = TakeEvent();
    std::memcpy(&event->Data, at, RecordSize);
    Events->Add(event, false);
  }
  KeepSpareBuffer(std::move(bytes));
}

void TCustomPlayerState::SaveToStream(TStream& stream) {
  WriteInt32(stream, Events->Count);
  if (Events->Count <= 0) return;
  const auto size = static_cast<size_t>(Events->Count) * RecordSize;
  std::string bytes = TakeSpareBuffer(size);
  bytes.resize(size);
  char* at = bytes.data();
  for (TItem* item = Events->GetFirst(); item; item = item->GetNext(), at += RecordSize)
    std::memcpy(at, &EventOf(item)->Data, RecordSize);
  stream.Write(bytes.data(), static_cast<int64_t>(size));
  KeepSpareBuffer(std::move(bytes));
}

void TCustomPlayerState::Replay() {
  // Without the game's model there is nothing to replay onto.
  TAvatar* avatar = GetAvatar();
  if (!avatar) return;
  TSite* pendingSite = nullptr;
  RegionBeforeTravelId = 0;
  PreviousBeforeTravelId = 0;
  for (TItem* item = Events->GetFirst(); item; item = item->GetNext()) {
    const TEvent* event = EventOf(item);
    if (event->Data.Kind == ekTravel) {
      const TRegion* current = GetCurrentRegion();
      RegionBeforeTravelId = current ? current->Id : 0;
      const TRegion* previous = GetPreviousRegion();
      PreviousBeforeTravelId = previous ? previous->Id : 0;
    }
    event->Apply(pendingSite);
  }
  // A profile saved in the middle of a run goes on with it.
  if (pendingSite) avatar->GoTo(pendingSite, false);
}

void TCustomPlayerState::Restart() {
  ResetScenario();
  Replay();
}

bool TCustomPlayerState::HasEvents() const {
  return Events->Count > 0;
}

void TCustomPlayerState::AddEvent(std::unique_ptr<TEvent> event) {
  if (!event) return;
  Events->Add(event.release(), false);
  Changed();
}

TEvent* TCustomPlayerState::LastEvent() const {
  return EventOf(Events->GetLast());
}

bool TCustomPlayerState::DropLast(int32_t kind) {
  TEvent* last = LastEvent();
  if (!last || last->Data.Kind != kind) return false;
  Events->Remove(last, true);
  Changed();
  return true;
}

bool TCustomPlayerState::DropLastGoTo() {
  return DropLast(ekGoTo);
}

bool TCustomPlayerState::DropLastTravel() {
  return DropLast(ekTravel);
}

void TCustomPlayerState::DropTrailingKind6(int32_t siteId) {
  for (TEvent* last = LastEvent();
       last && last->Data.Kind == ekSceneCount && last->Data.SiteId == siteId; last = LastEvent()) {
    Events->Remove(last, true);
    Changed();
  }
}

void TCustomPlayerState::DropLastVisit() {
  TItem* visit = Events->GetLast();
  while (visit && !EventOf(visit)->IsValidVisit()) visit = visit->GetPrev();
  if (!visit) {
    Events->Clear();
  } else {
    // Everything after the visit, then the visit itself.
    for (TItem* last = Events->GetLast(); last != visit; last = Events->GetLast())
      Events->Remove(last, true);
    Events->Remove(visit, true);
  }
  Changed();
}

void TCustomPlayerState::Clear() {
  Events->Clear();
  Changed();
  Restart();
}

void ReleaseSpareEvents() {
  while (TItem* event = SpareEvents) {
    SpareEvents = event->Next;
    delete event;
  }
}

TCustomPlayerState* GetCurrentGameState() {
  TPlayer* player = GetCurrentPlayer();
  // Tests may make profiles with a state class of their own.
  return player ? dynamic_cast<TCustomPlayerState*>(player->State.get()) : nullptr;
}

void RecordEvent(std::unique_ptr<TEvent> event) {
  if (TCustomPlayerState* state = GetCurrentGameState()) state->AddEvent(std::move(event));
}
