#ifndef TARVIK_CRANDLEUI_LOGIC_TICK_TABLE_H_
#define TARVIK_CRANDLEUI_LOGIC_TICK_TABLE_H_

// The tick table's inputs: a long list of the caller's rows in a recycling table whose rows
// show the caller's own content; Space ticks the chosen row, Return opens it, Up and Down move
// the choice. The table knows of a row only its identifier, its kind (rows of one kind share
// recycled cells) and its height. `ID` needs equality and std::hash; `Content` is what the
// table's cells draw a row with (the Qt form: CrandleUI/tick_table.h). The coordinator that
// drives a table from these inputs is in tick_table_coordinator.h. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace crandle::ui {

template <typename ID, typename Content>
class TickTableCoordinator;
template <typename ID, typename Content>
class TickTableVaryingHeights;
template <typename ID, typename Content>
class TickTableCell;
template <typename ID, typename Content>
class TickTableSurface;

// What the tick table counts: each cell fill and each row height asked. Tests and the
// benchmark read and reset them.
struct TickTableCounters {
  static inline std::int64_t fills = 0;
  static inline std::int64_t heights = 0;
};

// One row: its identifier, the kind of cell it is shown in, and its height in pixels when the
// table has no fixed row height.
template <typename ID>
struct TickRow {
  ID id;
  std::string kind;
  double height = 0;

  friend bool operator==(const TickRow&, const TickRow&) = default;
};

// The rows, held by reference so that inputs are cheap to hand over again. The rows are fixed
// once the box is made: a changed list is a new box.
template <typename ID>
struct TickRowsBox {
  explicit TickRowsBox(std::vector<TickRow<ID>> list) : rows(std::move(list)) {}
  const std::vector<TickRow<ID>> rows;
};

// A value of any type with equality that stands for a whole row list: two keys are equal when
// they hold the same type and equal values.
class TickRowsKey {
 public:
  template <typename T>
  explicit TickRowsKey(T value) : held_(std::make_shared<Held<T>>(std::move(value))) {}

  friend bool operator==(const TickRowsKey& a, const TickRowsKey& b) {
    return a.held_->equals(*b.held_);
  }

 private:
  struct Base {
    virtual ~Base() = default;
    virtual bool equals(const Base& other) const = 0;
    virtual const std::type_info& type() const = 0;
  };
  template <typename T>
  struct Held final : Base {
    explicit Held(T v) : value(std::move(v)) {}
    bool equals(const Base& other) const override {
      return other.type() == typeid(T) && static_cast<const Held&>(other).value == value;
    }
    const std::type_info& type() const override { return typeid(T); }
    T value;
  };

  std::shared_ptr<const Base> held_;
};

// A two-way binding of a caller's value: `get` reads it, `set` writes it.
template <typename T>
struct TickBinding {
  std::function<T()> get;
  std::function<void(const T&)> set;
};

// What a cell shows: the content for `id`, with the caller's `revision` handed to it.
template <typename ID, typename Content>
struct TickFill {
  ID id;
  std::int64_t revision = 0;
  Content content;
};

// The table's inputs, as the caller hands them in on every update.
template <typename ID, typename Content>
struct TickTable {
  using Row = TickRow<ID>;
  using RowsBox = TickRowsBox<ID>;
  using Fill = TickFill<ID, Content>;
  using Cell = TickTableCell<ID, Content>;
  using Surface = TickTableSurface<ID, Content>;
  using Coordinator = TickTableCoordinator<ID, Content>;
  using VaryingHeights = TickTableVaryingHeights<ID, Content>;
  using Action = std::function<void(const ID&)>;

  // The rows go into a new box; every other input is kept as given.
  TickTable(std::vector<Row> rows, std::optional<double> rowHeight,
            std::optional<TickRowsKey> rowsKey, std::int64_t revision,
            TickBinding<std::optional<ID>> chosen, bool selects, std::optional<ID> scrollTo,
            Action onTick, Action onOpen, Content content)
      : TickTable(std::make_shared<const RowsBox>(std::move(rows)), rowHeight, std::move(rowsKey),
                  revision, std::move(chosen), selects, std::move(scrollTo), std::move(onTick),
                  std::move(onOpen), std::move(content)) {}
  // The same with rows already in a box, so a caller can hand one list in again uncopied.
  TickTable(std::shared_ptr<const RowsBox> rows, std::optional<double> rowHeight,
            std::optional<TickRowsKey> rowsKey, std::int64_t revision,
            TickBinding<std::optional<ID>> chosen, bool selects, std::optional<ID> scrollTo,
            Action onTick, Action onOpen, Content content)
      : box(std::move(rows)),
        rowHeight(rowHeight),
        rowsKey(std::move(rowsKey)),
        revision(revision),
        chosen(std::move(chosen)),
        selects(selects),
        scrollTo(std::move(scrollTo)),
        onTick(std::move(onTick)),
        onOpen(std::move(onOpen)),
        content(std::move(content)) {}

  // The rows (never null).
  std::shared_ptr<const RowsBox> box;
  // Present: every row is this high; absent: each row has its own height.
  std::optional<double> rowHeight;
  // Present: stands for the whole list; the table compares keys instead of rows, so a caller
  // that gives a key gives a new one whenever the list changes.
  std::optional<TickRowsKey> rowsKey;
  // The caller's counter, handed to each row's content; the table does not read it.
  std::int64_t revision = 0;
  // The chosen row; nothing when no row is chosen.
  TickBinding<std::optional<ID>> chosen;
  // Whether the user can choose rows (by click or by Up and Down).
  bool selects = true;
  // A row to scroll into view, once per new value.
  std::optional<ID> scrollTo;
  // Called with the chosen row on Space, and with the row to open on Return, the keypad's
  // Enter or a double click.
  Action onTick;
  Action onOpen;
  // Draws each row.
  Content content;
};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_LOGIC_TICK_TABLE_H_
