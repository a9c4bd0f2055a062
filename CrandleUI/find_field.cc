/*
 * Builds the field and filters its editor's events. findKey names the key of a ShortcutOverride or
 * KeyPress, and findKeyAction picks what to do from that key, whether the text is empty and
 * whether there is a list flag. The override is only claimed; the key press after it does the
 * work. Apart from the keys, a notice from the shared FindNotifier sets the field's focus flag
 * when it names the window that event() keeps current in home_.
 */
#include "CrandleUI/find_field.h"

#include <QEvent>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "CrandleKit/text/copy.h"
#include "CrandleUI/logic/field_rules.h"
#include "CrandleUI/standard_menus.h"

namespace crandle::ui {
namespace {

// Shift+Down gives nullopt and stays with the editor. The keypad bit is masked out first because
// Qt sets it on arrow keys on macOS.
std::optional<FindKey> findKey(const QKeyEvent* key) {
  if (key->modifiers() & ~Qt::KeypadModifier) return std::nullopt;
  if (key->key() == Qt::Key_Escape) return FindKey::escape;
  if (key->key() == Qt::Key_Down) return FindKey::down;
  return std::nullopt;
}

}  // namespace

// QWidget::window() returns the widget itself when it has no window above it, so that case counts
// as having none.
void WindowHome::follow(const QWidget* widget) {
  QWidget* window = widget->window();
  window_ = window == widget ? nullptr : window;
}

FindField::FindField(const QString& prompt, const QString& text, FocusFlag* list, FocusFlag* focus,
                     QWidget* parent)
    : QWidget(parent),
      field_(new GlassField(prompt, text, "magnifyingglass", GlassField::Kind::plain, focus, {},
                            this)),
      list_(list) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(field_);
  setSizePolicy(field_->sizePolicy());
  field_->editor()->installEventFilter(this);
  home_.follow(this);
  connect(&FindNotifier::shared(), &FindNotifier::find, this, [this](QWidget* window) {
    // Without the null check, a notice with no window would match a field that sits in no window.
    if (window && window == home_.window() && field_->focusFlag()) field_->focusFlag()->set(true);
  });
}

bool FindField::event(QEvent* event) {
  if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show ||
      event->type() == QEvent::Hide)
    home_.follow(this);
  return QWidget::event(event);
}

bool FindField::eventFilter(QObject* watched, QEvent* event) {
  if (watched != field_->editor()) return QWidget::eventFilter(watched, event);
  if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
    return QWidget::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  const std::optional<FindKey> which = findKey(key);
  if (!which) return QWidget::eventFilter(watched, event);
  const FindKeyAction action = findKeyAction(*which, field_->text().isEmpty(), list_ != nullptr);
  if (action == FindKeyAction::passOn) return QWidget::eventFilter(watched, event);
  if (event->type() == QEvent::ShortcutOverride) {
    // Claims the key before any shortcut, so the key press comes to the field.
    key->accept();
    return true;
  }
  if (action == FindKeyAction::clearText) {
    field_->setText(QString());
  } else {
    // The field gives up its flag before the list's is set.
    if (field_->focusFlag()) field_->focusFlag()->set(false);
    if (list_) list_->set(true);
  }
  return true;
}

EmptyState* nothingMatches(std::function<void()> clear, QWidget* parent) {
  return new EmptyState(
      "magnifyingglass", QString::fromStdString(Copy::Find::nothingMatches()),
      QString::fromStdString(Copy::Find::nothingMatchesLine()),
      EmptyState::Action{QString::fromStdString(Copy::Find::clearSearch()), std::move(clear)}, true,
      parent);
}

}  // namespace crandle::ui
