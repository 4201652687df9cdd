// The demo world played from a new game to each of its two endings, step by step as a person
// plays it: a click on a site only where the play screen would let one click (the avatar at
// rest, the site's marker shown, no corner button recommended), travel only by an enabled
// corner button, every dialog answered as written here. The same steps are the walkthrough the
// program's play-through follows, so a change of the world that breaks the way shows here first.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/EngineGui.h"
#include "game/GameAchievement.h"
#include "game/GameAvatar.h"
#include "game/GameProp.h"
#include "game/GameRegion.h"
#include "game/GameScenario.h"
#include "game/GameScene.h"
#include "game/GameSite.h"
#include "tests/game/PlayFixture.h"

using namespace testing_support;

namespace game_testing {
namespace {

// One act of the player. Site: a click on the named site, then its dialogs answered in order
// ('a' Accept, 'c' Cancel, a digit: that many exchanges of the first pair, then Accept).
// Self: the named site has started by itself; its dialogs are answered the same way.
// Camp, Map: the corner button; Inventory: opened and closed.
enum TAct { actSite, actSelf, actCamp, actMap, actInventory };
struct TStep {
  TAct Act;
  const char* Site = "";
  const char* Answers = "";
  const char* Region = "";  // where the step leaves the player
};

// Up to the moor, the same for both endings.
const std::vector<TStep> ToTheMoor = {
    {actSite, "FerryBell", "aa", "Landing"},
    {actSelf, "GullCry", "c", "Landing"},
    {actCamp, "", "", "Camp"},
    {actSelf, "CampArrival", "a", "Camp"},
    {actSite, "BerryBush", "a", "Camp"},
    {actCamp, "", "", "Landing"},
    {actSite, "LandingPath", "a", "Mistvale"},
    {actMap, "", "", "WorldMap"},
    {actSelf, "MapArrival", "a", "WorldMap"},
    {actSite, "ToMistvale", "", "Mistvale"},
    {actSite, "ReedBeds", "*", "Mistvale"},
    {actInventory, "", "", "Mistvale"},
    {actSite, "FerrymanHut", "aaa", "Mistvale"},
    {actCamp, "", "", "Camp"},
    {actSite, "Campfire", "1", "Camp"},
    {actMap, "", "", "WorldMap"},
    {actSite, "ToMillbrook", "", "Millbrook"},
    {actSite, "Mill", "1", "Millbrook"},
};
const std::vector<TStep> BorrowFromTheMiller = {
    {actSite, "MillerLoan", "a", "Millbrook"},
};
const std::vector<TStep> OverTheMoor = {
    {actMap, "", "", "WorldMap"},           {actSite, "ToHighmoor", "", "Highmoor"},
    {actSite, "Cairn", "aaa", "Highmoor"},  {actSite, "BogPath", "a", "Highmoor"},
    {actSelf, "BogEdge", "a", "Highmoor"},  {actSite, "Lookout", "a", "Highmoor"},
    {actSelf, "PackBack", "a", "Highmoor"},
};

class DemoWalkthrough : public PlayTest {
 protected:
  std::vector<std::string> achieved;

  void SetUp() override {
    PlayTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(StartDemoWorld());
    ASSERT_TRUE(SettleAndConfirm());
  }

  // Frames until the game waits for the player; the achievement popups are confirmed on the way.
  bool SettleAndConfirm() {
    for (int32_t i = 0; i < 100; ++i) {
      if (!Settle()) return false;
      TAchievement* achievement = WaitingAchievement();
      if (!achievement) return true;
      achieved.push_back(achievement->Name);
      ConfirmAchievement();
    }
    return false;
  }

  static bool Clickable(const TSite* site) {
    return GetAvatar()->State == 0 && site->Region == GetCurrentRegion() && site->Visited &&
           !site->Disabled && (site->Respawned || site->Completions == 0) &&
           (GetRecommendedTarget() < 1 || GetRecommendedTarget() > 3);
  }

  // The site's dialogs, answered in order; '*' accepts whatever opens until the site is done.
  void Answer(const TSite* site, const std::string& answers) {
    const int32_t completions = site->Completions;
    auto done = [&] {
      return site->Completions > completions || GetCurrentForm() != GetPlayStandIn();
    };
    for (char answer : answers) {
      ASSERT_TRUE(Settle());
      if (answer == '*') {
        while (TScene* scene = WaitingScene()) {
          ASSERT_EQ(scene->Site, site);
          AcceptScene();
          ASSERT_TRUE(Settle());
        }
        break;
      }
      TScene* scene = WaitingScene();
      ASSERT_NE(scene, nullptr) << site->Name << ": no dialog for '" << answer << "'";
      ASSERT_EQ(scene->Site, site) << "a dialog of " << scene->Site->Name;
      if (answer == 'a') {
        ASSERT_TRUE(scene->RequirementsMet()) << site->Name << ": requirements not met";
        AcceptScene();
      } else if (answer == 'c') {
        CancelScene();
      } else {
        const uint16_t counts[8] = {static_cast<uint16_t>(answer - '0')};
        AcceptScene(counts);
      }
    }
    ASSERT_TRUE(SettleAndConfirm());
    // What may wait now is a site that starts by itself, not this one.
    if (TScene* scene = WaitingScene()) {
      EXPECT_NE(scene->Site, site) << site->Name << ": a dialog is left open";
    }
    if (answers.find('c') == std::string::npos) {
      EXPECT_TRUE(done()) << site->Name;
    }
  }

  void Play(const std::vector<TStep>& steps) {
    for (const TStep& step : steps) {
      SCOPED_TRACE(std::string(step.Site) + " (act " + std::to_string(step.Act) + ")");
      TRegion* here = GetCurrentRegion();
      switch (step.Act) {
        case actSite: {
          TSite* site = SiteNamed(step.Site);
          ASSERT_NE(site, nullptr);
          ASSERT_TRUE(Clickable(site)) << "not clickable: state " << GetAvatar()->State
                                       << ", recommendation " << GetRecommendedTarget();
          GetAvatar()->GoTo(site, true);
          ASSERT_NO_FATAL_FAILURE(Answer(site, step.Answers));
          break;
        }
        case actSelf: {
          TSite* site = SiteNamed(step.Site);
          ASSERT_NE(site, nullptr);
          ASSERT_NE(WaitingScene(), nullptr) << "nothing started by itself";
          ASSERT_NO_FATAL_FAILURE(Answer(site, step.Answers));
          break;
        }
        case actCamp:
        case actMap: {
          const bool camp = step.Act == actCamp;
          ASSERT_EQ(GetAvatar()->State, 0);
          ASSERT_TRUE(IsPlayButtonEnabled(camp ? 1 : 3));
          TRegion* special = camp ? GetCampRegion() : GetMapRegion();
          GetAvatar()->TravelTo(here == special ? GetPreviousRegion() : special);
          ASSERT_TRUE(SettleAndConfirm());
          break;
        }
        case actInventory: {
          ASSERT_EQ(GetAvatar()->State, 0);
          ASSERT_TRUE(IsPlayButtonEnabled(2));
          // What closing the inventory does.
          if (GetRecommendedTarget() == 2) {
            SetRecommendedTarget(19);
            Log().AddEvent(TEvent::Create(ekRecommendation, 19));
          }
          break;
        }
      }
      ASSERT_EQ(GetCurrentRegion()->Name, step.Region);
    }
  }

  void End(const char* ending, const char* other) {
    TSite* site = SiteNamed(ending);
    ASSERT_NE(site, nullptr);
    EXPECT_FALSE(SiteNamed(other)->Visited) << "both endings are offered";
    ASSERT_TRUE(Clickable(site));
    GetAvatar()->GoTo(site, true);
    ASSERT_NO_FATAL_FAILURE(Answer(site, "aaa"));
    EXPECT_EQ(site->Completions, 1);
    EXPECT_EQ(GetCurrentForm()->Name, "Menu");
  }
};

TEST_F(DemoWalkthrough, WithoutDebtTheStonesGlow) {
  ASSERT_NO_FATAL_FAILURE(Play(ToTheMoor));
  ASSERT_NO_FATAL_FAILURE(Play(OverTheMoor));
  EXPECT_EQ(PropNamed("Courage")->Amount, 4);
  EXPECT_EQ(PropNamed("Wren")->Amount, 1);
  ASSERT_NO_FATAL_FAILURE(End("StoneCircle", "StoneShadow"));
  EXPECT_EQ(achieved, (std::vector<std::string>{"SetOut", "Companion"}));
}

TEST_F(DemoWalkthrough, WithADebtTheStonesStayDark) {
  ASSERT_NO_FATAL_FAILURE(Play(ToTheMoor));
  ASSERT_NO_FATAL_FAILURE(Play(BorrowFromTheMiller));
  ASSERT_NO_FATAL_FAILURE(Play(OverTheMoor));
  EXPECT_EQ(PropNamed("MillDebt")->Amount, 1);
  ASSERT_NO_FATAL_FAILURE(End("StoneShadow", "StoneCircle"));
}

// A debt paid back before the climb turns the way back to the bright ending; the loan is gone.
TEST_F(DemoWalkthrough, ADebtPaidBackLeadsToTheBrightEnding) {
  ASSERT_NO_FATAL_FAILURE(Play(ToTheMoor));
  ASSERT_NO_FATAL_FAILURE(Play(BorrowFromTheMiller));
  ASSERT_NO_FATAL_FAILURE(Play({{actSite, "RepayMiller", "aa", "Millbrook"}}));
  EXPECT_EQ(PropNamed("MillDebt")->Amount, 0);
  EXPECT_TRUE(SiteNamed("MillerLoan")->Disabled);
  ASSERT_NO_FATAL_FAILURE(Play(OverTheMoor));
  ASSERT_NO_FATAL_FAILURE(End("StoneCircle", "StoneShadow"));
}

}  // namespace
}  // namespace game_testing
