// Replaying progress logs of 10,000, 100,000 and 1,000,000 events on the demo world: the time of
// one whole replay (reset included) and per event. Goal: 100,000 events under 50 ms, growing
// linearly with the log.
//
// The logs are played, not made up: a seeded player walks the demo world through the model's own
// operations, recording as live play does (reveals, runs scene by scene with barter and make
// counts, cancels, completions, respawns and travels), so the replay meets the mix of events and
// the catching up a real log holds. After the timing, the replayed game is compared with the one
// the player left.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/EngineStorage.h"
#include "game/GameAvatar.h"
#include "game/GameMap.h"
#include "game/GamePool.h"
#include "game/GameProp.h"
#include "game/GameRegion.h"
#include "game/GameScenario.h"
#include "game/GameScene.h"
#include "game/GameSite.h"
#include "game/GameState.h"

namespace {

// Plays the world and records what it does into a log.
class TLogPlayer {
 public:
  // The log is held by reference and must outlive the player. The same seed over the same starting
  // world plays the same game again, since every choice is drawn from Rng.
  TLogPlayer(TCustomPlayerState& log, uint32_t seed) : Log(log), Rng(seed) {}

  // One step of play: the site check, then a reveal, a site's run or a travel.
  void Step() {
    TRegion* region = GetCurrentRegion();
    // Conditions and due respawns are settled first, so the choices below see each site as it
    // stands now.
    CheckSites(region);
    if (TSite* site = region->FindRecommendedSite(nullptr)) {
      Reveal(site);
      return;
    }
    std::vector<TSite*> open;
    // A visited site is open when it was never completed, has respawned, or holds a counted run
    // that was not finished: a cancelled run with Runs 3 and Completions 2 can be taken up again.
    for (TItem* item = region->Sites->GetFirst(); item; item = item->GetNext()) {
      auto* site = static_cast<TSite*>(item);
      if (site->Visited && !site->Disabled &&
          (site->Completions == 0 || site->Respawned || site->Runs > site->Completions))
        open.push_back(site);
    }
    // With sites open, five steps in six run one of them and the sixth travels; with none open the
    // step goes straight to travel. The empty test must come first, as Draw cannot take a range of
    // 0.
    if (!open.empty() && Draw(6) != 0) {
      Run(open[Draw(static_cast<int32_t>(open.size()))]);
      return;
    }
    const TContainer& regions = GetRegions();
    auto* target = static_cast<TRegion*>(regions.GetItem(1 + Draw(regions.Count)));
    // A draw of the menu region or the current one records nothing, so a step may leave the log as
    // it was.
    if (target != GetMenuRegion()) TravelTo(target);
  }

 private:
  TCustomPlayerState& Log;
  std::mt19937 Rng;

  // Gives 0 to range - 1; range must be above 0. The remainder is taken straight from mt19937,
  // whose sequence the C++ standard fixes, so a seed draws the same numbers with any standard
  // library.
  int32_t Draw(int32_t range) { return static_cast<int32_t>(Rng() % static_cast<uint32_t>(range)); }
  void Record(std::unique_ptr<TEvent> event) { Log.AddEvent(std::move(event)); }

  void CheckSites(TRegion* region) {
    for (TItem* item = region->Sites->GetFirst(); item; item = item->GetNext()) {
      auto* site = static_cast<TSite*>(item);
      if (site->Disabled) continue;
      // Disabling goes before respawning: a site whose conditions rule it out is not respawned in
      // the same pass, even when its time has come. A negative RespawnTime means no respawn is
      // due.
      if (site->IsDisabledByConditions()) {
        site->Disable();
        Record(TEvent::CreateForSite(ekDisabled, site, 0));
      } else if (site->RespawnTime >= 0 && GetGameTime() >= site->RespawnTime) {
        site->Respawn(1 + Draw(100));
        // The drawn number, 1 to 100, goes into the event, so a replay needs no random draw of its
        // own.
        Record(TEvent::CreateForSite(ekRespawned, site, site->RandomValue));
      }
    }
  }

  void Reveal(TSite* site) {
    if (site->ToggleOnVisit) site->ToggleMapObjects();
    site->Visited = true;
    site->RandomValue = 1 + Draw(100);
    Record(TEvent::CreateForSite(ekFirstVisit, site, site->RandomValue));
    // Such a site is played within the same step, with an arrival in the log where Run writes a
    // go-to.
    if (site->StartsByItself) {
      Record(TEvent::CreateForSite(ekArrived, site, 0));
      Play(site);
    }
  }

  // Counts a run once, however many scenes call this: with Completions at 2 the first call lifts
  // Runs from 2 to 3, and later calls return until Finish raises Completions to 3.
  void CountRun(TSite* site) {
    if (site->Runs > site->Completions) return;
    site->Runs = AddAmounts(site->Completions, 1);
    Record(TEvent::CreateForSite(ekRunCounted, site, 0));
  }

  void Run(TSite* site) {
    Record(TEvent::CreateForSite(ekGoTo, site, 0));
    Play(site);
  }

  void Play(TSite* site) {
    TScene* scene = site->CurrentScene();
    while (scene) {
      TRegion* region = site->Region;
      // Kept before the scene changes them, so that a cancelled dialog can put them back.
      const TColor tint = region->Tint;
      TSound* music = region->Music;
      TSound* override = GetMusicOverride();
      scene->ApplyTint();
      scene->ApplySoundAction();
      if (scene->HasDialog() && scene->DialogHasChoice() &&
          (!scene->RequirementsMet() || Draw(8) == 0)) {
        // Cancelled: the dialog's tint and music go again, the run is counted, the visit left.
        region->Tint = tint;
        region->Music = music;
        SetMusicOverride(override);
        CountRun(site);
        // The visit is closed by a left event only when there was no go-to to take out of the log.
        if (!Log.DropLastGoTo()) Record(TEvent::CreateForSite(ekLeft, site, 0));
        return;
      }
      TAvatar* avatar = GetAvatar();
      // The counts belong to the one avatar and outlast a scene; left uncleared, those drawn for
      // an earlier barter or make would be applied again here.
      std::fill(std::begin(avatar->Counts), std::end(avatar->Counts), 0);
      if (scene->IsBarter() || scene->IsMake())
        for (uint16_t& count : avatar->Counts) count = static_cast<uint16_t>(Draw(3));
      scene->ApplyLossesOrRewards();
      scene->ApplyBarterCounts();
      scene->ApplyMakeCounts();
      scene->ApplyPropChanges();
      scene->ToggleMapObjects();
      // Comes before the scene's own events, so the counted run stands ahead of them in the log.
      CountRun(site);
      Log.DropTrailingKind6(site->Id);
      if (scene->IsBarter())
        Record(TEvent::CreateForSceneCounts(ekBarter, site, scene, avatar->Counts));
      if (scene->IsMake())
        Record(TEvent::CreateForSceneCounts(ekMake, site, scene, avatar->Counts));
      // Raised first, because the event carries the new total and not a step of one: the fourth
      // run records 4.
      scene->RunCount = AddAmounts(scene->RunCount, 1);
      Record(TEvent::CreateForScene(ekSceneCount, site, scene, scene->RunCount));
      // Leaves without Finish, so Runs stays above Completions and Step still finds the site open.
      if (scene->EndsRun) {
        Record(TEvent::CreateForSite(ekLeft, site, 0));
        return;
      }
      auto* next = static_cast<TScene*>(scene->GetNext());
      scene = next ? next->FirstRunnable() : nullptr;
    }
    // Reached when no runnable scene follows, and also at once when the site had no current scene.
    Finish(site);
  }

  void Finish(TSite* site) {
    // Needed for a run that played no scene; otherwise the run is already counted and this does
    // nothing.
    CountRun(site);
    site->Completions = AddAmounts(site->Completions, 1);
    if (site->TimeValue > 0) AddGameTime(site->TimeValue);
    site->Respawned = false;
    // Must precede the completed event, which carries the RespawnTime the site holds by then.
    site->ScheduleRespawn();
    Log.DropTrailingKind6(site->Id);
    Record(TEvent::CreateForSite(ekCompleted, site, site->RespawnTime));
    // Opens the next run at once without an event. CountRun then finds Runs above Completions and
    // writes none for that run either.
    if (site->RespawnsAtOnce()) site->Runs = AddAmounts(site->Completions, 1);
    if (site->ExitRegion && !site->Ending) SetCurrentRegion(site->ExitRegion);
    // The action code works on the first completion only.
    if (site->Completions != 1) return;
    const int32_t code = site->ActionCode;
    // Logs the event, then changes the game through that event's own Apply, so the change is not
    // written a second time here.
    auto act = [this](int32_t kind, int32_t value) {
      Record(TEvent::Create(kind, value));
      TSite* none = nullptr;
      Log.LastEvent()->Apply(none);
    };
    // Codes 1 to 3 name the button directly, 11 to 13 and 21 to 23 by their last digit: 12 enables
    // button 2, 23 disables button 3. Codes not listed do nothing.
    if (code >= 1 && code <= 3) {
      act(ekButtonEnabled, code);
      act(ekRecommendation, code);
    } else if (code == 9 || code == 19) {
      act(ekRecommendation, code);
    } else if (code == 10) {
      act(ekRecommendation, 0);
    } else if (code >= 11 && code <= 13) {
      act(ekButtonEnabled, code - 10);
    } else if (code >= 21 && code <= 23) {
      act(ekButtonDisabled, code - 20);
    } else if (code == 50) {
      act(ekStashed, 0);
    } else if (code == 51) {
      act(ekRestored, 0);
    }
  }

  void TravelTo(TRegion* region) {
    TRegion* current = GetCurrentRegion();
    if (region == current) return;
    // A travel right after a travel replaces it; straight back leaves no trace.
    if (Log.DropLastTravel()) {
      // RegionBeforeTravelId stays at the start of the chain. From A to B and on to C, the travel
      // to B gives way to one to C; going on to A then drops that too and records nothing.
      if (region->Id != Log.RegionBeforeTravelId) Record(TEvent::CreateForRegion(ekTravel, region));
    } else {
      Log.RegionBeforeTravelId = current->Id;
      Record(TEvent::CreateForRegion(ekTravel, region));
    }
    SetCurrentRegion(region);
  }
};

// What a replay rebuilds, as one text (the previous region aside: a trip straight back leaves
// no trace of the region it passed).
std::string Snapshot() {
  std::ostringstream out;
  for (TItem* item = GetProps().GetFirst(); item; item = item->GetNext()) {
    auto* prop = static_cast<TProp*>(item);
    out << prop->Amount << ',' << prop->Stash << ' ';
  }
  for (TItem* r = GetRegions().GetFirst(); r; r = r->GetNext()) {
    auto* region = static_cast<TRegion*>(r);
    out << '\n' << region->Name << ' ' << region->Tint.R << ' ' << NameOf(region->Music);
    for (const TPlotData& plot : region->Map->Plots) out << plot.Hidden;
    for (TItem* s = region->Sites->GetFirst(); s; s = s->GetNext()) {
      auto* site = static_cast<TSite*>(s);
      // A visited site with 2 runs, 1 completion, no respawn due, random value 57 and two scenes
      // run 2 and 1 times reads "100,2,1,-1,57:2:1".
      out << ' ' << site->Visited << site->Respawned << site->Disabled << ',' << site->Runs << ','
          << site->Completions << ',' << site->RespawnTime << ',' << site->RandomValue;
      for (TItem* c = site->Scenes->GetFirst(); c; c = c->GetNext())
        out << ':' << static_cast<TScene*>(c)->RunCount;
    }
  }
  out << '\n'
      << NameOf(GetCurrentRegion()) << ' ' << GetGameTime() << ' ' << GetRecommendedTarget() << ' '
      << NameOf(GetMusicOverride());
  for (int32_t button = 1; button <= 3; ++button) out << IsPlayButtonEnabled(button);
  return out.str();
}

// False only when the file cannot be opened. The folder is joined as it is, so QM_DEMO_FOLDER must
// end with a slash.
bool LoadDemoWorld() {
  std::ifstream file(std::string(QM_DEMO_FOLDER) + "Ordinary/S0Scenario.dat", std::ios::binary);
  if (!file) return false;
  TMemoryStream stream;
  stream.Memory.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  ReadScenario(stream);
  return true;
}

}  // namespace

// Returns 0 when every replay matched the play, 1 without the demo world and 2 on a mismatch.
int main() {
  InitializePools();
  InitializeScenario();
  if (!LoadDemoWorld()) {
    std::fprintf(stderr, "The demo world is missing: build the demo folder first.\n");
    return 1;
  }
  std::printf("%10s %12s %12s %14s  %s\n", "events", "ms/replay", "ns/event", "replays",
              "replay = play");
  bool allEqual = true;
  for (int64_t events : {10000, 100000, 1000000}) {
    TCustomPlayerState log;
    // Play must start from the reset world, because the replay does too; what an earlier size left
    // behind would show up as a difference.
    ResetScenario();
    TLogPlayer player(log, static_cast<uint32_t>(events));
    while (log.Events->Count < events) player.Step();
    // Taken before the first Restart, which rebuilds the very state being described.
    const std::string played = Snapshot();

    using Clock = std::chrono::steady_clock;
    const int repeats = events >= 1000000 ? 5 : events >= 100000 ? 20 : 100;
    double best = 1e300;
    double total = 0;
    for (int i = 0; i < repeats; ++i) {
      const Clock::time_point start = Clock::now();
      log.Restart();
      const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
      best = std::min(best, seconds);
      total += seconds;
    }
    // Looks at the state after the last replay, outside the timed part.
    const bool equal = Snapshot() == played;
    allEqual = allEqual && equal;
    // The real length of the log: one step can record several events, so it may end a little past
    // the size asked for.
    const auto count = static_cast<double>(log.Events->Count);
    // The columns show the fastest replay, the brackets the mean. A best of 0.04 s over 100,000
    // events prints as 40.000 ms and 400.0 ns an event.
    std::printf("%10d %12.3f %12.1f %14d  %s (mean %.3f ms)\n", log.Events->Count, best * 1e3,
                best * 1e9 / count, repeats, equal ? "yes" : "NO", total / repeats * 1e3);
    // The mix of the log, by kind.
    int64_t kinds[EventKindCount] = {};
    for (TItem* item = log.Events->GetFirst(); item; item = item->GetNext()) {
      const int32_t kind = static_cast<TEvent*>(item)->Data.Kind;
      if (kind >= 0 && kind < EventKindCount) ++kinds[kind];
    }
    std::printf("%10s", "kinds:");
    for (int32_t kind = 0; kind < EventKindCount; ++kind)
      if (kinds[kind] > 0) std::printf(" %d:%lld", kind, static_cast<long long>(kinds[kind]));
    std::printf("\n");
  }
  FinalizeScenario();
  FinalizePools();
  return allEqual ? 0 : 2;
}
