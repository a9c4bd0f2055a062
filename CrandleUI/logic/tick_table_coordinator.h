#ifndef TARVIK_CRANDLEUI_LOGIC_TICK_TABLE_COORDINATOR_H_
#define TARVIK_CRANDLEUI_LOGIC_TICK_TABLE_COORDINATOR_H_

// The tick table's coordinator: the data source and delegate of one table surface, which
// keeps the table's rows, cells and selection in step with the caller's inputs and turns keys
// and double clicks into the caller's actions.
//
// Updates take the cheapest path that is still right: with a fixed row height, or when every
// position keeps its kind and height, the table is told of a new row count (only when it
// differs) and the cells on screen are refilled; any other change of the rows reloads the
// table. The selection follows `chosen` both ways; changes the coordinator makes itself are
// never written back into `chosen`. The coordinator and its table point at each other weakly:
// once the table is gone, every entry point does nothing. Every entry point runs on the thread
// that made the coordinator (see ThreadAffinity).

#include <algorithm>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "CrandleUI/logic/thread_affinity.h"
#include "CrandleUI/logic/tick_table.h"
#include "CrandleUI/logic/tick_table_surface.h"

namespace crandle::ui {

template <typename ID, typename Content>
class TickTableCoordinator
    : public std::enable_shared_from_this<TickTableCoordinator<ID, Content>> {
 public:
  using Inputs = TickTable<ID, Content>;
  using Row = TickRow<ID>;
  using Surface = TickTableSurface<ID, Content>;
  using Cell = TickTableCell<ID, Content>;

  // The coordinator for a table made from `inputs`: one that answers each row's height when
  // the inputs have no row height, a plain one otherwise. Chosen once, when the table is made.
  static std::shared_ptr<TickTableCoordinator> make(const Inputs& inputs);

  TickTableCoordinator() = default;
  TickTableCoordinator(const TickTableCoordinator&) = delete;
  TickTableCoordinator& operator=(const TickTableCoordinator&) = delete;
  virtual ~TickTableCoordinator() = default;

  // The table served; held weakly.
  void setTable(std::weak_ptr<Surface> table) { table_ = std::move(table); }
  // The rows the table shows now, and the key that came with them.
  const std::vector<Row>& rows() const { return rows_->rows; }
  const std::optional<TickRowsKey>& rowsKey() const { return rowsKey_; }
  // The latest inputs; absent until the first are taken.
  const std::optional<Inputs>& spec() const { return spec_; }
  // The last `scrollTo` that was scrolled to.
  const std::optional<ID>& scrolledTo() const { return scrolledTo_; }
  // True while the coordinator itself changes the table's rows or selection.
  bool settingSelection() const { return settingSelection_; }

  // The index of the first row with `id`.
  std::optional<int> place(const ID& id);
  // Whether `inputs` bring other rows: by key when they carry one, else row by row.
  bool rowsChanged(const Inputs& inputs) const;
  // Keeps `inputs`, and their rows when they changed.
  void take(const Inputs& inputs) { takeRows(inputs, rowsChanged(inputs)); }
  // Applies new inputs to the table (see the file comment).
  void update(const Inputs& inputs);
  // Fills every cell on screen again from `inputs`.
  void refillVisible(const Inputs& inputs);
  // Selects the row of `chosen`, or none.
  void syncSelection();
  // The identifier of the table's selected row.
  std::optional<ID> selectedID() const;

  // What the table asks of its data source and delegate.
  int numberOfRows() const { return static_cast<int>(rows().size()); }
  Cell* viewFor(int row);
  // A row's own height; a plain coordinator answers none, as its table has a fixed height.
  virtual std::optional<double> heightOfRow(int row);
  bool shouldSelectRow(int row) const;
  void selectionDidChange();
  void doubleClicked();

  // What the table's keys do: Up and Down (-1, +1), Space, Return.
  void move(int step);
  void tickSelected() { act(&Inputs::onTick); }
  void openSelected() { act(&Inputs::onOpen); }

 private:
  using Action = typename Inputs::Action;

  static const std::vector<Row>& rowsOf(const Inputs& inputs) {
    static const std::vector<Row> none;
    return inputs.box ? inputs.box->rows : none;
  }
  // A raw pointer is enough: the table is used only inside one call, and read anew after
  // anything that may reach the caller.
  Surface* table() const { return table_.lock().get(); }
  bool sameShape(const Inputs& inputs) const;
  void takeRows(const Inputs& inputs, bool changed);
  void fillCell(Cell& cell, const ID& id, const Inputs& inputs);
  void scrollIfAsked(const Inputs& inputs);
  void act(Action Inputs::*which);

  ThreadAffinity thread_;
  std::weak_ptr<Surface> table_;
  std::shared_ptr<const TickRowsBox<ID>> rows_ =
      std::make_shared<const TickRowsBox<ID>>(std::vector<Row>{});
  std::optional<TickRowsKey> rowsKey_;
  std::optional<std::unordered_map<ID, int>> placeMade_;
  std::optional<Inputs> spec_;
  std::optional<ID> scrolledTo_;
  bool settingSelection_ = false;
};

// The coordinator of a table without a fixed row height: it answers each row's height.
template <typename ID, typename Content>
class TickTableVaryingHeights final : public TickTableCoordinator<ID, Content> {
 public:
  std::optional<double> heightOfRow(int row) override {
    if (row < 0 || row >= this->numberOfRows()) return std::nullopt;
    ++TickTableCounters::heights;
    return this->rows()[static_cast<std::size_t>(row)].height;
  }
};

template <typename ID, typename Content>
std::shared_ptr<TickTableCoordinator<ID, Content>> TickTableCoordinator<ID, Content>::make(
    const Inputs& inputs) {
  if (inputs.rowHeight) return std::make_shared<TickTableCoordinator>();
  return std::make_shared<TickTableVaryingHeights<ID, Content>>();
}

template <typename ID, typename Content>
std::optional<int> TickTableCoordinator<ID, Content>::place(const ID& id) {
  if (!placeMade_) {
    placeMade_.emplace();
    placeMade_->reserve(rows().size());
    for (std::size_t i = 0; i < rows().size(); ++i)
      placeMade_->try_emplace(rows()[i].id, static_cast<int>(i));  // the first one wins
  }
  const auto found = placeMade_->find(id);
  if (found == placeMade_->end()) return std::nullopt;
  return found->second;
}

template <typename ID, typename Content>
bool TickTableCoordinator<ID, Content>::rowsChanged(const Inputs& inputs) const {
  if (inputs.rowsKey) return !rowsKey_ || !(*rowsKey_ == *inputs.rowsKey);
  return rowsOf(inputs) != rows();
}

template <typename ID, typename Content>
bool TickTableCoordinator<ID, Content>::sameShape(const Inputs& inputs) const {
  const std::vector<Row>& next = rowsOf(inputs);
  if (inputs.rowHeight || next.size() != rows().size()) return false;
  return std::equal(next.begin(), next.end(), rows().begin(), [](const Row& a, const Row& b) {
    return a.height == b.height && a.kind == b.kind;
  });
}

template <typename ID, typename Content>
void TickTableCoordinator<ID, Content>::takeRows(const Inputs& inputs, bool changed) {
  if (!thread_.holds()) return;
  if (changed) {
    rows_ = inputs.box ? inputs.box : std::make_shared<const TickRowsBox<ID>>(std::vector<Row>{});
    rowsKey_ = inputs.rowsKey;
    placeMade_.reset();
  }
  spec_ = inputs;
}

template <typename ID, typename Content>
void TickTableCoordinator<ID, Content>::update(const Inputs& inputs) {
  if (!thread_.holds() || !table()) return;
  const auto keep = this->weak_from_this().lock();
  if (rowsChanged(inputs)) {
    const bool inPlace = inputs.rowHeight || sameShape(inputs);
    takeRows(inputs, true);
    settingSelection_ = true;
    if (inPlace) {
      if (Surface* t = table(); t && t->numberOfRows() != numberOfRows())
        t->noteNumberOfRowsChanged();
      settingSelection_ = false;
      refillVisible(inputs);
    } else {
      if (Surface* t = table()) t->reloadData();
      settingSelection_ = false;
    }
  } else {
    takeRows(inputs, false);
    refillVisible(inputs);
  }
  syncSelection();
  scrollIfAsked(inputs);
}

template <typename ID, typename Content>
void TickTableCoordinator<ID, Content>::scrollIfAsked(const Inputs& inputs) {
  if (!inputs.scrollTo || (scrolledTo_ && *scrolledTo_ == *inputs.scrollTo)) return;
  const std::optional<int> at = place(*inputs.scrollTo);
  Surface* t = table();
  if (!at || !t) return;  // not there yet: a later update tries again
  scrolledTo_ = inputs.scrollTo;
  t->scrollRowToVisible(*at);
}

template <typename ID, typename Content>
void TickTableCoordinator<ID, Content>::refillVisible(const Inputs& inputs) {
  if (!thread_.holds()) return;
  Surface* t = table();
  if (!t) return;
  for (const auto& [row, cell] : t->visibleCells())
    if (row >= 0 && row < numberOfRows() && cell)
      fillCell(*cell, rows()[static_cast<std::size_t>(row)].id, inputs);
}

template <typename ID, typename Content>
void TickTableCoordinator<ID, Content>::fillCell(Cell& cell, const ID& id, const Inputs& inputs) {
  ++TickTableCounters::fills;
  cell.fill(TickFill<ID, Content>{id, inputs.revision, inputs.content});
}

template <typename ID, typename Content>
void TickTableCoordinator<ID, Content>::syncSelection() {
  if (!thread_.holds()) return;
  Surface* t = table();
  if (!t) return;
  int wanted = -1;
  if (spec_ && spec_->chosen.get)
    if (const std::optional<ID> chosen = spec_->chosen.get()) wanted = place(*chosen).value_or(-1);
  if (wanted == t->selectedRow()) return;
  settingSelection_ = true;
  if (wanted < 0)
    t->deselectAll();
  else
    t->selectRow(wanted);
  settingSelection_ = false;
}

template <typename ID, typename Content>
std::optional<ID> TickTableCoordinator<ID, Content>::selectedID() const {
  if (!thread_.holds()) return std::nullopt;
  const Surface* t = table();
  if (!t) return std::nullopt;
  const int row = t->selectedRow();
  if (row < 0 || row >= numberOfRows()) return std::nullopt;
  return rows()[static_cast<std::size_t>(row)].id;
}

template <typename ID, typename Content>
typename TickTableCoordinator<ID, Content>::Cell* TickTableCoordinator<ID, Content>::viewFor(
    int row) {
  if (!thread_.holds() || !spec_ || row < 0 || row >= numberOfRows()) return nullptr;
  Surface* t = table();
  if (!t) return nullptr;
  const Row& shown = rows()[static_cast<std::size_t>(row)];
  Cell* cell = t->reusableCell(shown.kind);
  if (cell) fillCell(*cell, shown.id, *spec_);
  return cell;
}

template <typename ID, typename Content>
std::optional<double> TickTableCoordinator<ID, Content>::heightOfRow(int) {
  return std::nullopt;
}

template <typename ID, typename Content>
bool TickTableCoordinator<ID, Content>::shouldSelectRow(int) const {
  return !spec_ || spec_->selects;
}

template <typename ID, typename Content>
void TickTableCoordinator<ID, Content>::selectionDidChange() {
  // A notice that outlived its table says nothing about the rows.
  if (!thread_.holds() || settingSelection_ || !spec_ || !table()) return;
  const std::optional<ID> selected = selectedID();
  // A copy: writing may hand in new inputs at once, which replace `spec_`.
  const TickBinding<std::optional<ID>> chosen = spec_->chosen;
  const std::optional<ID> now = chosen.get ? chosen.get() : std::nullopt;
  if (selected != now && chosen.set) chosen.set(selected);
}

template <typename ID, typename Content>
void TickTableCoordinator<ID, Content>::doubleClicked() {
  if (!thread_.holds() || !spec_) return;
  const Surface* t = table();
  if (!t) return;
  const int row = t->clickedRow();
  if (row < 0 || row >= numberOfRows()) return;
  const Action open = spec_->onOpen;
  if (open) open(rows()[static_cast<std::size_t>(row)].id);
}

template <typename ID, typename Content>
void TickTableCoordinator<ID, Content>::move(int step) {
  if (!thread_.holds()) return;
  Surface* t = table();
  if (!t || rows().empty() || (spec_ && !spec_->selects)) return;
  const int selected = t->selectedRow();
  const int target = selected < 0 ? 0 : std::clamp(selected + step, 0, numberOfRows() - 1);
  const auto keep = this->weak_from_this().lock();
  t->selectRow(target);  // its notice writes the row into `chosen`
  if (Surface* still = table()) still->scrollRowToVisible(target);
}

template <typename ID, typename Content>
void TickTableCoordinator<ID, Content>::act(Action Inputs::*which) {
  if (!thread_.holds() || !spec_) return;
  const std::optional<ID> id = selectedID();
  if (!id) return;
  const Action action = (*spec_).*which;
  if (action) action(*id);
}

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_LOGIC_TICK_TABLE_COORDINATOR_H_
