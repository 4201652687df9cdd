#pragma once
// The game's progress: an append-only log of small events kept in the player's profile. Nothing
// else of a game is saved; loading, a new game and the debug undo reset the scenario and replay
// the log onto it.

#include <cstdint>
#include <memory>

#include "engine/EngineClasses.h"
#include "engine/EnginePlayers.h"

class TStream;
class TRegion;
class TSite;
class TScene;

// The event kinds, as stored.
enum TEventKind : int32_t {
  ekFirstVisit = 0,       // site, Value = the site's new random value
  ekGoTo = 1,             // site
  ekArrived = 2,          // site that starts by itself
  ekRunCounted = 3,       // site
  ekLeft = 4,             // site
  ekCompleted = 5,        // site, Value = the respawn time computed at completion
  ekSceneCount = 6,       // site, scene, Value = the scene's run count after the run
  ekBarter = 7,           // site, scene, Counts
  ekMake = 8,             // site, scene, Counts
  ekDisabled = 9,         // site
  ekRespawned = 10,       // site, Value = the new random value
  ekTravel = 11,          // region
  ekButtonEnabled = 12,   // Value = 1..3
  ekRecommendation = 13,  // Value = code
  ekButtonDisabled = 14,  // Value = 1..3
  ekStashed = 15,
  ekRestored = 16,
};
inline constexpr int32_t EventKindCount = 17;

// One event as stored: 32 bytes, little-endian.
#pragma pack(push, 1)
struct TData {
  int32_t Kind = 0;
  int32_t RegionId = 0;
  int32_t SiteId = 0;
  int32_t SceneId = 0;
  union {
    int32_t Value;
    uint16_t Counts[8];
  };
  TData() : Counts{} {}
};
#pragma pack(pop)
static_assert(sizeof(TData) == 32);

class TEvent : public TItem {
 public:
  TData Data;

  static std::unique_ptr<TEvent> Create(int32_t kind, int32_t value);
  static std::unique_ptr<TEvent> CreateForRegion(int32_t kind, const TRegion* region);
  static std::unique_ptr<TEvent> CreateForSite(int32_t kind, const TSite* site, int32_t value);
  static std::unique_ptr<TEvent> CreateForScene(int32_t kind, const TSite* site,
                                                const TScene* scene, int32_t value);
  static std::unique_ptr<TEvent> CreateForSceneCounts(int32_t kind, const TSite* site,
                                                      const TScene* scene,
                                                      const uint16_t (&counts)[8]);
  static std::unique_ptr<TEvent> CreateFromData(const TData& data);

  // Replays the event onto the scenario; pendingSite is the site the avatar was visiting.
  void Apply(TSite*& pendingSite) const;
  // A go-to whose site still exists.
  bool IsValidVisit() const;
};

class TCustomPlayerState : public TPlayerState {
 public:
  std::unique_ptr<TContainer> Events;  // in the order they happened, owned
  // The id of the region that was current before the last travel was made: set by the replay
  // of every travel and by the avatar when it records one, so that a travel straight back can
  // take the first one out of the log, also right after a load.
  int32_t RegionBeforeTravelId = 0;
  // The previous region at that moment (0 none): a trip straight back leaves the game as it was
  // before it, so the previous region goes back to this one.
  int32_t PreviousBeforeTravelId = 0;

  TCustomPlayerState();
  // The events are kept for the next load to take.
  ~TCustomPlayerState() override;

  void LoadFromStream(TStream& stream) override;
  void SaveToStream(TStream& stream) override;

  // Applies every event in order, recording nothing; then sends the avatar back to the site
  // it was visiting.
  void Replay();
  // A fresh scenario, then the replay.
  void Restart();
  bool HasEvents() const;
  // Appends and marks the profiles changed.
  void AddEvent(std::unique_ptr<TEvent> event);
  TEvent* LastEvent() const;
  bool DropLastGoTo();
  bool DropLastTravel();
  void DropTrailingKind6(int32_t siteId);
  // The debug undo: everything back to and including the last go-to of a site that exists.
  void DropLastVisit();
  // A new game.
  void Clear();

 private:
  bool DropLast(int32_t kind);
};

// Frees the events that freed logs left for later loads to take.
void ReleaseSpareEvents();

// The current player's state; nullptr without a current player.
TCustomPlayerState* GetCurrentGameState();
// Appends to the current player's state, when there is one.
void RecordEvent(std::unique_ptr<TEvent> event);
