/*
 * Carries keyboard and focus between Qt and a list's selection. A key event becomes a
 * ListKeyPress, which listKeyAction turns into an action or nothing; perform then runs a caller's
 * action or hands the selection change to the subclass through applySelection. Focus is kept equal
 * in two places, the widget and the shared focus_ value, each updating the other.
 */
#include "CrandleUI/selectable_list.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace crandle::ui {
namespace {

ListKey listKeyOf(const QKeyEvent& event) {
  switch (event.key()) {
    case Qt::Key_Up:
      return ListKey::up;
    case Qt::Key_Down:
      return ListKey::down;
    case Qt::Key_Left:
      return ListKey::left;
    case Qt::Key_Right:
      return ListKey::right;
    case Qt::Key_A:
      return ListKey::a;
    case Qt::Key_Space:
      return ListKey::space;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return ListKey::enter;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
      return ListKey::erase;
    case Qt::Key_Escape:
      return ListKey::escape;
    default:
      // Some key events are known only by their text, the DEL character 0x7F; they count as erase.
      return event.text() == QString(QChar(0x7F)) ? ListKey::erase : ListKey::other;
  }
}

// Every widget of the view that could take focus hands it to the list.
void handFocusTo(QWidget* list, QWidget* view) {
  view->setFocusProxy(list);
  // Covers the children present when the view is wrapped; one added later keeps its own focus.
  for (QWidget* child : view->findChildren<QWidget*>())
    if (child->focusPolicy() != Qt::NoFocus) child->setFocusProxy(list);
}

}  // namespace

SelectableListBase::SelectableListBase(QWidget* view, std::shared_ptr<Observed<bool>> focus,
                                       Action onReturn, Action onDelete, Action onSpace,
                                       ListLayout layout, QWidget* parent)
    : QWidget(parent),
      view_(view),
      focus_(std::move(focus)),
      onReturn_(std::move(onReturn)),
      onDelete_(std::move(onDelete)),
      onSpace_(std::move(onSpace)),
      layout_(layout) {
  auto* holder = new QVBoxLayout(this);
  holder->setContentsMargins(0, 0, 0, 0);
  holder->addWidget(view);
  setFocusPolicy(Qt::StrongFocus);
  handFocusTo(this, view);
  // Both directions act only on a difference, which ends the loop: setting focus_ to true calls
  // setFocus, and focusInEvent then finds it true already and sets nothing.
  focusWatch_ = focus_->watch([this](const std::optional<Animation>&) {
    if (focus_->get() && !hasFocus()) setFocus(Qt::OtherFocusReason);
    if (!focus_->get() && hasFocus()) clearFocus();
  });
}

void SelectableListBase::selectAll() { perform(ListKeyAction{ListKeyAction::Kind::selectAll}); }

std::optional<ListKeyAction> SelectableListBase::actionFor(const QKeyEvent& event) const {
  const ListKeyPress press{listKeyOf(event), event.modifiers().testFlag(Qt::ControlModifier),
                           event.modifiers().testFlag(Qt::ShiftModifier), event.isAutoRepeat()};
  // The three flags tell which actions the caller gave. An optional that is set counts as given,
  // so it must hold a callable function.
  return listKeyAction(press, layout_, keyState(),
                       {onReturn_.has_value(), onDelete_.has_value(), onSpace_.has_value()});
}

void SelectableListBase::perform(const ListKeyAction& action) {
  using Kind = ListKeyAction::Kind;
  switch (action.kind) {
    case Kind::onReturn:
      if (onReturn_) (*onReturn_)();
      return;
    case Kind::onDelete:
      if (onDelete_) (*onDelete_)();
      return;
    case Kind::onSpace:
      if (onSpace_) (*onSpace_)();
      return;
    // Nothing to run, yet the key is consumed, unlike a key for which actionFor returns no action.
    case Kind::none:
      return;
    default:
      applySelection(action);
  }
}

bool SelectableListBase::event(QEvent* event) {
  // Qt sends this ahead of shortcut matching, and accepting it makes the key arrive as a normal
  // KeyPress. Only the claim is made here; performing the action too would run it twice.
  if (event->type() == QEvent::ShortcutOverride) {
    // Handled keys are the list's before any shortcut sees them.
    if (actionFor(*static_cast<QKeyEvent*>(event))) {
      event->accept();
      return true;
    }
    return QWidget::event(event);
  }
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (const std::optional<ListKeyAction> action = actionFor(*key)) {
      key->accept();
      perform(*action);
      return true;
    }
    return QWidget::event(event);  // ignored: on to the parent
  }
  return QWidget::event(event);
}

void SelectableListBase::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  if (!focus_->get()) focus_->set(true);
}

void SelectableListBase::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  // Qt also sends focus-out when the window is deactivated, so focus_ turns false then as well.
  if (focus_->get()) focus_->set(false);
}

}  // namespace crandle::ui
