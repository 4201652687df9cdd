// The scene dialog's barter and make rows on the demo world: how many exchanges the holdings
// allow, what the rows show after each one, the count-up's phases, the counts the avatar gets,
// and that the events it records replay to the same props.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/EngineScript.h"
#include "engine/EngineTypes.h"
#include "game/GameProp.h"
#include "tests/game/SceneDialogFixture.h"

using namespace scene_testing;

namespace {

using THoldings = std::vector<std::pair<const char*, int32_t>>;

class SceneRows : public SceneDialog {
 protected:
  static void Hold(const THoldings& holdings) {
    for (const auto& [name, amount] : holdings) {
      TProp* prop = game_testing::PropNamed(name);
      ASSERT_NE(prop, nullptr) << name;
      prop->Amount = amount;
    }
  }

  // A click as a person makes it; a control that is not there is not clicked.
  void ClickOn(const std::string& name) {
    TGuiControl* control = dialog->FindControl(name);
    if (!control) return;
    MoveTo({dialog->Panel->X + control->X, dialog->Panel->Y + control->Y});
    Frame(0.01f);
    Press();
    Frame(0.01f);
    Release();
    Frame(0.01f);
  }
  // A click, then frames until its count-up is over.
  void Exchange(const std::string& name) {
    ClickOn(name);
    for (int32_t i = 0; i < 100 && dialog->CountUpPhase > 0; ++i) Frame(0.01f);
    ASSERT_EQ(dialog->CountUpPhase, 0);
  }

  static std::string Owned(int32_t amount) { return "I have: " + std::to_string(amount); }

  // What every refresh must leave: the count labels show the shown amounts (with the owned form
  // for a lone column), none below 0, and Accept open once something was counted.
  void ExpectRowsShowTheShownAmounts() {
    TScene* scene = dialog->Scene;
    const uint16_t* counts = GetAvatar()->Counts;
    for (int32_t side = 0; side < 2; ++side) {
      const int32_t rows = side == 0 ? dialog->InputRows : dialog->OutputRows;
      for (int32_t i = 1; i <= rows; ++i) {
        const TPropSlot& slot = (side == 0 ? scene->Inputs : scene->Outputs)[i - 1];
        // A barter pair shows only when both its props are there.
        const bool pairShown = scene->Inputs[i - 1].Prop && scene->Outputs[i - 1].Prop;
        if (scene->IsBarter() && !pairShown) continue;
        TGuiControl* label =
            dialog->FindControl((side == 0 ? "ChangeCountA" : "ChangeCountB") + std::to_string(i));
        if (!slot.Prop) continue;
        ASSERT_NE(label, nullptr) << i;
        const int32_t shown = slot.Prop->ShownAmount;
        EXPECT_GE(shown, 0) << slot.Prop->Name;
        EXPECT_EQ(label->Caption, rows == 1 ? Owned(shown) : std::to_string(shown));
      }
    }
    const bool counted = std::any_of(counts, counts + 8, [](uint16_t c) { return c > 0; });
    EXPECT_EQ(dialog->FindControl("Accept")->Enabled, counted);
  }
};

struct ExchangeCase {
  const char* name;
  const char* site;
  int32_t scene;
  THoldings holdings;
  std::vector<const char*> clicks;
  std::vector<uint16_t> counts;  // the first counts after the clicks; the rest stay 0
  THoldings shown;               // shown amounts after the clicks, applied amounts after Accept
  std::function<void(TScene&)> change = nullptr;
};

const std::vector<ExchangeCase>& ExchangeCases() {
  static const std::vector<ExchangeCase> cases = {
      {"one pair buys while the coins last",
       "Market",
       1,
       {{"Coins", 9}, {"Herbs", 0}},
       {"ChangePerf1", "ChangePerf1", "ChangePerf1"},
       {2},
       {{"Coins", 1}, {"Herbs", 4}}},
      {"two pairs share one purse",
       "Mill",
       0,
       {{"Coins", 7}, {"Herbs", 0}, {"Lore", 0}},
       {"ChangePerf2", "ChangePerf1", "ChangePerf2", "ChangePerf1"},
       {2, 1},
       {{"Coins", 0}, {"Herbs", 2}, {"Lore", 1}}},
      {"a pair without its output is an empty column",
       "Mill",
       0,
       {{"Coins", 7}, {"Lore", 0}},
       {"ChangePerf1", "ChangePerf2"},
       {0, 1},
       {{"Coins", 4}, {"Lore", 1}},
       [](TScene& s) { s.Outputs[0].Prop = nullptr; }},
      {"a make of one input",
       "Campfire",
       0,
       {{"Herbs", 5}, {"Courage", 3}},
       {"ChangePerf", "ChangePerf", "ChangePerf"},
       {2},
       {{"Herbs", 1}, {"Courage", 5}}},
      {"a make of two inputs stops at the scarcer",
       "Workbench",
       1,
       {{"Herbs", 3}, {"Coins", 5}, {"Lore", 0}},
       {"ChangePerf", "ChangePerf", "ChangePerf"},
       {2},
       {{"Herbs", 1}, {"Coins", 1}, {"Lore", 2}}},
      // Herbs pay 1 and 3 each time: after one make 3 are left, which each slot alone would
      // still allow.
      {"a prop in two slots pays for both",
       "Workbench",
       1,
       {{"Herbs", 7}, {"Lore", 0}},
       {"ChangePerf", "ChangePerf"},
       {1},
       {{"Herbs", 3}, {"Lore", 1}},
       [](TScene& s) {
         s.Inputs[1] = {game_testing::PropNamed("Herbs"), 3};
       }},
      {"a prop in two slots that cannot pay both",
       "Workbench",
       1,
       {{"Herbs", 3}, {"Lore", 0}},
       {"ChangePerf"},
       {0},
       {{"Herbs", 3}, {"Lore", 0}},
       [](TScene& s) {
         s.Inputs[1] = {game_testing::PropNamed("Herbs"), 3};
       }},
  };
  return cases;
}

TEST_F(SceneRows, ExchangesCountWhatTheHoldingsAllow) {
  Start();
  for (const ExchangeCase& c : ExchangeCases()) {
    SCOPED_TRACE(c.name);
    TScene* scene = SceneOf(c.site, c.scene);
    ASSERT_NE(scene, nullptr);
    TPropSlot inputs[SceneSlotCount], outputs[SceneSlotCount];
    std::copy(std::begin(scene->Inputs), std::end(scene->Inputs), inputs);
    std::copy(std::begin(scene->Outputs), std::end(scene->Outputs), outputs);
    if (c.change) c.change(*scene);
    Hold(c.holdings);
    GetAvatar()->Counts[3] = 7;  // left over from an earlier barter: the opening clears it
    OpenFully(scene);
    EXPECT_EQ(GetAvatar()->Counts[3], 0);
    ExpectRowsShowTheShownAmounts();
    for (const char* click : c.clicks) {
      SCOPED_TRACE(click);
      Exchange(click);
      ExpectRowsShowTheShownAmounts();
    }
    std::vector<uint16_t> counts(c.counts);
    counts.resize(8, 0);
    EXPECT_EQ(std::vector<uint16_t>(GetAvatar()->Counts, GetAvatar()->Counts + 8), counts);
    for (const auto& [name, amount] : c.shown)
      EXPECT_EQ(game_testing::PropNamed(name)->ShownAmount, amount) << name;

    // Accepted, the avatar's counts give the real amounts what the rows showed.
    const bool counted = std::any_of(counts.begin(), counts.end(), [](int v) { return v > 0; });
    Frame(0.01f, {host::keyReturn});
    EXPECT_EQ(GetAvatar()->State, counted ? 7 : 6);
    if (counted) {
      scene->ApplyBarterCounts();
      scene->ApplyMakeCounts();
      for (const auto& [name, amount] : c.shown)
        EXPECT_EQ(game_testing::PropNamed(name)->Amount, amount) << name;
    }
    for (int32_t i = 0; i < 40 && dialog->Shown; ++i) Frame(0.05f);
    CloseAllDialogs();
    Frame();
    std::copy(std::begin(inputs), std::end(inputs), scene->Inputs);
    std::copy(std::begin(outputs), std::end(outputs), scene->Outputs);
  }
}

// The rows' places: columns 110 apart and centred, the five bands of the rows from the text
// down, the lone column's wide count labels, the exchange glyphs and their hints.
TEST_F(SceneRows, RowsStandInTheirBands) {
  Start();
  struct Layout {
    const char* site;
    int32_t scene;
    std::vector<float> inputs, outputs;  // the columns' centres, relative to the panel
    std::vector<const char*> exchanges;
    float countWidth;
  };
  const Layout layouts[] = {
      {"Mill", 0, {-55.0f, 55.0f}, {-55.0f, 55.0f}, {"ChangePerf1", "ChangePerf2"}, 90.0f},
      {"Market", 1, {0.0f}, {0.0f}, {"ChangePerf1"}, 150.0f},
      {"Workbench", 1, {-55.0f, 55.0f}, {0.0f}, {"ChangePerf"}, 90.0f},
  };
  for (const Layout& l : layouts) {
    SCOPED_TRACE(l.site);
    Open(SceneOf(l.site, l.scene));
    TGuiControl* label = Label();
    ASSERT_NE(label, nullptr);
    const float top = label->Y + label->Height / 2.0f + 20.0f;
    for (size_t i = 0; i < l.inputs.size(); ++i) {
      const std::string n = std::to_string(i + 1);
      TGuiControl* count = dialog->FindControl("ChangeCountA" + n);
      TGuiControl* prop = dialog->FindControl("ChangePropA" + n);
      ASSERT_NE(count, nullptr);
      ASSERT_NE(prop, nullptr);
      EXPECT_FLOAT_EQ(count->X, l.inputs[i]);
      EXPECT_FLOAT_EQ(count->Y, top + 15.0f);
      EXPECT_EQ(count->Width, l.countWidth);
      EXPECT_EQ(count->Font, font30Game);
      EXPECT_EQ(count->TextFlags, 0);
      EXPECT_FLOAT_EQ(prop->X, l.inputs[i]);
      EXPECT_FLOAT_EQ(prop->Y, top + 75.0f);
      EXPECT_FLOAT_EQ(dialog->InputRestY, prop->Y);
      EXPECT_TRUE(static_cast<TGuiControlProp*>(prop)->AlwaysShowAmount);
      EXPECT_NE(dynamic_cast<TGuiControlPropLoss*>(prop), nullptr);
      EXPECT_EQ(prop->Hint.find(GetScriptText(
                    scriptGame, dialog->Scene->IsBarter() ? "LabelCost" : "LabelResource")),
                0u);
    }
    for (size_t i = 0; i < l.outputs.size(); ++i) {
      const std::string n = std::to_string(i + 1);
      TGuiControl* prop = dialog->FindControl("ChangePropB" + n);
      TGuiControl* count = dialog->FindControl("ChangeCountB" + n);
      ASSERT_NE(prop, nullptr);
      ASSERT_NE(count, nullptr);
      EXPECT_NE(dynamic_cast<TGuiControlPropReward*>(prop), nullptr);
      EXPECT_FLOAT_EQ(prop->X, l.outputs[i]);
      EXPECT_FLOAT_EQ(prop->Y, top + 265.0f);
      EXPECT_FLOAT_EQ(dialog->OutputRestY, prop->Y);
      EXPECT_FLOAT_EQ(count->Y, top + 325.0f);
      EXPECT_EQ(count->Width, dialog->OutputRows == 1 ? 150.0f : 90.0f);
    }
    for (const char* name : l.exchanges) {
      TGuiControl* button = dialog->FindControl(name);
      ASSERT_NE(button, nullptr) << name;
      EXPECT_NE(dynamic_cast<TGuiControlButtonCustom*>(button), nullptr);
      EXPECT_FLOAT_EQ(button->Y, top + 170.0f);
      EXPECT_EQ(button->Width, 60.0f);
      const bool barter = dialog->Scene->IsBarter();
      EXPECT_EQ(button->Caption, barter ? "\xEE\x80\x8C" : "\xEE\x80\x88");
      EXPECT_EQ(button->HintKey, barter ? "HintBarter" : "HintMake");
    }
    // The rows fill the block below the text: the panel's content ends with them.
    EXPECT_FLOAT_EQ(top + 340.0f + 20.0f + 60.0f + 20.0f, dialog->Panel->Height / 2.0f);
    CloseAllDialogs();
    Frame();
  }
}

// One exchange: paying dips the paid props, receiving lifts the gained ones, settling brings
// them back and counts; only what is being counted waits.
TEST_F(SceneRows, TheCountUpRunsItsThreePhases) {
  Start();
  TScene* mill = SceneOf("Mill", 0);
  Hold({{"Coins", 20}});
  OpenFully(mill);
  TGuiControl* paid = dialog->FindControl("ChangePropA1");
  TGuiControl* gained = dialog->FindControl("ChangePropB1");
  const float inputRest = paid->Y, outputRest = gained->Y;
  ClickOn("ChangePerf1");
  ASSERT_EQ(dialog->CountUpPhase, 1);
  EXPECT_FALSE(dialog->FindControl("ChangePerf1")->Enabled);
  EXPECT_TRUE(dialog->FindControl("ChangePerf2")->Enabled);  // the other pair stays open
  EXPECT_GT(paid->Y, inputRest);
  EXPECT_LT(paid->Y, inputRest + 4.0f);
  for (int32_t i = 0; i < 20 && dialog->CountUpPhase == 1; ++i) Frame(0.01f);
  ASSERT_EQ(dialog->CountUpPhase, 2);
  EXPECT_EQ(game_testing::PropNamed("Coins")->ShownAmount, 18);
  EXPECT_EQ(dialog->FindControl("ChangeCountA1")->Caption, "18");
  for (int32_t i = 0; i < 20 && dialog->CountUpPhase == 2; ++i) Frame(0.01f);
  ASSERT_EQ(dialog->CountUpPhase, 3);
  EXPECT_FLOAT_EQ(paid->Y, inputRest);
  EXPECT_LT(gained->Y, outputRest);
  EXPECT_EQ(GetAvatar()->Counts[0], 0);  // counted once it has settled
  for (int32_t i = 0; i < 20 && dialog->CountUpPhase == 3; ++i) Frame(0.01f);
  EXPECT_EQ(dialog->CountUpPhase, 0);
  EXPECT_FLOAT_EQ(gained->Y, outputRest);
  EXPECT_EQ(GetAvatar()->Counts[0], 1);
  EXPECT_TRUE(dialog->FindControl("ChangePerf1")->Enabled);

  // A click on the other pair during a count-up completes the running one first...
  ClickOn("ChangePerf1");
  ClickOn("ChangePerf2");
  EXPECT_EQ(GetAvatar()->Counts[0], 2);
  EXPECT_EQ(dialog->BarterPair, 2);
  for (int32_t i = 0; i < 40 && dialog->CountUpPhase > 0; ++i) Frame(0.01f);
  EXPECT_EQ(GetAvatar()->Counts[1], 1);
  EXPECT_EQ(game_testing::PropNamed("Coins")->ShownAmount, 20 - 2 - 2 - 3);

  // ...and starts only when the purse still holds its price once the first is paid.
  Hold({{"Coins", 4}});
  CloseAllDialogs();
  Frame();
  OpenFully(mill);
  ClickOn("ChangePerf1");
  ASSERT_EQ(dialog->CountUpPhase, 1);
  EXPECT_TRUE(dialog->FindControl("ChangePerf2")->Enabled);  // 4 coins, as nothing is paid yet
  ClickOn("ChangePerf2");
  EXPECT_EQ(dialog->CountUpPhase, 0);
  EXPECT_EQ(GetAvatar()->Counts[0], 1);
  EXPECT_EQ(GetAvatar()->Counts[1], 0);
  EXPECT_EQ(game_testing::PropNamed("Coins")->ShownAmount, 2);
  EXPECT_FALSE(dialog->FindControl("ChangePerf2")->Enabled);
  CloseAllDialogs();
  Frame();

  // The make's one button waits for its count-up.
  Hold({{"Herbs", 9}});
  OpenFully(SceneOf("Campfire", 0));
  ClickOn("ChangePerf");
  EXPECT_GT(dialog->CountUpPhase, 0);
  EXPECT_FALSE(dialog->FindControl("ChangePerf")->Enabled);
  for (int32_t i = 0; i < 40 && dialog->CountUpPhase > 0; ++i) Frame(0.01f);
  EXPECT_TRUE(dialog->FindControl("ChangePerf")->Enabled);

  // A count stops at its top.
  GetAvatar()->Counts[0] = 65534;
  dialog->RefreshRows();
  Exchange("ChangePerf");
  EXPECT_EQ(GetAvatar()->Counts[0], 65535);
  EXPECT_FALSE(dialog->FindControl("ChangePerf")->Enabled);
}

// A site whose action points at the exchange: first at the first pair's button, then, once
// something is counted, at Accept.
TEST_F(SceneRows, TheExchangeActionPointsAtTheButtonThenAtAccept) {
  Start();
  for (const char* site : {"Mill", "Campfire"}) {
    SCOPED_TRACE(site);
    TScene* scene = SceneOf(site, 0);
    scene->Site->ActionCode = 113;
    Hold({{"Coins", 9}, {"Herbs", 9}});
    OpenFully(scene);
    const char* exchange = scene->IsBarter() ? "ChangePerf1" : "ChangePerf";
    EXPECT_EQ(dialog->Recommended, dialog->FindControl(exchange));
    EXPECT_EQ(dialog->RecommendedArrow, 0);
    EXPECT_NE(Controls().find("arrow"), std::string::npos);
    Exchange(exchange);
    EXPECT_EQ(dialog->Recommended, dialog->FindControl("Accept"));
    EXPECT_EQ(dialog->RecommendedArrow, 0);
    scene->Site->ActionCode = 0;
    CloseAllDialogs();
    Frame();
  }
}

// Accept, pressed 0.1 s into an exchange, still counts it.
TEST_F(SceneRows, AcceptDuringAnExchangeCountsIt) {
  Start();
  Hold({{"Coins", 12}});
  OpenFully(SceneOf("Market", 1));
  Exchange("ChangePerf1");
  ClickOn("ChangePerf1");
  ASSERT_GT(dialog->CountUpPhase, 0);
  Frame(0.07f);  // 0.1 s after the click
  ASSERT_GT(dialog->CountUpPhase, 0);
  Frame(0.01f, {host::keyReturn});
  EXPECT_EQ(GetAvatar()->State, 7);
  EXPECT_EQ(dialog->CountUpPhase, 0);
  EXPECT_EQ(GetAvatar()->Counts[0], 2);
}

// Played as on the play screen: the barter and the make are recorded with their counts, and the
// log replayed onto the same holdings gives the same props as live play left.
TEST_F(SceneRows, TheRecordedCountsReplayToTheSameProps) {
  Start({}, true);
  PlayOn();
  const THoldings holdings = {{"Coins", 11}, {"Herbs", 3}, {"Lore", 0}, {"Courage", 3}};
  Hold(holdings);
  struct Visit {
    const char* site;
    std::vector<const char*> clicks;
    int32_t kind;
    std::vector<uint16_t> counts;
  };
  const Visit visits[] = {
      {"Mill", {"ChangePerf1", "ChangePerf2", "ChangePerf1"}, ekBarter, {2, 1}},
      {"Workbench", {"ChangePerf", "ChangePerf"}, ekMake, {2}},
  };
  for (const Visit& v : visits) {
    SCOPED_TRACE(v.site);
    TSite* site = game_testing::SiteNamed(v.site);
    ASSERT_NE(site, nullptr);
    // Found as the reveal finds a site: visited, with its random value recorded.
    std::unique_ptr<TEvent> found = TEvent::CreateForSite(ekFirstVisit, site, 50);
    TSite* pending = nullptr;
    found->Apply(pending);
    RecordEvent(std::move(found));
    GetAvatar()->GoTo(site, true);
    // The scenes before the rows are accepted as they come.
    for (int32_t i = 0; i < 400; ++i) {
      Frame(0.05f);
      if (!dialog->AcceptsInput) continue;
      if (dialog->Scene->IsBarter() || dialog->Scene->IsMake()) break;
      Frame(0.05f, {host::keyReturn});
    }
    ASSERT_TRUE(dialog->AcceptsInput);
    for (const char* click : v.clicks) Exchange(click);
    Frame(0.05f, {host::keyReturn});
    PlayOn();
    const TEvent* recorded = nullptr;
    for (TItem* item = GetCurrentGameState()->Events->GetFirst(); item; item = item->GetNext())
      if (static_cast<TEvent*>(item)->Data.Kind == v.kind) recorded = static_cast<TEvent*>(item);
    ASSERT_NE(recorded, nullptr);
    EXPECT_EQ(recorded->Data.SiteId, site->Id);
    std::vector<uint16_t> counts(v.counts);
    counts.resize(8, 0);
    EXPECT_EQ(std::vector<uint16_t>(recorded->Data.Counts, recorded->Data.Counts + 8), counts);
  }
  EXPECT_EQ(game_testing::PropNamed("Coins")->Amount, 11 - 4 - 3 - 4);
  EXPECT_EQ(game_testing::PropNamed("Lore")->Amount, 1 + 2);

  std::map<std::string, int32_t> live;
  for (TItem* item = GetProps().GetFirst(); item; item = item->GetNext())
    live[static_cast<TProp*>(item)->Name] = static_cast<TProp*>(item)->Amount;
  ResetScenario();
  Hold(holdings);
  GetCurrentGameState()->Replay();
  for (TItem* item = GetProps().GetFirst(); item; item = item->GetNext())
    EXPECT_EQ(static_cast<TProp*>(item)->Amount, live[static_cast<TProp*>(item)->Name])
        << static_cast<TProp*>(item)->Name;
}

}  // namespace
