#ifndef TARVIK_CRANDLEUI_SELECTABLE_LIST_H_
#define TARVIK_CRANDLEUI_SELECTABLE_LIST_H_

// Gives a caller's list or grid view the keyboard of a native list: it wraps the view in a
// container that takes the list's focus (clicks on the view and its children focus it) and
// turns key presses into operations on the caller's ListSelection (logic/selectable_list.h
// holds the key table): the arrows move the current row (Shift extends, Ctrl goes to an end),
// Ctrl+A selects every tickable row and Ctrl+Shift+A none, Space ticks, Return and the delete
// keys run the caller's actions, Escape narrows a highlight to one row. The keys it handles are
// taken before any window or application shortcut; every other key passes on to the parent
// unchanged. The Edit menu's Select All calls its `selectAll` slot. It draws nothing, no focus
// frame either, and keeps no state: the rows read the selection to draw themselves. Main
// thread only.

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "CrandleUI/logic/observed.h"
#include "CrandleUI/logic/selectable_list.h"

namespace crandle::ui {

class SelectableListBase : public QWidget {
  Q_OBJECT

 public:
  using Action = std::optional<std::function<void()>>;

  // The view as wrapped.
  QWidget* view() const { return view_; }

 public slots:
  // The Edit menu's Select All: every tickable row.
  void selectAll();

 protected:
  SelectableListBase(QWidget* view, std::shared_ptr<Observed<bool>> focus, Action onReturn,
                     Action onDelete, Action onSpace, ListLayout layout, QWidget* parent);

  virtual ListKeyState keyState() const = 0;
  // Applies a selection operation to the caller's selection, written back once.
  virtual void applySelection(const ListKeyAction& action) = 0;

  bool event(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  std::optional<ListKeyAction> actionFor(const QKeyEvent& event) const;
  void perform(const ListKeyAction& action);

  QWidget* view_;
  std::shared_ptr<Observed<bool>> focus_;
  Action onReturn_, onDelete_, onSpace_;
  ListLayout layout_;
  std::unique_ptr<WatchTicket> focusWatch_;
};

// Where a list reads the caller's selection and writes it back: through an Observed the caller
// shares, or straight from the caller's own field, so that no copy of its rows is kept beside it.
template <class Row>
struct SelectionAccess {
  std::function<const ListSelection<Row>&()> read;
  std::function<void(ListSelection<Row>)> write;

  static SelectionAccess of(std::shared_ptr<Observed<ListSelection<Row>>> selection) {
    return {.read = [selection]() -> const ListSelection<Row>& { return selection->get(); },
            .write = [selection](ListSelection<Row> value) { selection->set(std::move(value)); }};
  }
};

template <class Row>
class SelectableList final : public SelectableListBase {
 public:
  SelectableList(QWidget* view, SelectionAccess<Row> selection,
                 std::shared_ptr<Observed<bool>> focus, std::function<bool(const Row&)> tickable,
                 Action onReturn, Action onDelete, Action onSpace, ListLayout layout,
                 QWidget* parent = nullptr)
      : SelectableListBase(view, std::move(focus), std::move(onReturn), std::move(onDelete),
                           std::move(onSpace), layout, parent),
        selection_(std::move(selection)),
        tickable_(std::move(tickable)) {}

 protected:
  ListKeyState keyState() const override { return listKeyState<Row>(selection_.read(), tickable_); }
  void applySelection(const ListKeyAction& action) override {
    ListSelection<Row> value = selection_.read();
    if (applyListKeyAction<Row>(action, value, tickable_)) selection_.write(std::move(value));
  }

 private:
  SelectionAccess<Row> selection_;
  std::function<bool(const Row&)> tickable_;
};

// Wraps `view` (which it takes into its layout) in a SelectableList.
template <class Row>
SelectableList<Row>* selectableList(QWidget* view, SelectionAccess<Row> selection,
                                    std::shared_ptr<Observed<bool>> focus,
                                    std::function<bool(const Row&)> tickable,
                                    SelectableListBase::Action onReturn,
                                    SelectableListBase::Action onDelete,
                                    SelectableListBase::Action onSpace, ListLayout layout) {
  return new SelectableList<Row>(view, std::move(selection), std::move(focus), std::move(tickable),
                                 std::move(onReturn), std::move(onDelete), std::move(onSpace),
                                 layout);
}

// The same over a selection the caller shares as an Observed.
template <class Row>
SelectableList<Row>* selectableList(QWidget* view,
                                    std::shared_ptr<Observed<ListSelection<Row>>> selection,
                                    std::shared_ptr<Observed<bool>> focus,
                                    std::function<bool(const Row&)> tickable,
                                    SelectableListBase::Action onReturn,
                                    SelectableListBase::Action onDelete,
                                    SelectableListBase::Action onSpace, ListLayout layout) {
  return selectableList<Row>(view, SelectionAccess<Row>::of(std::move(selection)), std::move(focus),
                             std::move(tickable), std::move(onReturn), std::move(onDelete),
                             std::move(onSpace), layout);
}

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_SELECTABLE_LIST_H_
