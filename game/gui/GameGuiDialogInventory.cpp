/*
 * Packs the props the player owns into a grid and builds the inventory dialog around it.
 * ChooseInventoryLayout runs PlaceInventoryGroups without a cell list for each order and column
 * count, and Open runs the winner once more with a list to get the cells. A cell carries just a
 * kind and an index, so Open looks its prop up in the lists of InventoryProps, which must follow
 * the same counts. Click goes by the name of the current control, so the names given in Open and
 * tested there belong together. The second dialog hands props to a chooser and describes each of
 * its controls.
 */
#include "game/gui/GameGuiDialogInventory.h"

#include <algorithm>
#include <string>

#include "engine/EngineGuiControls.h"
#include "engine/media/EngineAudio.h"
#include "engine/platform/Application.h"
#include "game/GamePool.h"
#include "game/GameProp.h"
#include "game/GameScenario.h"
#include "game/GameState.h"
#include "game/gui/GameGuiControlProp.h"
#include "game/gui/GameGuiControls.h"
#include "game/gui/GameGuiDialogAchievement.h"

const std::array<std::array<int32_t, InventoryKindCount>, InventoryOrderCount> InventoryOrders = {{
    {pkProperty, pkTalent, pkSkill, pkCompanion, pkItem},
    {pkProperty, pkSkill, pkTalent, pkCompanion, pkItem},
    {pkProperty, pkTalent, pkCompanion, pkSkill, pkItem},
    {pkProperty, pkSkill, pkCompanion, pkTalent, pkItem},
    {pkProperty, pkCompanion, pkTalent, pkSkill, pkItem},
    {pkProperty, pkCompanion, pkSkill, pkTalent, pkItem},
}};

namespace {

constexpr int32_t EffectsChannel = 0;
constexpr float Cell = 90.0f;
constexpr float CellStep = 102.0f;  // a cell and its gap
constexpr float Inset = 20.0f;
constexpr float TitleHeight = 30.0f;
constexpr float ButtonSize = 60.0f;
constexpr float DebugRoom = 20.0f;
constexpr float ArrowRoom = 25.0f;
// The recommendation code that points at the inventory, and the one its closing leaves.
constexpr int32_t RecommendInventory = 2;
constexpr int32_t RecommendAfterInventory = 19;
constexpr const char* CloseGlyph = "\xEE\x80\x8B";         // U+E00B
constexpr const char* AchievementsGlyph = "\xEE\x80\x84";  // U+E004

// The bound on the kind comes first: it also keeps the kind a valid index into the lists of
// InventoryProps. A property shows even at amount 0, and a negative amount counts as owned.
bool IsShown(const TProp& prop) {
  return prop.Kind < InventoryKindCount && (prop.Amount != 0 || prop.Kind == pkProperty);
}

// The length of n cells in a line.
float GridLength(int32_t n) {
  // There is one gap fewer than cells: 3 cells take 3 * 90 + 2 * 12 = 294.
  return n > 0 ? Cell * static_cast<float>(n) + (CellStep - Cell) * static_cast<float>(n - 1)
               : 0.0f;
}

}  // namespace

// A group is a header cell followed by its n props. A group with n < columns stays whole on one
// row, sharing it if there is room; a larger one wraps over rows of its own. Counts {2, 1, 0, 0,
// 3} in order 1 over 4 columns: the properties fill columns 1 to 3, the talent needs two cells and
// begins row 2, the items begin row 3 and fill it. That is 3 rows with 1 + 2 + 0 = 3 empty cells.
TInventoryLayout PlaceInventoryGroups(const TInventoryCounts& counts, int32_t order,
                                      int32_t columns, std::vector<TInventoryCell>* cells) {
  TInventoryLayout layout;
  layout.Order = order;
  layout.Columns = columns;
  const int32_t c = columns;
  int32_t p = 1;    // the next free column; 1 on a row not begun yet
  int32_t row = 0;  // the rows begun
  int32_t partialRows = 0;
  auto put = [cells](int32_t kind, int32_t index, int32_t column, int32_t r) {
    if (cells != nullptr) cells->push_back({kind, index, column, r});
  };
  // The cells from p to the last column stay empty when the row is left.
  auto leaveRow = [&] {
    if (p <= 1) return;
    // After a full row p is c + 1, so nothing is empty and the row is not counted as partial.
    const int32_t empty = c - p + 1;
    if (empty > 0) {
      layout.Waste += empty;
      ++partialRows;
    }
  };
  // The order counts from 1 and must lie in 1..6, as it indexes the table unchecked.
  for (const int32_t kind : InventoryOrders[static_cast<size_t>(order - 1)]) {
    const int32_t n = counts[static_cast<size_t>(kind)];
    if (n <= 0) continue;
    if (n < c) {
      // The group would end at column p + n. With 5 columns and p = 3, two props end at column 5
      // and fit, while three would need column 6. On a fresh row it fits without a test, because n
      // < c.
      if (p > 1 && p + n > c) {
        leaveRow();
        p = 1;
      }
      if (p == 1) ++row;
      // The loop runs to n inclusive: index 0 is the header, 1..n are the props.
      for (int32_t i = 0; i <= n; ++i) put(kind, i, p + i, row);
      p += n + 1;
      layout.UsedColumns = std::max(layout.UsedColumns, p - 1);
    } else {
      // The cells left on the shared row are counted before p is reset, or they would be lost from
      // the waste.
      leaveRow();
      p = 1;
      ++row;
      put(kind, 0, 1, row);
      // Props start at column 2, so the cells under the header stay free and are not counted as
      // waste. With 4 columns and 7 props the rows hold 3, 3 and 1: row grows by 6 / 3 = 2, and
      // the last row adds 2 empty cells. At least 2 columns are needed, or this would divide by
      // zero.
      const int32_t perRow = c - 1;
      for (int32_t i = 0; i < n; ++i) put(kind, i + 1, 2 + i % perRow, row + i / perRow);
      row += (n - 1) / perRow;
      const int32_t last = n % perRow;
      if (last > 0) {
        layout.Waste += perRow - last;
        ++partialRows;
      }
      layout.UsedColumns = c;
      // The next group begins a row of its own; p stays 1.
    }
  }
  // The last row has no following group to close it. Each partial row was measured against all c
  // columns, so the correction below takes off the unused ones: with 14 columns, 5 used at most
  // and a row of 3, the 11 counted become 2.
  leaveRow();
  layout.Rows = row;
  // Columns beyond the widest one used are not part of the panel.
  layout.Waste -= partialRows * (c - layout.UsedColumns);
  return layout;
}

TInventoryLayout ChooseInventoryLayout(const TInventoryCounts& counts) {
  bool found = false;
  TInventoryLayout best;
  for (int32_t order = 1; order <= InventoryOrderCount; ++order)
    for (int32_t columns = InventoryFewestColumns; columns <= InventoryMostColumns; ++columns) {
      const TInventoryLayout layout = PlaceInventoryGroups(counts, order, columns);
      if (layout.Rows > InventoryMostRows) continue;
      // The strict comparison keeps the earlier of equals: the lower order, then the fewer
      // columns. With nothing to show, the first try wins with 0 rows.
      if (!found || layout.Waste < best.Waste) best = layout;
      found = true;
    }
  // This fallback may have more than six rows.
  return found ? best : PlaceInventoryGroups(counts, 1, InventoryMostColumns);
}

std::array<std::vector<TProp*>, InventoryKindCount> InventoryProps() {
  std::array<std::vector<TProp*>, InventoryKindCount> props;
  for (TItem* item = GetProps().GetFirst(); item != nullptr; item = item->GetNext()) {
    auto* prop = static_cast<TProp*>(item);
    if (IsShown(*prop)) props[static_cast<size_t>(prop->Kind)].push_back(prop);
  }
  return props;
}

// ---------------------------------------------------------------------------------------------

void TGuiDialogInventory::Open() {
  Panel = nullptr;
  const auto props = InventoryProps();
  // The scenario's own count decides which kinds have a group.
  int32_t byKind[KindCount] = {};
  // The function fills an entry for each of the KindCount kinds; the loop below keeps the first
  // five.
  CountPropsByKind(byKind);
  TInventoryCounts counts = {};
  for (int32_t kind = 0; kind < InventoryKindCount; ++kind) counts[kind] = byKind[kind];
  const TInventoryLayout chosen = ChooseInventoryLayout(counts);
  std::vector<TInventoryCell> cells;
  const TInventoryLayout layout =
      PlaceInventoryGroups(counts, chosen.Order, chosen.Columns, &cells);

  const bool debug = IsDebug();
  const bool recommended = GetRecommendedTarget() == RecommendInventory;
  const float gridWidth = GridLength(layout.UsedColumns);
  const float gridHeight = GridLength(layout.Rows);
  // The minimum matters for an empty grid, whose width is 0: the two buttons at x - 40 and x + 40
  // span 140, and the panel is then 172 wide.
  const float width = std::max(gridWidth, 132.0f) + 2.0f * Inset;
  // Around the grid stand inset 20, title 30 and gap 12 above, gap 12, button 60 and inset 20
  // below: 154 together.
  float height = gridHeight + 154.0f;
  if (recommended) height += ArrowRoom;
  if (debug) height += DebugRoom;
  // The bottom-left corner stands 42 units inside the screen's.
  const float x = -758.0f + width / 2.0f;
  // The bottom edge stays at 408, so a taller panel grows upwards.
  const float y = 408.0f - height / 2.0f;

  Pen = {x, y, width, height};
  Panel = Add<TGuiControlCanvas>(0);
  AddControl2(-1000, CreateControlOf<TGuiControlPlate>, {10, 0x182012}, {11, 0.66f});
  AddControl1(-980, CreateControlOf<TGuiControlBorder>, {13, "G2Square28Border"});
  const float innerLeft = x - width / 2.0f + Inset;
  const float innerTop = y - height / 2.0f + Inset;
  const float innerBottom = y + height / 2.0f - Inset;

  Pen = {x, innerTop + TitleHeight / 2.0f, width - 2.0f * Inset, TitleHeight};
  AddControl2(0, CreateControlOf<TGuiControlLabel>, {23, "LabelInventory"},
              {20, static_cast<int32_t>(font30Game)});

  const float gridTop = innerTop + TitleHeight + (CellStep - Cell);
  for (const TInventoryCell& cell : cells) {
    // Columns and rows count from 1: column 3 has its centre at 45 + 2 * 102 = 249 from the inner
    // left edge.
    Pen = {innerLeft + Cell / 2.0f + CellStep * static_cast<float>(cell.Column - 1),
           gridTop + Cell / 2.0f + CellStep * static_cast<float>(cell.Row - 1), Cell, Cell};
    if (cell.Index == 0) {
      AddControl3(0, CreateControlOf<TGuiControlPicture>, {13, "G2Inventory"}, {16, cell.Kind},
                  {10, 0xD0AC80});
      continue;
    }
    const auto& ofKind = props[static_cast<size_t>(cell.Kind)];
    // The scenario's count and the list agree; a cell beyond the list stays empty.
    if (static_cast<size_t>(cell.Index) > ofKind.size()) continue;
    TProp* prop = ofKind[static_cast<size_t>(cell.Index - 1)];
    std::string hint;
    prop->Describe(hint);
    auto* control = static_cast<TGuiControlPropInventory*>(
        AddControl1(0, CreateControlOf<TGuiControlPropInventory>, {24, hint}));
    control->SetProp(prop);
  }

  const float buttonY = innerBottom - (debug ? DebugRoom : 0.0f) - ButtonSize / 2.0f;
  // While recommended, the close button stands alone in the middle, as the achievements button is
  // not made.
  Pen = {recommended ? x : x + 40.0f, buttonY, ButtonSize, ButtonSize};
  TGuiControl* close =
      AddControl2(0, CreateControlOf<TGuiControlButtonCustom>, {0, "Close"}, {22, CloseGlyph});
  Shortcuts[0] = close;  // Escape
  Shortcuts[1] = close;  // Enter or Space
  Shortcuts[5] = close;  // I, the key that opened it
  if (recommended) {
    SetRecommended(close, 0);
    Add<TGuiControlRecommendedArrow>(1000);
  } else {
    Pen = {x - 40.0f, buttonY, ButtonSize, ButtonSize};
    AddControl3(0, CreateControlOf<TGuiControlButtonCustom>, {0, "Achievements"},
                {22, AchievementsGlyph}, {25, "HintAchievements"});
  }

  if (debug) {
    Pen = {x, y + height / 2.0f - 15.0f, 140.0f, 30.0f};
    AddControlWith(
        0, CreateControlOf<TGuiControlButton>,
        {{0, "ShowItems"}, {22, "SHOW ITEMS"}, {24, "Show all available items"}, {27, "Default"}});
  }

  PlaySound(this, "G8SceneDialogOpen", false, EffectsChannel);
}

void TGuiDialogInventory::Render() {
  // This dialog has no screen cover, so only the panel is handed on.
  FadeFramedPanel(*this, nullptr, Panel);
}

void TGuiDialogInventory::Click() {
  if (IsDialogClosing(*this) || Current == nullptr) return;
  // A copy, so the name stays valid whatever the calls below do to the control.
  const std::string name = Current->Name;
  if (name == "Close") {
    // The target moves on only while it still points here; closing leaves another recommendation
    // alone.
    if (GetRecommendedTarget() == RecommendInventory) {
      SetRecommendedTarget(RecommendAfterInventory);
      // Recorded so that the profile's replay leaves the arrow where closing left it.
      if (TCustomPlayerState* state = GetCurrentGameState())
        state->AddEvent(TEvent::Create(ekRecommendation, RecommendAfterInventory));
    }
    CloseDialog(this);
  } else if (name == "Achievements") {
    ShowDialog("Achievements", "", "", 0, 0);
    CloseDialog(this);
  } else if (name == "ShowItems" && IsDebug()) {
    // The inventory is not closed here, unlike in the branch above.
    ShowDialog("ShowAllProps", "", "", 0, 0);
  }
}

// ---------------------------------------------------------------------------------------------

void TGuiDialogShowAllProps::FillItems() {
  // The amount is not asked, so props the player does not own are listed as well.
  for (TItem* item = GetProps().GetFirst(); item != nullptr; item = item->GetNext()) {
    auto* prop = static_cast<TProp*>(item);
    if (prop->Kind != pkHiddenVariable) AddItem(0, prop);
  }
  ItemWidth = 90.0f;
  ItemHeight = 90.0f;
}

// Each branch writes picture, segment and hint, so a control that showed another prop before keeps
// nothing of it.
void TGuiDialogShowAllProps::DescribeItem() {
  if (Current == nullptr) return;
  const auto* prop = static_cast<const TProp*>(Current->Data);
  if (prop != nullptr && prop->Picture != nullptr) {
    Current->SetProperty(13, prop->Picture->Name);
    Current->SetProperty(16, prop->PictureSegment);
  } else {
    Current->SetProperty(13, "");
    Current->SetProperty(16, 0);
  }
  if (prop != nullptr && prop->Caption != nullptr)
    Current->SetHintKey(prop->Caption->Name);
  else
    Current->SetHint("");
}
