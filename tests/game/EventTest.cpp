// The progress log: its block in the profiles file, every event kind's stored fields and replay,
// the rules that keep the log short, and events the scenario no longer knows.

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/EngineGame.h"
#include "engine/EnginePlayers.h"
#include "engine/EngineScript.h"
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
#include "tests/game/GameFixture.h"
#include "tests/support/StorageFixture.h"
#include "tools/ProfilesWriter.h"

namespace {

using game_testing::Named;

// Gold 10 and Dog 1 (a companion), Rope 2; "Moor" with the well (a reward, a barter paying with
// what the reward gave, a make), the gate (an ending) and the mill (no scenes); "Hill" and the
// camp.
TScenarioWorld EventWorld() {
  TScenarioWorld w;
  w.Pools.Groups = {"G1Trees"};
  // Expected amounts throughout the tests build on these starting values: a log that runs the
  // well's reward once must end at 10 + 5 = 15 gold. Changing one here means redoing the
  // arithmetic in the replay tests.
  w.Props = {{.Name = "Gold", .Kind = worldProperty, .InitialAmount = 10},
             {.Name = "Rope", .Kind = worldItem, .InitialAmount = 2},
             {.Name = "Dog", .Kind = worldCompanion, .InitialAmount = 1}};
  TWorldScene reward;
  reward.Dialog = 33;  // rewards 1
  reward.Outputs[0] = {"Gold", 5};
  // Read back after a replay as a tint of 0.5, so the code counts in hundredths.
  reward.TintCode = 50;
  TWorldScene barter;
  barter.Dialog = 41;  // barter 1: a rope for 3 gold
  barter.Inputs[0] = {"Rope", 1};
  barter.Outputs[0] = {"Gold", 3};
  TWorldScene make;
  make.Dialog = 49;  // make 11: 2 gold make a rope
  make.Inputs[0] = {"Gold", 2};
  make.Outputs[0] = {"Rope", 1};
  // Scenes that test their own site: only while it has never run, only once it has.
  TWorldScene firstRunOnly{.ConditionSite = "Shrine", .ConditionType = 4, .Dialog = 33};
  firstRunOnly.Outputs[0] = {"Gold", 5};
  TWorldScene laterRunsOnly{.ConditionSite = "Shrine", .ConditionType = 1, .Dialog = 33};
  laterRunsOnly.Outputs[0] = {"Rope", 1};
  // And scenes that test their own site's completions: only once it was completed, only before.
  TWorldScene repeatVisitsOnly{.ConditionSite = "Chapel", .ConditionType = 2, .Dialog = 33};
  repeatVisitsOnly.Outputs[0] = {"Gold", 5};
  TWorldScene firstVisitOnly{.ConditionSite = "Chapel", .ConditionType = 5, .Dialog = 33};
  firstVisitOnly.Outputs[0] = {"Rope", 1};
  TWorldRegion moor;
  moor.Name = "Moor";
  // The single plot belongs to the group that the well names as its ObjectGroup. Visiting or
  // respawning the well therefore flips plot 0, and its Hidden flag shows whether the number of
  // flips was odd.
  moor.Plots = {{.Group = "G1Trees"}};
  moor.Sites = {{.Name = "Well",
                 .RespawnMin = 2,
                 .RespawnMax = 2,
                 .TimeValue = 3,
                 .ExitRegion = "Hill",
                 .ObjectGroup = "G1Trees",
                 .ToggleOnVisit = true,
                 .ToggleOnRespawn = true,
                 .Scenes = {reward, barter, make}},
                {.Name = "Gate", .Ending = true, .ExitRegion = "Hill"},
                {.Name = "Mill"},
                {.Name = "Shrine", .Scenes = {firstRunOnly, laterRunsOnly}},
                {.Name = "Chapel", .Scenes = {repeatVisitsOnly, firstVisitOnly}}};
  TWorldRegion hill;
  hill.Name = "Hill";
  TWorldRegion camp;
  camp.Name = "Camp";
  // The regions are copied into the world here, as the scenes were copied into their sites above.
  // A change made to the local variables after this line would not reach the scenario.
  w.Regions = {moor, hill, camp};
  w.StartRegion = "Moor";
  w.CampRegion = "Camp";
  // Runs last, when every region, site and scene is in place, because log records refer to these
  // objects by id and not by name.
  AssignScenarioIds(w);
  return w;
}

// Builds a raw log record with any kind and ids, including ones no TEvent constructor would
// produce. Value shares its bytes with Counts, so for barter and make records a small value lands
// in the first count on a little-endian machine: Value 1 reads as Counts[0] = 1.
TData Record(int32_t kind, int32_t region, int32_t site, int32_t scene, int32_t value) {
  TData data;
  data.Kind = kind;
  data.RegionId = region;
  data.SiteId = site;
  data.SceneId = scene;
  data.Value = value;
  return data;
}

// Gives the whole 32-byte record: four 4-byte fields, then 16 bytes that hold either Value or the
// eight counts. Comparing these strings also catches stray bytes behind Value, which a
// field-by-field comparison would miss.
std::string Bytes(const TData& data) {
  return std::string(reinterpret_cast<const char*>(&data), sizeof data);
}

// Runs each test on a freshly loaded EventWorld with its own storage. Tests fill the log with
// Log(), replay it with State().Restart() and read the result from the global scenario, or apply a
// single event directly without a log.
class Events : public testing_support::StorageTest {
 protected:
  // Borrowed pointers into the loaded scenario, set by SetUp. They stay usable across
  // ResetScenario() and Restart(), which change the state of these objects without replacing them,
  // and are dead once FinalizeScenario() has run.
  TRegion* moor = nullptr;
  TRegion* hill = nullptr;
  TSite* well = nullptr;
  TSite* gate = nullptr;
  TSite* mill = nullptr;

  // Storage comes up first, then players, pools and the scenario that uses them. The world is
  // written to bytes and read back, so the tests work on what the reader produces and not on the
  // description itself. ResetScenario() then applies the starting amounts and region before the
  // objects are looked up.
  void SetUp() override {
    StorageTest::SetUp();
    AddLanguage("english");
    StartStorage();
    SetPlayerStateFactory(nullptr);
    InitializePlayers();
    InitializePools();
    InitializeScenario();
    TMemoryStream stream;
    stream.Memory = WriteScenario(EventWorld());
    ReadScenario(stream);
    ResetScenario();
    moor = GetStartRegion();
    hill = Named<TRegion>(GetRegions(), "Hill");
    well = Named<TSite>(*moor->Sites, "Well");
    gate = Named<TSite>(*moor->Sites, "Gate");
    mill = Named<TSite>(*moor->Sites, "Mill");
  }
  // Players go first and the scenario before the pools, the reverse of SetUp, with the storage
  // closed last.
  void TearDown() override {
    ResetPlayersState();
    FinalizeScenario();
    FinalizePools();
    StorageTest::TearDown();
  }
  TProp* Prop(const char* name) { return Named<TProp>(GetProps(), name); }
  // List items count from 1, so 1 is the reward, 2 the barter and 3 the make. Map plots, in
  // contrast, count from 0.
  TScene* SceneAt(int32_t index) { return static_cast<TScene*>(well->Scenes->GetItem(index)); }
  // Creates a profile on first use, so a test that needs no log never gets one. Later calls return
  // the state of whichever profile is current.
  TCustomPlayerState& State() {
    if (!GetCurrentPlayer()) SelectOrCreatePlayer("Ada");
    return *GetCurrentGameState();
  }
  // Reduces the log to its kinds in order, which is enough to see which records a shortening rule
  // kept.
  std::vector<int32_t> Kinds() {
    std::vector<int32_t> kinds;
    for (TItem* item = State().Events->GetFirst(); item; item = item->GetNext())
      kinds.push_back(static_cast<TEvent*>(item)->Data.Kind);
    return kinds;
  }
  // Replaces the log without replaying it: the game keeps its old state until the caller runs
  // State().Restart().
  void Log(std::initializer_list<TData> records) {
    State().Events->Clear();
    for (const TData& data : records) State().AddEvent(TEvent::CreateFromData(data));
  }
  // Takes the region id from the site itself, so the pair of ids always matches. Use Record() to
  // build a mismatched or missing pair.
  TData SiteRecord(int32_t kind, const TSite* site, int32_t value = 0) {
    return Record(kind, site->Region->Id, site->Id, 0, value);
  }
  // Works for scenes of the well only; the scene argument is the 1-based place in its list, which
  // is turned into the scene's id here.
  TData SceneRecord(int32_t kind, int32_t scene, int32_t value) {
    return Record(kind, moor->Id, well->Id, SceneAt(scene)->Id, value);
  }

  // Everything of the game a replay rebuilds, as one text.
  std::string Snapshot() {
    // Two snapshots are compared as strings, so any difference in one printed field fails the
    // test. State that a replay touches but this text leaves out, such as the avatar's counts,
    // RunsAtChoice and RegionBeforeTravelId, is checked by the tests on its own. A new replayed
    // field needs one or the other.
    std::ostringstream out;
    for (TItem* item = GetProps().GetFirst(); item; item = item->GetNext()) {
      auto* prop = static_cast<TProp*>(item);
      out << prop->Name << ' ' << prop->Amount << ' ' << prop->Stash << '\n';
    }
    for (TItem* r = GetRegions().GetFirst(); r; r = r->GetNext()) {
      auto* region = static_cast<TRegion*>(r);
      out << region->Name << ' ' << region->Tint.R << ' ' << NameOf(region->Music);
      for (const TPlotData& plot : region->Map->Plots) out << ' ' << plot.Hidden;
      out << '\n';
      for (TItem* s = region->Sites->GetFirst(); s; s = s->GetNext()) {
        auto* site = static_cast<TSite*>(s);
        out << site->Name << ' ' << site->Visited << site->Respawned << site->Disabled << ' '
            << site->Runs << ' ' << site->Completions << ' ' << site->RespawnTime << ' '
            << site->RandomValue;
        for (TItem* c = site->Scenes->GetFirst(); c; c = c->GetNext())
          out << ' ' << static_cast<TScene*>(c)->RunCount;
        out << '\n';
      }
    }
    out << NameOf(GetCurrentRegion()) << ' ' << NameOf(GetPreviousRegion()) << ' ' << GetGameTime()
        << ' ' << GetRecommendedTarget() << ' ' << NameOf(GetMusicOverride());
    // The play buttons are numbered from 1 to 3.
    for (int32_t button = 1; button <= 3; ++button) out << ' ' << IsPlayButtonEnabled(button);
    out << ' ' << GetAvatar()->State << ' ' << NameOf(GetAvatar()->Site);
    return out.str();
  }
};

TEST_F(Events, LogSavedInTheProfilesFileLoadsAndSavesByteForByte) {
  // Kinds run from -1 to 18 while the known ones are 0 to 16, so the file holds unknown kinds on
  // both sides of the range. Each id is derived from the kind, which makes a swapped or shifted
  // field visible: kind 4 has region 12, site 20 and value -4.
  std::vector<TEventRecord> events;
  for (int32_t kind = -1; kind <= 18; ++kind)
    events.push_back({kind, kind * 3, kind * 5, 7, -kind});
  // The zero and the 65535 among the counts show that they are kept as full unsigned 16-bit
  // numbers and that a zero does not end the list.
  events.push_back({7, 1, 2, 3, 0, std::array<uint16_t, 8>{1, 0, 65535, 4, 5, 6, 7, 8}});
  TProfilesDescription file;
  file.Profiles = {{.Name = "Ada", .Events = events}, {.Name = "Bo"}};
  // A record whose last bytes are not zero is kept as it is too.
  std::string odd = WriteEventBlock({{13, 0, 0, 0, 9}});
  // The block starts with a 4-byte count, so offset 31 is byte 27 of the first record. That lies
  // behind the 4 bytes of Value at 16 to 19, in a part the record's kind gives no meaning to.
  odd[31] = '\x5A';
  file.Profiles[1].StateBlock = odd;
  store.Store().Files["Save.dat"] = WriteProfilesFile(file);
  // The fixture already started the players without this file, so they are dropped and started
  // again to make them read it.
  ResetPlayersState();
  InitializePlayers();
  ASSERT_EQ(GetPlayerCount(), 2);

  // Players count from 1.
  auto* ada = dynamic_cast<TCustomPlayerState*>(PlayerByIndex(1)->State.get());
  ASSERT_NE(ada, nullptr);
  ASSERT_EQ(ada->Events->Count, static_cast<int32_t>(events.size()));
  TItem* item = ada->Events->GetFirst();
  for (const TEventRecord& want : events) {
    const TData& got = static_cast<TEvent*>(item)->Data;
    EXPECT_EQ(got.Kind, want.Kind);
    EXPECT_EQ(got.RegionId, want.RegionId);
    EXPECT_EQ(got.SiteId, want.SiteId);
    EXPECT_EQ(got.SceneId, want.SceneId);
    if (want.Counts)
      EXPECT_EQ(std::memcmp(got.Counts, want.Counts->data(), 16), 0);
    else
      EXPECT_EQ(got.Value, want.Value);
    item = item->GetNext();
  }
  EXPECT_TRUE(ada->HasEvents());
  // No field was edited, so the change is flagged by hand before saving. The result has to equal
  // the input file, including the unknown kinds and the record with the odd byte.
  GetCurrentPlayer()->State->Changed();
  SavePlayers();
  EXPECT_EQ(CloudFile("Save.dat"), WriteProfilesFile(file));
}

TEST_F(Events, BlocksThatDoNotFitAreReadErrors) {
  struct TCase {
    const char* What;
    std::string Block;
    bool Loads;
    int32_t Count;
  };
  const std::string two = WriteEventBlock({{1, 2, 3, 0, 0}, {4, 2, 3, 0, 0}});
  // Overwrites only the leading count and leaves the two stored records alone, so the count is the
  // sole reason for a failure.
  auto counted = [&](int32_t count) {
    std::string block = two;
    std::memcpy(block.data(), &count, 4);
    return block;
  };
  // The last two counts matter because a record takes 32 bytes. 2^27 records need exactly 2^32
  // bytes, which is 0 in 32-bit arithmetic, and a size check done that way would let the block
  // pass. The negative count is -7 in little-endian bytes.
  const TCase cases[] = {
      {"as written", two, true, 2},
      {"none", WriteEventBlock({}), true, 0},
      {"a negative count holds none", std::string("\xF9\xFF\xFF\xFF", 4), true, 0},
      {"one more than stored", counted(3), false, 0},
      {"a count whose bytes would pass 32 bits", counted(INT32_MAX), false, 0},
      {"a count of 2^27, 4 GiB of records", counted(1 << 27), false, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    TCustomPlayerState state;
    TMemoryStream stream;
    // The tail stands for whatever follows the block in a profile. It is too short to be taken for
    // a third record, so the count of 3 still fails.
    stream.Memory = c.Block + "tail";
    if (c.Loads) {
      state.LoadFromStream(stream);
      EXPECT_EQ(state.Events->Count, c.Count);
      EXPECT_EQ(stream.GetBytesLeft(), 4);  // exactly the block is taken
    } else {
      EXPECT_THROW(state.LoadFromStream(stream), std::runtime_error);
    }
  }
}

// Every kind: what its constructor stores, and what its replay changes.
TEST_F(Events, EachKindStoresItsFieldsAndReplays) {
  TScene* rewardScene = SceneAt(1);
  TScene* barterScene = SceneAt(2);
  TScene* makeScene = SceneAt(3);
  // The remaining counts are zero, and the stored record is expected to hold those zeros too.
  const uint16_t two[8] = {2};
  const uint16_t three[8] = {3, 9};
  // The mill is neither the well nor the gate and is not null, so a check can tell a pending site
  // that was left alone from one that was set or cleared.
  TSite* const untouched = mill;  // the pending site before each replay
  // Make builds the event, Stored is the exact record it must hold, Before prepares the game after
  // a reset, and Check looks at the game and the pending site once the event was applied.
  struct TCase {
    const char* What;
    std::function<std::unique_ptr<TEvent>()> Make;
    TData Stored;
    std::function<void()> Before;
    std::function<void(TSite* pending)> Check;
  };
  auto nothing = [] {};
  TData barterStored = Record(7, moor->Id, well->Id, barterScene->Id, 0);
  barterStored.Counts[0] = 2;
  TData makeStored = Record(8, moor->Id, well->Id, makeScene->Id, 0);
  makeStored.Counts[0] = 3;
  makeStored.Counts[1] = 9;
  // Each row starts from a reset scenario, so rows do not build on each other. The run count row
  // sets two completions and expects Runs 3, which ties the number to the completions instead of
  // to the earlier Runs.
  const TCase cases[] = {
      {"first visit", [&] { return TEvent::CreateForSite(ekFirstVisit, well, 42); },
       Record(0, moor->Id, well->Id, 0, 42), nothing,
       [&](TSite* pending) {
         EXPECT_TRUE(well->Visited);
         EXPECT_EQ(well->RandomValue, 42);
         EXPECT_TRUE(moor->Map->GetPlot(0).Hidden);  // toggled on the visit
         EXPECT_EQ(pending, untouched);
       }},
      {"went to a site", [&] { return TEvent::CreateForSite(ekGoTo, well, 0); },
       Record(1, moor->Id, well->Id, 0, 0), nothing,
       [&](TSite* pending) { EXPECT_EQ(pending, well); }},
      {"arrived", [&] { return TEvent::CreateForSite(ekArrived, gate, 0); },
       Record(2, moor->Id, gate->Id, 0, 0), nothing,
       [&](TSite* pending) { EXPECT_EQ(pending, gate); }},
      {"run counted", [&] { return TEvent::CreateForSite(ekRunCounted, well, 0); },
       Record(3, moor->Id, well->Id, 0, 0), [&] { well->Completions = 2; },
       [&](TSite*) { EXPECT_EQ(well->Runs, 3); }},
      {"left", [&] { return TEvent::CreateForSite(ekLeft, well, 0); },
       Record(4, moor->Id, well->Id, 0, 0), nothing,
       [&](TSite* pending) { EXPECT_EQ(pending, nullptr); }},
      {"completed", [&] { return TEvent::CreateForSite(ekCompleted, well, 17); },
       Record(5, moor->Id, well->Id, 0, 17), [&] { well->RandomValue = 50; },
       [&](TSite* pending) {
         // Completing does several things at once: it clears the pending site, stores the value as
         // the respawn time, adds the well's TimeValue of 3 to the clock, moves to the exit region
         // and runs the reward that had no count event of its own, 10 + 5 = 15.
         EXPECT_EQ(pending, nullptr);
         EXPECT_EQ(well->Completions, 1);
         EXPECT_EQ(well->RespawnTime, 17);
         EXPECT_EQ(GetGameTime(), 3);
         EXPECT_EQ(GetCurrentRegion(), hill);
         EXPECT_EQ(Prop("Gold")->Amount, 15);  // the run's scenes caught up
         EXPECT_EQ(rewardScene->RunCount, 1);
       }},
      {"ending completed: no exit region",
       [&] { return TEvent::CreateForSite(ekCompleted, gate, -1); },
       Record(5, moor->Id, gate->Id, 0, -1), nothing,
       [&](TSite*) {
         EXPECT_EQ(gate->Completions, 1);
         // The gate does name Hill as its exit region, but it is an ending, so the player stays
         // where he was.
         EXPECT_EQ(GetCurrentRegion(), moor);
       }},
      {"scene count", [&] { return TEvent::CreateForScene(ekSceneCount, well, rewardScene, 1); },
       Record(6, moor->Id, well->Id, rewardScene->Id, 1), [&] { well->RandomValue = 50; },
       [&](TSite*) {
         EXPECT_EQ(rewardScene->RunCount, 1);
         EXPECT_EQ(Prop("Gold")->Amount, 15);
         EXPECT_FLOAT_EQ(moor->Tint.R, 0.5f);
       }},
      {"scene count not above the count",
       [&] { return TEvent::CreateForScene(ekSceneCount, well, rewardScene, 1); },
       Record(6, moor->Id, well->Id, rewardScene->Id, 1),
       [&] {
         well->RandomValue = 50;
         rewardScene->RunCount = 1;
       },
       [&](TSite*) {
         EXPECT_EQ(rewardScene->RunCount, 1);
         // The event says the scene ran once and it already has, so the reward is not paid a
         // second time. This is what lets catching up and a later count event cover the same run.
         EXPECT_EQ(Prop("Gold")->Amount, 10);
       }},
      {"barter: the earlier scenes of the run catch up first",
       [&] { return TEvent::CreateForSceneCounts(ekBarter, well, barterScene, two); }, barterStored,
       [&] {
         // Both props start empty to separate the amounts: 5 gold come from the reward that
         // catches up and 2 x 3 = 6 from the barter. Two ropes are owed with none in stock, and
         // the amount stays at 0 instead of falling to -2.
         well->RandomValue = 50;
         Prop("Rope")->Amount = 0;
         Prop("Gold")->Amount = 0;
       },
       [&](TSite*) {
         EXPECT_EQ(GetAvatar()->Counts[0], 2);
         EXPECT_EQ(Prop("Gold")->Amount, 5 + 6);
         EXPECT_EQ(Prop("Rope")->Amount, 0);  // the payment stops at 0
         EXPECT_EQ(rewardScene->RunCount, 1);
         EXPECT_EQ(barterScene->RunCount, 0);  // its own count comes with its own event
       }},
      {"make", [&] { return TEvent::CreateForSceneCounts(ekMake, well, makeScene, three); },
       makeStored, [&] { well->RandomValue = 50; },
       [&](TSite*) {
         EXPECT_EQ(GetAvatar()->Counts[1], 9);
         // 10 + 5 gold minus three makes at 2 gold each leaves 9, and the 2 ropes grow by 3 to 5.
         EXPECT_EQ(Prop("Gold")->Amount, 15 - 6);  // the reward caught up first
         EXPECT_EQ(Prop("Rope")->Amount, 5);
       }},
      {"disabled after a first visit", [&] { return TEvent::CreateForSite(ekDisabled, well, 0); },
       Record(9, moor->Id, well->Id, 0, 0),
       [&] {
         // Sets the flag directly, without the plot flip a real visit would do. The plot is thus
         // still visible, and the single flip that undoes the visit shows up as Hidden.
         well->Visited = true;
         well->RespawnTime = 8;
       },
       [&](TSite*) {
         EXPECT_TRUE(well->Disabled);
         EXPECT_EQ(well->RespawnTime, -1);
         EXPECT_TRUE(moor->Map->GetPlot(0).Hidden);  // the visit's toggle undone
       }},
      {"disabled after a respawn", [&] { return TEvent::CreateForSite(ekDisabled, well, 0); },
       Record(9, moor->Id, well->Id, 0, 0),
       [&] {
         well->Visited = well->Respawned = true;
         well->Completions = 1;
       },
       [&](TSite*) {
         EXPECT_TRUE(well->Disabled);
         EXPECT_FALSE(well->Respawned);
         // The well toggles on both visit and respawn, yet the plot ends up flipped. Two flips
         // would cancel out and leave it visible, so the disable may not undo both here.
         EXPECT_TRUE(moor->Map->GetPlot(0).Hidden);
       }},
      {"disabled unvisited: no toggle", [&] { return TEvent::CreateForSite(ekDisabled, well, 0); },
       Record(9, moor->Id, well->Id, 0, 0), nothing,
       [&](TSite*) {
         EXPECT_TRUE(well->Disabled);
         EXPECT_FALSE(moor->Map->GetPlot(0).Hidden);
       }},
      {"respawned", [&] { return TEvent::CreateForSite(ekRespawned, well, 77); },
       Record(10, moor->Id, well->Id, 0, 77), [&] { well->RespawnTime = 5; },
       [&](TSite*) {
         EXPECT_TRUE(well->Respawned);
         EXPECT_EQ(well->RandomValue, 77);
         // -1 means that no respawn is scheduled any more.
         EXPECT_EQ(well->RespawnTime, -1);
         EXPECT_TRUE(moor->Map->GetPlot(0).Hidden);
       }},
      {"travel", [&] { return TEvent::CreateForRegion(ekTravel, hill); },
       Record(11, hill->Id, 0, 0, 0), nothing,
       [&](TSite*) {
         EXPECT_EQ(GetCurrentRegion(), hill);
         EXPECT_EQ(GetPreviousRegion(), moor);
       }},
      {"play button enabled", [] { return TEvent::Create(ekButtonEnabled, 2); },
       Record(12, 0, 0, 0, 2), nothing, [](TSite*) { EXPECT_TRUE(IsPlayButtonEnabled(2)); }},
      {"recommendation", [] { return TEvent::Create(ekRecommendation, 19); },
       Record(13, 0, 0, 0, 19), nothing, [](TSite*) { EXPECT_EQ(GetRecommendedTarget(), 19); }},
      {"play button disabled", [] { return TEvent::Create(ekButtonDisabled, 3); },
       Record(14, 0, 0, 0, 3), [] { EnablePlayButton(3); },
       [](TSite*) { EXPECT_FALSE(IsPlayButtonEnabled(3)); }},
      {"stashed", [] { return TEvent::Create(ekStashed, 0); }, Record(15, 0, 0, 0, 0), nothing,
       [&](TSite*) {
         // Companions and items are treated differently: the companion's amount drops to 0, while
         // the rope's 2 are found in Stash. Restoring reverses both.
         EXPECT_EQ(Prop("Dog")->Amount, 0);
         EXPECT_EQ(Prop("Rope")->Stash, 2);
       }},
      {"restored", [] { return TEvent::Create(ekRestored, 0); }, Record(16, 0, 0, 0, 0),
       [] { StashCompanionsAndItems(); },
       [&](TSite*) {
         EXPECT_EQ(Prop("Dog")->Amount, 1);
         EXPECT_EQ(Prop("Rope")->Stash, 0);
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    std::unique_ptr<TEvent> event = c.Make();
    // Compared before the reset, as a check of construction alone. The event keeps ids rather than
    // pointers to game state, so it can be applied after the reset below.
    EXPECT_EQ(Bytes(event->Data), Bytes(c.Stored));
    ResetScenario();
    c.Before();
    TSite* pending = untouched;
    event->Apply(pending);
    c.Check(pending);
  }
}

// Unknown kinds and events naming what the scenario no longer holds change nothing; a go-to of a
// site that is gone leaves no pending site.
TEST_F(Events, UnknownKindsAndMissingObjectsChangeNothing) {
  // An id that no object of this small world has, like the 424242 for scenes and the 777777 for
  // regions below.
  const int32_t goneSite = 999999;
  // Most rows pair one missing id with otherwise valid ones, such as a real site with an unknown
  // scene or the reverse, so a lookup that checks only one of the two would be noticed.
  const TData records[] = {
      Record(17, moor->Id, well->Id, 0, 5),
      Record(-1, moor->Id, well->Id, 0, 5),
      Record(INT32_MAX, 0, 0, 0, 1),
      Record(0, moor->Id, goneSite, 0, 42),
      Record(3, moor->Id, goneSite, 0, 0),
      Record(4, moor->Id, goneSite, 0, 0),
      Record(5, moor->Id, goneSite, 0, 8),
      Record(6, moor->Id, well->Id, 424242, 3),
      Record(6, moor->Id, goneSite, SceneAt(1)->Id, 3),
      Record(7, moor->Id, well->Id, 424242, 0),
      Record(8, moor->Id, goneSite, SceneAt(3)->Id, 0),
      Record(9, 777777, well->Id + 1000, 0, 0),
      Record(10, moor->Id, goneSite, 0, 9),
      Record(11, 777777, 0, 0, 0),
  };
  // Set before the snapshot is taken, so it is part of the state that must not change.
  well->RandomValue = 50;
  const std::string before = Snapshot();
  for (const TData& data : records) {
    SCOPED_TRACE(data.Kind);
    TSite* pending = mill;
    TEvent::CreateFromData(data)->Apply(pending);
    EXPECT_EQ(Snapshot(), before);
    // Even leaving or completing a missing site keeps the pending site, although the same kinds
    // clear it when the site exists.
    EXPECT_EQ(pending, mill);
  }
  for (int32_t kind : {ekGoTo, ekArrived}) {
    TSite* pending = mill;
    TEvent::CreateFromData(Record(kind, moor->Id, goneSite, 0, 0))->Apply(pending);
    EXPECT_EQ(pending, nullptr) << kind;
    EXPECT_FALSE(TEvent::CreateFromData(Record(kind, moor->Id, goneSite, 0, 0))->IsValidVisit());
  }
  // A visit counts as valid only for a go-to whose site can be found; an arrival at an existing
  // site does not qualify.
  EXPECT_TRUE(TEvent::CreateForSite(ekGoTo, well, 0)->IsValidVisit());
  EXPECT_FALSE(TEvent::CreateForSite(ekArrived, well, 0)->IsValidVisit());

  // Kept in the log and written back as they were.
  Log({records[0], records[2], SiteRecord(ekGoTo, well)});
  TMemoryStream stream;
  State().SaveToStream(stream);
  // The records follow the 4-byte count, the first at offset 4 and the second at 4 + 32 = 36.
  EXPECT_EQ(stream.Memory.substr(4, 32), Bytes(records[0]));
  EXPECT_EQ(stream.Memory.substr(36, 32), Bytes(records[2]));
}

TEST_F(Events, ReplayOfWholeLogs) {
  const std::string start = Snapshot();
  // An empty log replays to the start.
  State().Restart();
  EXPECT_EQ(Snapshot(), start);
  EXPECT_EQ(GetAvatar()->State, 1);
  EXPECT_EQ(GetRecommendedTarget(), 9);

  // Went to the well, its first scene finished, then the program ended: the scene's effects
  // are there and the avatar goes back to the well to go on with the second.
  Log({SiteRecord(ekFirstVisit, well, 50), SiteRecord(ekGoTo, well), SiteRecord(ekRunCounted, well),
       SceneRecord(ekSceneCount, 1, 1)});
  State().Restart();
  EXPECT_EQ(Prop("Gold")->Amount, 15);
  EXPECT_EQ(well->Runs, 1);
  EXPECT_EQ(GetAvatar()->Site, well);
  EXPECT_EQ(GetAvatar()->State, 4);
  // Scene 1 has been counted, so the run goes on with scene 2 instead of paying the reward again.
  EXPECT_EQ(well->CurrentScene(), SceneAt(2));

  // The run finished and the site completed; the replay ends in the exit region, no site left.
  Log({SiteRecord(ekFirstVisit, well, 50), SiteRecord(ekGoTo, well), SiteRecord(ekRunCounted, well),
       SceneRecord(ekBarter, 2, 1), SceneRecord(ekSceneCount, 2, 1), SceneRecord(ekMake, 3, 0),
       SiteRecord(ekCompleted, well, 5)});
  State().Restart();
  EXPECT_EQ(GetAvatar()->Site, nullptr);
  EXPECT_EQ(GetAvatar()->State, 1);
  EXPECT_EQ(GetCurrentRegion(), hill);
  EXPECT_EQ(Prop("Gold")->Amount, 10 + 5 + 3);  // the reward, then one rope bartered
  EXPECT_EQ(Prop("Rope")->Amount, 1);
  for (int32_t i = 1; i <= 3; ++i) EXPECT_EQ(SceneAt(i)->RunCount, 1) << i;

  // Restarting twice gives the same game.
  const std::string once = Snapshot();
  // A replay that added to the present game instead of starting from a reset would pay the reward
  // twice.
  State().Restart();
  EXPECT_EQ(Snapshot(), once);

  // Live play chose the shrine's first scene before it counted the run, and the second after:
  // both ran. The replay counts the run first and still rebuilds both.
  TSite* shrine = Named<TSite>(*moor->Sites, "Shrine");
  auto* firstRunOnly = static_cast<TScene*>(shrine->Scenes->GetFirst());
  Log({SiteRecord(ekFirstVisit, shrine, 50), SiteRecord(ekGoTo, shrine),
       SiteRecord(ekRunCounted, shrine), SiteRecord(ekCompleted, shrine, -1)});
  State().Restart();
  EXPECT_EQ(Prop("Gold")->Amount, 15);
  EXPECT_EQ(Prop("Rope")->Amount, 3);
  // RunsAtChoice has to read -1 after the replay, both for a completed visit and for one that was
  // left.
  EXPECT_EQ(shrine->RunsAtChoice, -1);
  // Left after the first scene: only it ran.
  Log({SiteRecord(ekFirstVisit, shrine, 50), SiteRecord(ekGoTo, shrine),
       SiteRecord(ekRunCounted, shrine),
       Record(ekSceneCount, moor->Id, shrine->Id, firstRunOnly->Id, 1),
       SiteRecord(ekLeft, shrine)});
  State().Restart();
  EXPECT_EQ(Prop("Gold")->Amount, 15);
  EXPECT_EQ(Prop("Rope")->Amount, 2);
  EXPECT_EQ(shrine->RunsAtChoice, -1);

  // Live play chose the chapel's scenes before it counted the completion: only the one for a site
  // never completed ran.
  TSite* chapel = Named<TSite>(*moor->Sites, "Chapel");
  Log({SiteRecord(ekFirstVisit, chapel, 50), SiteRecord(ekGoTo, chapel),
       SiteRecord(ekRunCounted, chapel), SiteRecord(ekCompleted, chapel, -1)});
  State().Restart();
  EXPECT_EQ(Prop("Gold")->Amount, 10);
  EXPECT_EQ(Prop("Rope")->Amount, 3);
  EXPECT_EQ(chapel->Completions, 1);

  // The replay of a travel keeps the region it left.
  Log({Record(ekTravel, GetCampRegion()->Id, 0, 0, 0)});
  State().Restart();
  EXPECT_EQ(GetCurrentRegion(), GetCampRegion());
  // The region is kept as an id in the profile's state, apart from the previous region that the
  // scenario holds.
  EXPECT_EQ(State().RegionBeforeTravelId, moor->Id);
}

TEST_F(Events, ShorteningRules) {
  const TData goTo = SiteRecord(ekGoTo, well);
  const TData millGoTo = SiteRecord(ekGoTo, mill);
  const TData count1 = SceneRecord(ekSceneCount, 1, 1);
  const TData count2 = SceneRecord(ekSceneCount, 2, 1);
  // Scene id 0 belongs to no scene of the gate. That is enough here, since the rules are tested on
  // the records and the log is not replayed.
  const TData gateCount = Record(ekSceneCount, moor->Id, gate->Id, 0, 1);
  const TData travel = Record(ekTravel, hill->Id, 0, 0, 0);
  const TData goneGoTo = Record(ekGoTo, moor->Id, 999999, 0, 0);
  const TData barter = SceneRecord(ekBarter, 2, 0);
  // Drop applies one rule to the log and Result is what it must return; Kinds lists what has to
  // remain, in order.
  struct TCase {
    const char* What;
    std::vector<TData> Log;
    std::function<bool(TCustomPlayerState&)> Drop;
    bool Result;
    std::vector<int32_t> Kinds;
  };
  // This rule and the next give no result to compare, so the wrappers return true to fit the
  // table.
  auto trailing = [&](TCustomPlayerState& s) {
    s.DropTrailingKind6(well->Id);
    return true;
  };
  auto lastVisit = [](TCustomPlayerState& s) {
    s.DropLastVisit();
    return true;
  };
  const TCase cases[] = {
      {"trailing counts of the site", {goTo, count1, count2}, trailing, true, {1}},
      {"only at the end", {count1, goTo, count2}, trailing, true, {6, 1}},
      {"another site's count stops it", {count1, gateCount, count2}, trailing, true, {6, 6}},
      {"barter stays", {count1, barter}, trailing, true, {6, 7}},
      {"go-to at the end",
       {count1, goTo},
       [](TCustomPlayerState& s) { return s.DropLastGoTo(); },
       true,
       {6}},
      {"go-to not last",
       {goTo, count1},
       [](TCustomPlayerState& s) { return s.DropLastGoTo(); },
       false,
       {1, 6}},
      {"travel at the end",
       {goTo, travel},
       [](TCustomPlayerState& s) { return s.DropLastTravel(); },
       true,
       {1}},
      {"no travel", {}, [](TCustomPlayerState& s) { return s.DropLastTravel(); }, false, {}},
      {"undo to the last visit", {goTo, count1, millGoTo, count2, travel}, lastVisit, true, {1, 6}},
      {"undo passes a visit of a site that is gone",
       {goTo, count1, goneGoTo, count2},
       lastVisit,
       true,
       {}},
      {"undo without a visit empties the log", {count1, travel}, lastVisit, true, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    State().Events->Clear();
    for (const TData& data : c.Log) State().AddEvent(TEvent::CreateFromData(data));
    // Filling the log marks the profiles as changed. Saving clears that mark, so the check after
    // the drop sees only what the rule did: a rule that removes nothing must not ask for a save.
    SavePlayers();
    ASSERT_FALSE(ArePlayersChanged());
    const bool dropped = c.Log.size() != c.Kinds.size();
    EXPECT_EQ(c.Drop(State()), c.Result);
    EXPECT_EQ(Kinds(), c.Kinds);
    EXPECT_EQ(ArePlayersChanged(), dropped);
  }

  // Recording marks the profiles changed; a new game empties the log and starts again.
  SavePlayers();
  RecordEvent(TEvent::Create(ekRecommendation, 2));
  EXPECT_TRUE(ArePlayersChanged());
  // Recording only adds the event to the log; the restart replays it, which shows that it was
  // stored.
  State().Restart();
  EXPECT_EQ(GetRecommendedTarget(), 2);
  SavePlayers();
  State().Clear();
  EXPECT_TRUE(ArePlayersChanged());
  EXPECT_FALSE(State().HasEvents());
  // Clearing the log also resets the game, so the recommendation returns from 2 to its starting
  // value of 9 without a separate Restart().
  EXPECT_EQ(GetRecommendedTarget(), 9);
}

// Loading the game data rebuilds the current profile's game from its log.
class LoadedGame : public testing_support::StorageTest {};

TEST_F(LoadedGame, PreloadingTheDataReplaysTheCurrentProfile) {
  // The program's folder is where its data are looked for, so this loads the demo scenario instead
  // of the small world used above.
  system.ExecutablePath = std::string(QM_DEMO_FOLDER) + "quillmoor";
  StartStorage();
  InitializeScript();
  InitializeGame();
  TProfilesDescription file;
  file.Profiles = {{.Name = "Ada"},
                   {.Name = "Bo", .Events = {{ekButtonEnabled, 0, 0, 0, 3}, {ekStashed}}}};
  // Profiles count from 1, so this is the second one. Its log enables button 3 while the first
  // profile's log is empty, so an enabled button proves that the right log was replayed.
  file.CurrentIndex = 2;
  store.Store().Files["Save.dat"] = WriteProfilesFile(file);
  // The profiles must be loaded before the preload, because the replay that follows the scenario's
  // loading takes its log from the current profile.
  InitializePlayers();
  PreloadResources();
  ASSERT_TRUE(IsScenarioLoaded());
  EXPECT_TRUE(IsPlayButtonEnabled(3));
  EXPECT_FALSE(IsPlayButtonEnabled(1));
  EXPECT_EQ(GetCurrentRegion(), GetStartRegion());
}

}  // namespace
