#ifndef TARVIK_CRANDLEUI_TICK_TABLE_H_
#define TARVIK_CRANDLEUI_TICK_TABLE_H_

// The tick table on Qt Widgets: a long list of the caller's rows (100,000 and more) that keeps
// widgets only for the rows on screen and reuses them as the list scrolls. Up and Down move
// the chosen row, Space ticks it, Return, the keypad's Enter or a double click opens it; the
// caller's `chosen` and the table's selection follow each other both ways. Everything a row
// shows, also how the chosen row and its tick look, is the caller's own widget: for each row
// kind the caller says how to make a row widget and how to fill it for an identifier and the
// revision. A cell keeps its widget for its whole life and is only filled again.
//
// TickTableView is the view: made once with the first inputs, then handed every later inputs
// through `setInputs`. The rules of updating, selecting, scrolling and the keys are the
// coordinator's (CrandleUI/logic/tick_table_coordinator.h). Main thread only.

#include <QVBoxLayout>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "CrandleUI/logic/tick_table.h"
#include "CrandleUI/logic/tick_table_coordinator.h"
#include "CrandleUI/recycling_row_view.h"
#include "CrandleUI/tick_keys.h"

namespace crandle::ui {

// How rows of one kind are drawn: `make` makes a row widget, `fill` shows a row in it.
template <typename ID>
struct TickRowKind {
  std::function<QWidget*()> make;
  std::function<void(QWidget& row, const ID& id, std::int64_t revision)> fill;

  // The same for row widgets of type W.
  template <typename W>
  static TickRowKind of(std::function<W*()> make,
                        std::function<void(W& row, const ID& id, std::int64_t revision)> fill) {
    return {[make] { return make(); },
            [fill](QWidget& row, const ID& id, std::int64_t revision) {
              fill(static_cast<W&>(row), id, revision);
            }};
  }
};

// The content of a table: its row kinds by name. A row whose kind is not here stays blank.
template <typename ID>
using TickContent = std::shared_ptr<const std::map<std::string, TickRowKind<ID>, std::less<>>>;

// One row's cell. Its row widget is made at the first fill from the kind's `make`.
template <typename ID>
class TickCell final : public RecycledCell, public TickTableCell<ID, TickContent<ID>> {
 public:
  TickCell(const std::string& kind, QWidget* parent) : RecycledCell(kind) {
    setParent(parent);
    hide();
  }
  TickCell(const TickCell&) = delete;
  TickCell& operator=(const TickCell&) = delete;

  void fill(const TickFill<ID, TickContent<ID>>& fill) override {
    if (!fill.content) return;
    const auto found = fill.content->find(kind());
    if (found == fill.content->end()) return;
    const TickRowKind<ID>& rowKind = found->second;
    if (!row_ && rowKind.make) {
      row_ = rowKind.make();
      if (!row_) return;
      row_->setParent(this);
      row_->setGeometry(rect());
      row_->show();
    }
    if (row_ && rowKind.fill) rowKind.fill(*row_, fill.id, fill.revision);
  }
  // The caller's row widget; null before the first fill.
  QWidget* rowWidget() const { return row_; }

 protected:
  // The row's height comes from the table alone; the row widget fills the cell.
  void resizeEvent(QResizeEvent*) override {
    if (row_) row_->setGeometry(rect());
  }

 private:
  QWidget* row_ = nullptr;
};

// The table: the recycling row view as the coordinator's surface, with the tick keys. It
// reaches its coordinator weakly (`keys`); without one it is an empty scroll area with the
// standard keys.
template <typename ID>
class TickKeyTable final : public RecyclingRowView, public TickTableSurface<ID, TickContent<ID>> {
 public:
  using Coordinator = TickTableCoordinator<ID, TickContent<ID>>;
  using Surface = TickTableSurface<ID, TickContent<ID>>;
  using Cell = typename Surface::Cell;

  explicit TickKeyTable(std::optional<double> rowHeight, QWidget* parent = nullptr)
      : RecyclingRowView(rowHeight, parent) {}
  // The coordinator's weak reference expires before any part of the table goes.
  ~TickKeyTable() override { alive_.reset(); }

  void setKeys(std::weak_ptr<Coordinator> keys) { keys_ = std::move(keys); }
  // The table as its coordinator holds it: a reference that expires with the table.
  std::weak_ptr<Surface> surface() const { return alive_; }

  int numberOfRows() const override { return RecyclingRowView::numberOfRows(); }
  void noteNumberOfRowsChanged() override { RecyclingRowView::noteNumberOfRowsChanged(); }
  void reloadData() override { RecyclingRowView::reloadData(); }
  std::vector<std::pair<int, Cell*>> visibleCells() const override {
    std::vector<std::pair<int, Cell*>> cells;
    cells.reserve(cellsOnScreen().size());
    for (const auto& [row, cell] : cellsOnScreen())
      if (auto* tick = dynamic_cast<TickCell<ID>*>(cell)) cells.emplace_back(row, tick);
    return cells;
  }
  void selectRow(int row) override { RecyclingRowView::selectRow(row); }
  void deselectAll() override { RecyclingRowView::deselectAll(); }
  int selectedRow() const override { return RecyclingRowView::selectedRow(); }
  int clickedRow() const override { return RecyclingRowView::clickedRow(); }
  void scrollRowToVisible(int row) override { RecyclingRowView::scrollRowToVisible(row); }
  Cell* reusableCell(const std::string& kind) override {
    if (auto* cell = dynamic_cast<TickCell<ID>*>(dequeueReusableCell(kind))) return cell;
    return new TickCell<ID>(kind, viewport());
  }

 protected:
  int rowCount() override {
    const auto keys = keys_.lock();
    return keys ? keys->numberOfRows() : 0;
  }
  double rowHeightAt(int row) override {
    const auto keys = keys_.lock();
    return keys ? keys->heightOfRow(row).value_or(0) : 0;
  }
  RecycledCell* cellFor(int row) override {
    const auto keys = keys_.lock();
    return keys ? dynamic_cast<TickCell<ID>*>(keys->viewFor(row)) : nullptr;
  }
  bool shouldSelect(int row) override {
    const auto keys = keys_.lock();
    return !keys || keys->shouldSelectRow(row);
  }
  void selectionChanged() override {
    if (const auto keys = keys_.lock()) keys->selectionDidChange();
  }
  void doubleClicked() override {
    if (const auto keys = keys_.lock()) keys->doubleClicked();
  }
  bool takesKey(const QKeyEvent& event) override {
    return !keys_.expired() && tickKeyOf(event).has_value();
  }
  void runKey(const QKeyEvent& event) override {
    const auto keys = keys_.lock();
    const std::optional<TickKey> key = tickKeyOf(event);
    if (!keys || !key) return;
    switch (*key) {
      case TickKey::open:
        return keys->openSelected();
      case TickKey::tick:
        return keys->tickSelected();
      case TickKey::down:
        return keys->move(+1);
      case TickKey::up:
        return keys->move(-1);
    }
  }

 private:
  // Owns nothing: only its expiry matters.
  std::shared_ptr<Surface> alive_{static_cast<Surface*>(this), [](Surface*) {}};
  std::weak_ptr<Coordinator> keys_;
};

// The view: owns its coordinator and its table (a child widget filling it).
template <typename ID>
class TickTableView final : public QWidget {
 public:
  using Inputs = TickTable<ID, TickContent<ID>>;
  using Coordinator = TickTableCoordinator<ID, TickContent<ID>>;

  explicit TickTableView(const Inputs& inputs, QWidget* parent = nullptr)
      : QWidget(parent),
        coordinator_(Coordinator::make(inputs)),
        table_(new TickKeyTable<ID>(inputs.rowHeight, this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(table_);
    setFocusProxy(table_);
    table_->setKeys(coordinator_);
    coordinator_->setTable(table_->surface());
    coordinator_->take(inputs);
    table_->reloadData();
    coordinator_->syncSelection();
  }

  // Hands the current inputs to the coordinator.
  void setInputs(const Inputs& inputs) { coordinator_->update(inputs); }

  RecyclingRowView& table() const { return *table_; }
  const std::shared_ptr<Coordinator>& coordinator() const { return coordinator_; }

 private:
  std::shared_ptr<Coordinator> coordinator_;
  TickKeyTable<ID>* table_;
};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_TICK_TABLE_H_
