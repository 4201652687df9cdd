// The inventory on the recording device: the layout its waste rule chooses for groups of every
// size, the panel, header and prop cells it builds from the current amounts, which props it
// shows, what closing records, and the debug chooser of every prop.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/EngineGuiControls.h"
#include "engine/EnginePlayers.h"
#include "engine/EngineScript.h"
#include "engine/media/EngineEffects.h"
#include "engine/platform/Application.h"
#include "game/GameProp.h"
#include "game/GameScenario.h"
#include "game/GameState.h"
#include "game/gui/GameGuiControlProp.h"
#include "game/gui/GameGuiControls.h"
#include "game/gui/GameGuiDialogAchievements.h"
#include "game/gui/GameGuiDialogInventory.h"
#include "host/HostSystem.h"
#include "tests/game/GameFixture.h"
#include "tests/support/GuiFixture.h"
#include "tools/ScenarioWriter.h"

using namespace testing_support;
using game_testing::Named;

namespace {

// The waste rule over groups of one kind and of every kind, from nothing to far more than six
// rows hold: up to six props a single kind stacks in two columns (header beside the first prop,
// the rest below it), which leaves no cell it counts; seven props in one kind fit one row of
// eight; fifteen make five full rows of four; a hundred need more than six rows of any width,
// so order 1 with 14 columns stands. With several kinds the middle three kinds are reordered
// when that fills the rows better.
TEST(InventoryLayout, TheWasteRuleChoosesTheOrderAndColumns) {
  const struct {
    const char* Name;
    TInventoryCounts Counts;
    int32_t Order, Columns, Rows, UsedColumns, Waste;
  } cases[] = {
      {"nothing", {0, 0, 0, 0, 0}, 1, 2, 0, 0, 0},
      {"one kind, 1", {1, 0, 0, 0, 0}, 1, 2, 1, 2, 0},
      {"one kind, 6", {6, 0, 0, 0, 0}, 1, 2, 6, 2, 0},
      {"one kind, 7", {7, 0, 0, 0, 0}, 1, 8, 1, 8, 0},
      {"items only, 7", {0, 0, 0, 0, 7}, 1, 8, 1, 8, 0},
      {"one kind, 14", {14, 0, 0, 0, 0}, 1, 8, 2, 8, 0},
      {"one kind, 15", {15, 0, 0, 0, 0}, 1, 4, 5, 4, 0},
      {"one kind, 100", {100, 0, 0, 0, 0}, 1, 14, 8, 14, 4},
      {"every kind, 5", {1, 1, 1, 1, 1}, 1, 2, 5, 2, 0},
      {"every kind, 6", {2, 1, 1, 1, 1}, 1, 2, 6, 2, 0},
      {"every kind, 7", {3, 1, 1, 1, 1}, 1, 4, 3, 4, 0},
      {"every kind, 14", {2, 2, 2, 2, 6}, 1, 10, 2, 10, 1},
      {"every kind, 15", {3, 3, 3, 3, 3}, 1, 4, 5, 4, 0},
      {"every kind, 100", {20, 20, 20, 20, 20}, 1, 14, 10, 14, 30},
      {"companions before skills", {1, 1, 1, 3, 5}, 3, 8, 2, 8, 0},
      {"companions first", {1, 1, 1, 5, 3}, 5, 8, 2, 8, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const TInventoryLayout chosen = ChooseInventoryLayout(c.Counts);
    EXPECT_EQ(chosen.Order, c.Order);
    EXPECT_EQ(chosen.Columns, c.Columns);
    EXPECT_EQ(chosen.Rows, c.Rows);
    EXPECT_EQ(chosen.UsedColumns, c.UsedColumns);
    EXPECT_EQ(chosen.Waste, c.Waste);
  }
}

// A group as wide as the grid or wider starts a row of its own with its header alone in column
// 1, continues in column 2 of the following rows, and the next group starts on a new row; a
// group that does not fit the rest of a row starts the next one.
TEST(InventoryLayout, AWideGroupKeepsColumnOneForItsHeader) {
  std::vector<TInventoryCell> cells;
  const TInventoryLayout layout = PlaceInventoryGroups({1, 5, 0, 2, 0}, 1, 4, &cells);
  const std::vector<TInventoryCell> expected = {
      {pkProperty, 0, 1, 1},  {pkProperty, 1, 2, 1},                           // row 1
      {pkTalent, 0, 1, 2},    {pkTalent, 1, 2, 2},    {pkTalent, 2, 3, 2},     // row 2
      {pkTalent, 3, 4, 2},    {pkTalent, 4, 2, 3},    {pkTalent, 5, 3, 3},     // rows 2, 3
      {pkCompanion, 0, 1, 4}, {pkCompanion, 1, 2, 4}, {pkCompanion, 2, 3, 4},  // row 4
  };
  EXPECT_EQ(cells, expected);
  // Row 1 leaves 2, the talents' last row 1, row 4 one cell.
  EXPECT_EQ(layout.Rows, 4);
  EXPECT_EQ(layout.UsedColumns, 4);
  EXPECT_EQ(layout.Waste, 4);
}

void ExpectColour(const TColor& colour, int32_t red, int32_t green, int32_t blue) {
  EXPECT_NEAR(colour.R, red / 255.0f, 1e-6f);
  EXPECT_NEAR(colour.G, green / 255.0f, 1e-6f);
  EXPECT_NEAR(colour.B, blue / 255.0f, 1e-6f);
}

struct TExpectedControl {
  const char* Kind;
  const char* Name;
  TGuiRect Rect;  // on the screen
  int32_t LayerOffset;
  const char* Texture;
  int32_t Segment;
  const char* Caption;  // the key, or the literal caption
};

std::string KindOf(TGuiControl* c) {
  if (dynamic_cast<TGuiControlCanvas*>(c)) return "canvas";
  if (dynamic_cast<TGuiControlPlate*>(c)) return "plate";
  if (dynamic_cast<TGuiControlBorder*>(c)) return "border";
  if (dynamic_cast<TGuiControlPicture*>(c)) return "picture";
  if (dynamic_cast<TGuiControlLabel*>(c)) return "label";
  if (dynamic_cast<TGuiControlPropInventory*>(c)) return "prop";
  if (dynamic_cast<TGuiControlButtonCustom*>(c)) return "custom";
  if (dynamic_cast<TGuiControlRecommendedArrow*>(c)) return "arrow";
  if (dynamic_cast<TGuiControlButton*>(c)) return "button";
  return "other";
}

std::vector<TGuiControl*> Controls(TGuiForm* form) {
  std::vector<TGuiControl*> controls;
  for (TItem* item = form->Controls->GetFirst(); item; item = item->GetNext())
    controls.push_back(static_cast<TGuiControl*>(item));
  return controls;
}

void ExpectControls(TGuiDialog* dialog, const std::vector<TExpectedControl>& expected) {
  const std::vector<TGuiControl*> controls = Controls(dialog);
  ASSERT_EQ(controls.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    TGuiControl* c = controls[i];
    const TExpectedControl& e = expected[i];
    EXPECT_EQ(KindOf(c), e.Kind);
    EXPECT_EQ(c->Name, e.Name);
    const TGuiRect rect = {c->X + c->Origin.X, c->Y + c->Origin.Y, c->Width, c->Height};
    EXPECT_EQ(rect, e.Rect) << rect.X << " " << rect.Y << " " << rect.Width << " " << rect.Height;
    EXPECT_EQ(c->Layer - dialog->Layer, e.LayerOffset);
    EXPECT_EQ(c->TextureName, e.Texture);
    EXPECT_EQ(c->Segment, e.Segment);
    EXPECT_EQ(c->CaptionKey.empty() ? c->Caption : c->CaptionKey, e.Caption);
  }
}

// Props of every kind, in an order that is not the kinds' order, at amounts that test what is
// shown: a property at 0 and one below 0 are shown, a talent and an item at 0 are not, a
// negative skill is, tasks and hidden variables never are.
TScenarioWorld InventoryWorld() {
  TScenarioWorld w;
  w.Pools.Pictures = {"P2Things"};
  w.Pools.Captions = {"CapGold", "CapSong", "CapRope", "CapFame", "CapDebt", "CapFish", "CapDog"};
  w.Props = {
      {.Name = "Gold",
       .Picture = "P2Things",
       .PictureSegment = 3,
       .Caption = "CapGold",
       .InitialAmount = 1200},
      {.Name = "Luck", .Kind = worldTalent},
      {.Name = "Rope",
       .Kind = worldItem,
       .HidesSingleAmount = true,
       .Caption = "CapRope",
       .InitialAmount = 1},
      {.Name = "Fame", .Caption = "CapFame"},
      {.Name = "Song", .Kind = worldTalent, .Caption = "CapSong", .InitialAmount = 2},
      {.Name = "Quest", .Kind = worldTask, .InitialAmount = 1},
      {.Name = "Fish", .Kind = worldSkill, .Caption = "CapFish", .InitialAmount = -1},
      {.Name = "Flag", .Kind = worldHiddenVariable, .InitialAmount = 1},
      {.Name = "Debt", .Caption = "CapDebt", .InitialAmount = -3},
      {.Name = "Dog", .Kind = worldCompanion, .Caption = "CapDog", .InitialAmount = 1},
      {.Name = "Oar", .Kind = worldItem},
  };
  TWorldRegion road;
  road.Name = "Road";
  w.Regions = {road};
  w.StartRegion = "Road";
  AssignScenarioIds(w);
  return w;
}

class InventoryDialog : public GuiTest {
 protected:
  TGuiDialogInventory* inventory = nullptr;

  void Start(const std::vector<std::string>& arguments = {}) {
    AddLanguage("english");
    AddTable("Languages/english", scriptScenario,
             {{"CapGold", "Gold"},
              {"CapSong", "Song"},
              {"CapRope", "Rope"},
              {"CapFame", "Fame"},
              {"CapDebt", "Debt"},
              {"CapFish", "Fish"},
              {"CapDog", "Dog"}});
    AddTable("Languages/english", scriptGame,
             {{"LabelInventory", "Inventory"}, {"HintAchievements", "Achievements"}});
    WriteLatinFont();
    WriteLatinFont("F2FontGame");
    WriteProgramFile("Ordinary/" + std::string(ScenarioFileName) + ".dat",
                     WriteScenario(InventoryWorld()));
    StartGui(arguments);
    InitializeEffects();
    for (TScript script : {scriptCommon, scriptGame, scriptScenario}) LoadScript(script, false);
    InitializeGame();
    LoadScenario();
    ASSERT_TRUE(IsScenarioLoaded());
    ResetScenario();
    InitializePlayers();
    SelectOrCreatePlayer("Tester");
    inventory = CreateGuiForm<TGuiDialogInventory>("Inventory", "Custom", "Custom", 0.3f, 0.3f);
    RegisterDialog(inventory);
    RegisterDialog(
        CreateGuiForm<TGuiDialogAchievements>("Achievements", "Custom", "Custom", 0.3f, 0.3f));
    if (IsDebug())
      RegisterDialog(
          CreateGuiForm<TGuiDialogShowAllProps>("ShowAllProps", "Default", "Custom", 0.0f, 0.0f));
    AddTestForm("Play");
    ShowForm("Play");
    Frame();
  }
  void TearDown() override {
    FinalizeGui();
    FinalizeEffects();
    GuiTest::TearDown();
  }

  static TProp* Prop(const std::string& name) { return Named<TProp>(GetProps(), name); }

  void Open() {
    ShowDialog("Inventory", "", "", 0, 0);
    for (int32_t i = 0; i < 40 && !inventory->AcceptsInput; ++i) Frame();
    ASSERT_TRUE(inventory->AcceptsInput);
  }
  void Click(TGuiDialog* dialog, const std::string& name) {
    TGuiControl* control = dialog->FindControl(name);
    ASSERT_NE(control, nullptr) << name;
    ClickOn(control);
  }
  void ClickOn(TGuiControl* control) {
    MoveTo({control->X + control->Origin.X, control->Y + control->Origin.Y});
    Frame();
    Press();
    Frame();
    Release();
    Frame();
  }
  void Key(host::TKey key) {
    Frame(0.016f, {key});
    Frame();
  }
  void UntilClosed(TGuiDialog* dialog) {
    for (int32_t i = 0; i < 40 && dialog->Shown; ++i) Frame();
    EXPECT_FALSE(dialog->Shown);
  }
  static size_t EventCount() { return GetCurrentGameState()->Events->Count; }
  static TEvent* LastEvent() {
    return static_cast<TEvent*>(GetCurrentGameState()->Events->GetLast());
  }
};

// The seven shown props (three properties, one each of the other kinds) take order 1 on four
// columns in three rows: the grid is 396 x 294, the panel 436 x 448 with its bottom-left corner
// 42 inside the screen's. Each cell sits on the 102-unit grid from the inner area's top left,
// 12 below the title; a header is the kind's segment of "G2Inventory" in its tint, a prop cell
// shows the amount it had at Open and describes the prop. Not recommended: close right of the
// centre, achievements left of it.
TEST_F(InventoryDialog, BuildsThePanelTitleGridAndButtonsFromTheAmounts) {
  Start();
  Open();
  const float x = -540, y = 184;
  auto cell = [](int32_t column, int32_t row) {
    return TGuiRect{-693.0f + 102.0f * static_cast<float>(column - 1),
                    67.0f + 102.0f * static_cast<float>(row - 1), 90, 90};
  };
  auto prop = [&](int32_t column, int32_t row) {
    TGuiRect r = cell(column, row);
    r.Width = r.Height = 88;  // a prop control's own size
    return r;
  };
  ExpectControls(
      inventory,
      {
          {"canvas", "", {x, y, 436, 448}, 0, "", 0, ""},
          {"plate", "", {x, y, 436, 448}, -1000, "G2Square09Filled", 0, ""},
          {"border", "", {x, y, 436, 448}, -980, "G2Square28Border", 0, ""},
          {"label", "", {x, -5, 396, 30}, 0, "", 0, "LabelInventory"},
          {"picture", "", cell(1, 1), 0, "G2Inventory", 0, ""},
          {"prop", "", prop(2, 1), 0, "", 0, ""},
          {"prop", "", prop(3, 1), 0, "", 0, ""},
          {"prop", "", prop(4, 1), 0, "", 0, ""},
          {"picture", "", cell(1, 2), 0, "G2Inventory", 1, ""},
          {"prop", "", prop(2, 2), 0, "", 0, ""},
          {"picture", "", cell(3, 2), 0, "G2Inventory", 2, ""},
          {"prop", "", prop(4, 2), 0, "", 0, ""},
          {"picture", "", cell(1, 3), 0, "G2Inventory", 3, ""},
          {"prop", "", prop(2, 3), 0, "", 0, ""},
          {"picture", "", cell(3, 3), 0, "G2Inventory", 4, ""},
          {"prop", "", prop(4, 3), 0, "", 0, ""},
          {"custom", "Close", {-500, 358, 60, 60}, 0, "G2Button60x60", 0, "\xEE\x80\x8B"},
          {"custom", "Achievements", {-580, 358, 60, 60}, 0, "G2Button60x60", 0, "\xEE\x80\x84"},
      });
  const std::vector<TGuiControl*> controls = Controls(inventory);
  ExpectColour(controls[1]->Color, 24, 32, 18);
  EXPECT_FLOAT_EQ(controls[1]->Alpha, 0.66f);
  EXPECT_EQ(controls[3]->Font, font30Game);
  for (size_t header : {4, 8, 10, 12, 14}) ExpectColour(controls[header]->Color, 208, 172, 128);

  // The props in the scenario's order within their kind, each with its amount and its hint.
  const struct {
    size_t Control;
    const char* Prop;
    int32_t Amount;
    const char* Hint;
  } cells[] = {{5, "Gold", 1200, "Gold: 1,200"}, {6, "Fame", 0, "Fame: 0"},
               {7, "Debt", -3, "Debt: -3"},      {9, "Song", 2, "Song: 2"},
               {11, "Fish", -1, "Fish: -1"},     {13, "Dog", 1, "Dog: 1"},
               {15, "Rope", 1, "Rope"}};
  for (const auto& c : cells) {
    SCOPED_TRACE(c.Prop);
    auto* control = static_cast<TGuiControlPropInventory*>(controls[c.Control]);
    ASSERT_NE(control->Entry, nullptr);
    EXPECT_EQ(control->Entry, &control->OwnEntry);
    EXPECT_EQ(control->OwnEntry.Prop, Prop(c.Prop));
    EXPECT_EQ(control->OwnEntry.Amount, c.Amount);
    std::string described;
    Prop(c.Prop)->Describe(described);
    EXPECT_EQ(control->Hint, described);
    EXPECT_EQ(described, c.Hint);
  }
  EXPECT_EQ(inventory->FindControl("Achievements")->HintKey, "HintAchievements");
  TGuiControl* close = inventory->FindControl("Close");
  EXPECT_EQ(inventory->Shortcuts[0], close);  // Escape
  EXPECT_EQ(inventory->Shortcuts[1], close);  // Enter or Space
  EXPECT_EQ(inventory->Shortcuts[5], close);  // I
  EXPECT_EQ(inventory->Recommended, nullptr);

  // The panel fades with the dialog.
  EXPECT_FLOAT_EQ(controls[0]->Alpha, 1.0f);
  Key(host::keyI);
  EXPECT_EQ(inventory->State, 2);
  Frame(0.15f);
  EXPECT_NEAR(controls[0]->Alpha, inventory->Alpha, 1e-6f);
  EXPECT_LT(controls[0]->Alpha, 1.0f);
  UntilClosed(inventory);

  // Each opening takes the amounts of that moment: the talent at 0 leaves, the one gained
  // comes, and the layout follows the new counts.
  Prop("Song")->Amount = 0;
  Prop("Luck")->Amount = 4;
  Prop("Oar")->Amount = 2;
  Prop("Quest")->Amount = 9;
  Prop("Flag")->Amount = 9;
  Open();
  std::vector<std::string> shown;
  for (TGuiControl* control : Controls(inventory))
    if (auto* p = dynamic_cast<TGuiControlPropInventory*>(control))
      shown.push_back(p->OwnEntry.Prop->Name);
  EXPECT_EQ(shown, (std::vector<std::string>{"Gold", "Fame", "Debt", "Luck", "Fish", "Dog", "Rope",
                                             "Oar"}));
}

// The additions to the panel's height: 25 for the arrow when the inventory is recommended (the
// close button then centred and recommended, with the arrow and without the achievements
// button), 20 with "-debug" for the stock button on the panel's bottom edge (the buttons 20
// higher).
struct TRoomCase {
  const char* Name;
  bool Debug;
  bool Recommended;
};

class InventoryRoom : public InventoryDialog, public testing::WithParamInterface<TRoomCase> {};

TEST_P(InventoryRoom, RecommendationAndDebugAddTheirRoomToThePanel) {
  const TRoomCase& c = GetParam();
  Start(c.Debug ? std::vector<std::string>{"-debug"} : std::vector<std::string>{});
  // Three properties at 0 still show: one group of three, which the rule stacks in two columns
  // and three rows.
  for (TItem* item = GetProps().GetFirst(); item; item = item->GetNext())
    static_cast<TProp*>(item)->Amount = 0;
  SetRecommendedTarget(c.Recommended ? 2 : 9);
  Open();
  const float height =
      3 * 90 + 2 * 12 + 154 + (c.Recommended ? 25.0f : 0.0f) + (c.Debug ? 20.0f : 0.0f);
  const float width = 2 * 90 + 12 + 40;
  const float y = 408 - height / 2;
  const float x = -758 + width / 2;
  TGuiControl* panel = Controls(inventory)[0];
  EXPECT_EQ((TGuiRect{panel->X, panel->Y, panel->Width, panel->Height}),
            (TGuiRect{x, y, width, height}));
  const float buttonY = 408 - 20 - (c.Debug ? 20.0f : 0.0f) - 30;
  TGuiControl* close = inventory->FindControl("Close");
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(close->X + close->Origin.X, c.Recommended ? x : x + 40);
  EXPECT_EQ(close->Y + close->Origin.Y, buttonY);
  EXPECT_EQ(inventory->Recommended, c.Recommended ? close : nullptr);
  EXPECT_EQ(inventory->RecommendedArrow, 0);
  int32_t arrows = 0;
  for (TGuiControl* control : Controls(inventory))
    if (dynamic_cast<TGuiControlRecommendedArrow*>(control)) {
      ++arrows;
      EXPECT_EQ(control->Layer - inventory->Layer, 1000);
    }
  EXPECT_EQ(arrows, c.Recommended ? 1 : 0);
  TGuiControl* achievements = inventory->FindControl("Achievements");
  if (c.Recommended) {
    EXPECT_EQ(achievements, nullptr);
  } else {
    ASSERT_NE(achievements, nullptr);
    EXPECT_EQ(achievements->X + achievements->Origin.X, x - 40);
    EXPECT_EQ(achievements->Y + achievements->Origin.Y, buttonY);
  }
  TGuiControl* items = inventory->FindControl("ShowItems");
  if (!c.Debug) {
    EXPECT_EQ(items, nullptr);
  } else {
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(KindOf(items), "button");
    EXPECT_EQ((TGuiRect{items->X + items->Origin.X, items->Y + items->Origin.Y, items->Width,
                        items->Height}),
              (TGuiRect{x, 408 - 15, 140, 30}));
    EXPECT_EQ(items->Caption, "SHOW ITEMS");
    EXPECT_EQ(items->Hint, "Show all available items");
    EXPECT_EQ(items->HintName, "Default");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InventoryRoom,
    testing::Values(TRoomCase{"Plain", false, false}, TRoomCase{"Recommended", false, true},
                    TRoomCase{"Debug", true, false}, TRoomCase{"Both", true, true}),
    [](const testing::TestParamInfo<TRoomCase>& info) { return std::string(info.param.Name); });

TEST_F(InventoryDialog, WithNothingToShowOnlyTheTitleAndButtonsRemain) {
  Start();
  // A scenario without properties: the other kinds at 0 are not shown.
  for (TItem* item = GetProps().GetFirst(); item; item = item->GetNext()) {
    auto* p = static_cast<TProp*>(item);
    p->Amount = 0;
    if (p->Kind == pkProperty) p->Kind = pkTask;
  }
  Open();
  std::vector<std::string> kinds;
  for (TGuiControl* control : Controls(inventory)) kinds.push_back(KindOf(control));
  EXPECT_EQ(kinds,
            (std::vector<std::string>{"canvas", "plate", "border", "label", "custom", "custom"}));
  TGuiControl* panel = Controls(inventory)[0];
  EXPECT_EQ((TGuiRect{panel->X, panel->Y, panel->Width, panel->Height}),
            (TGuiRect{-758 + 86, 408 - 77, 172, 154}));
}

// Closing while the inventory is recommended moves the recommendation on to 19 and records it
// once, so the profile's replay leaves it there; closing otherwise records nothing. The
// achievements button opens the list and closes the inventory.
TEST_F(InventoryDialog, ClosingRecordsTheRecommendationOnlyWhenItPointedHere) {
  Start();
  SetRecommendedTarget(9);
  const size_t before = EventCount();
  Open();
  Click(inventory, "Close");
  UntilClosed(inventory);
  EXPECT_EQ(EventCount(), before);
  EXPECT_EQ(GetRecommendedTarget(), 9);

  SetRecommendedTarget(2);
  Open();
  // The click and Escape in the same opening: one answer.
  Click(inventory, "Close");
  Key(host::keyEscape);
  UntilClosed(inventory);
  EXPECT_EQ(GetRecommendedTarget(), 19);
  ASSERT_EQ(EventCount(), before + 1);
  EXPECT_EQ(LastEvent()->Data.Kind, ekRecommendation);
  EXPECT_EQ(LastEvent()->Data.Value, 19);

  // The replay of the log gives the same recommendation.
  GetCurrentGameState()->Restart();
  EXPECT_EQ(GetRecommendedTarget(), 19);

  Open();
  Click(inventory, "Achievements");
  EXPECT_TRUE(FindGuiDialog("Achievements")->Shown);
  EXPECT_EQ(inventory->State, 2);  // fading out
  UntilClosed(inventory);
  EXPECT_EQ(EventCount(), before + 1);
}

// What an item button of the chooser shows.
struct Shown {
  std::string Prop, Texture;
  int32_t Segment;
  std::string HintKey, Hint;
  friend bool operator==(const Shown&, const Shown&) = default;
};

// With "-debug" the stock button opens the chooser over the inventory, which stays open; the
// chooser lists every prop but the hidden variables, in the scenario's order, each with its
// picture (or none) and its caption's key as hint (or no hint).
TEST_F(InventoryDialog, TheDebugChooserListsEveryPropButTheHiddenOnes) {
  Start({"-debug"});
  Open();
  Click(inventory, "ShowItems");
  auto* chooser = static_cast<TGuiDialogShowAllProps*>(FindGuiDialog("ShowAllProps"));
  ASSERT_TRUE(chooser->Shown);
  EXPECT_TRUE(inventory->Shown);
  EXPECT_EQ(inventory->State, 1);
  EXPECT_EQ(chooser->ItemWidth, 90.0f);
  EXPECT_EQ(chooser->ItemHeight, 90.0f);

  std::vector<std::string> listed;
  for (TItem* item = chooser->Items->GetFirst(); item; item = item->GetNext()) {
    auto* entry = static_cast<TGuiDialogChoose::TCustomItem*>(item);
    EXPECT_EQ(entry->Value, 0);
    listed.push_back(static_cast<TProp*>(entry->Data)->Name);
  }
  EXPECT_EQ(listed, (std::vector<std::string>{"Gold", "Luck", "Rope", "Fame", "Song", "Quest",
                                              "Fish", "Debt", "Dog", "Oar"}));

  std::vector<Shown> buttons;
  for (TGuiControl* control : Controls(chooser))
    if (control->Group == "Item" && control->Visible && control->Data != nullptr)
      buttons.push_back({static_cast<TProp*>(control->Data)->Name, control->TextureName,
                         control->Segment, control->HintKey, control->Hint});
  ASSERT_EQ(buttons.size(), 10u);
  EXPECT_EQ(buttons[0], (Shown{"Gold", "P2Things", 3, "CapGold", "Gold"}));
  EXPECT_EQ(buttons[1], (Shown{"Luck", "", 0, "", ""}));
  EXPECT_EQ(buttons[2], (Shown{"Rope", "", 0, "CapRope", "Rope"}));
  EXPECT_EQ(buttons[4], (Shown{"Song", "", 0, "CapSong", "Song"}));

  // Choosing an item only closes the chooser: the inventory opened it without callbacks.
  ClickOn(chooser->FirstItem);
  UntilClosed(chooser);
  EXPECT_TRUE(inventory->Shown);
}

// The headers' picture is in the demo folder with a segment for each shown kind, and the
// sound of the opening beside it.
TEST(InventoryArt, TheHeadersAndTheOpeningSoundAreInTheDemoFolder) {
  const std::string ordinary = std::string(QM_DEMO_FOLDER) + "Ordinary/";
  EXPECT_TRUE(std::filesystem::exists(ordinary + "G2Inventory.tpx"));
  std::string segments;
  ASSERT_TRUE(host::ReadWholeFile(ordinary + "G2Inventory.tsg", segments));
  EXPECT_EQ(segments.substr(0, segments.find_first_of("\r\n")), "SEGMENTS 5");
  EXPECT_TRUE(std::filesystem::exists(ordinary + "G8SceneDialogOpen.spx") ||
              std::filesystem::exists(ordinary + "G8SceneDialogOpen.wav"));
}

}  // namespace
