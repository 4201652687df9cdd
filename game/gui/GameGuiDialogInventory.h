#pragma once
// The inventory: what the player owns, in a grid grouped by kind in the bottom-left corner,
// laid out so that as few cells as possible stay empty; and, with "-debug", a chooser that
// shows every prop of the scenario.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/EngineGuiDialogs.h"

class TGuiControlCanvas;
class TProp;

// The kinds the inventory shows, by ordinal: property, talent, skill, companion and item.
inline constexpr int32_t InventoryKindCount = 5;
inline constexpr int32_t InventoryOrderCount = 6;
inline constexpr int32_t InventoryFewestColumns = 2;
inline constexpr int32_t InventoryMostColumns = 14;
inline constexpr int32_t InventoryMostRows = 6;

// Shown props per kind (property .. item).
using TInventoryCounts = std::array<int32_t, InventoryKindCount>;

// The group orders tried, 1..6: property first and item last, the three between in every order.
extern const std::array<std::array<int32_t, InventoryKindCount>, InventoryOrderCount>
    InventoryOrders;

// One cell of the grid: a kind's header (Index 0) or its Index-th prop; column and row from 1.
struct TInventoryCell {
  int32_t Kind = 0;
  int32_t Index = 0;
  int32_t Column = 0;
  int32_t Row = 0;
  friend bool operator==(const TInventoryCell&, const TInventoryCell&) = default;
};

// One run of the placement: its order and columns, the rows used, the widest column used and
// the cells it counts as empty.
struct TInventoryLayout {
  int32_t Order = 1;
  int32_t Columns = InventoryMostColumns;
  int32_t Rows = 0;
  int32_t UsedColumns = 0;
  int32_t Waste = 0;
};

// Places the groups in that order (1..6) over that many columns; cells, when given, receive
// every header and prop cell in placement order.
TInventoryLayout PlaceInventoryGroups(const TInventoryCounts& counts, int32_t order,
                                      int32_t columns,
                                      std::vector<TInventoryCell>* cells = nullptr);
// The layout of least waste within six rows, the first of equals in the order of trying; order
// 1 with 14 columns when none fits.
TInventoryLayout ChooseInventoryLayout(const TInventoryCounts& counts);
// The props the inventory shows, per kind in the scenario's order: every property, and the
// props of the other shown kinds whose amount is not 0.
std::array<std::vector<TProp*>, InventoryKindCount> InventoryProps();

class TGuiDialogInventory : public TGuiDialog {
 public:
  TGuiControlCanvas* Panel = nullptr;

  using TGuiDialog::TGuiDialog;
  void Open() override;
  void Render() override;
  void Click() override;
};

// Every prop of the scenario but the hidden variables, as a paged chooser of pictures.
class TGuiDialogShowAllProps : public TGuiDialogChoose {
 public:
  using TGuiDialogChoose::TGuiDialogChoose;
  void FillItems() override;
  void DescribeItem() override;
};
