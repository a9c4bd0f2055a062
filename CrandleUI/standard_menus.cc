/*
 * Builds a menu bar from the standard menu specification and gives each action a function to run.
 * Targets such as the focus widget or active window are looked up when an action fires, not when
 * the menus are built. A helper object owned by the bar adds the same actions to the application's
 * windows, both those already there and those shown later.
 */
#include "CrandleUI/standard_menus.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMetaObject>
#include <QPointer>

#include "CrandleUI/logic/menu_spec.h"
#include "CrandleUI/mac_calls.h"

namespace crandle::ui {
namespace {

// Calls the focus widget's slot `name` (without arguments) when it has one.
void sendToFocus(const char* name) {
  QWidget* focus = QApplication::focusWidget();
  if (!focus) return;
  // indexOfSlot() wants the full signature, such as "cut()", and finds inherited slots too. Asking
  // first means a focus widget without the slot is passed over silently.
  const QByteArray signature = QByteArray(name) + "()";
  if (focus->metaObject()->indexOfSlot(signature.constData()) >= 0)
    QMetaObject::invokeMethod(focus, name);
}

// The focus widget's own undo, else the undo target of its window (or the active window).
void undoInFocus() {
  QWidget* focus = QApplication::focusWidget();
  if (focus && focus->metaObject()->indexOfSlot("undo()") >= 0) {
    QMetaObject::invokeMethod(focus, "undo");
    return;
  }
  // Without focus or an active window this is null, which UndoTarget::of() answers with null, so
  // Undo does nothing.
  QWidget* window = focus ? focus->window() : QApplication::activeWindow();
  if (UndoTarget* target = UndoTarget::of(window)) target->undo();
}

// Child widgets, menus and short-lived windows such as popups and tooltips are left out.
bool takesActions(const QWidget* widget) {
  if (!widget->isWindow() || qobject_cast<const QMenu*>(widget)) return false;
  const Qt::WindowType type = widget->windowType();
  return type == Qt::Window || type == Qt::Dialog || type == Qt::Tool || type == Qt::Sheet;
}

// Puts the actions on every window that shows, and on those shown already.
class WindowActions final : public QObject {
 public:
  // The bar is the parent, so this object and its event filter end with the bar.
  WindowActions(QMenuBar* bar, QList<QAction*> actions)
      : QObject(bar), actions_(std::move(actions)) {
    for (QWidget* window : QApplication::topLevelWidgets()) add(window);
    qApp->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Show events of child widgets arrive here too; add() turns them away through takesActions().
    if (event->type() == QEvent::Show && watched->isWidgetType())
      add(static_cast<QWidget*>(watched));
    return false;
  }

 private:
  void add(QWidget* window) {
    // The bar has no parent widget when it is built, so it counts as a window itself and has to be
    // excluded by name.
    if (!takesActions(window) || window == parent()) return;
    // A window can be shown many times; the check keeps its action list unchanged after the first.
    for (QAction* action : actions_)
      if (!window->actions().contains(action)) window->addAction(action);
  }

  QList<QAction*> actions_;
};

std::function<void()> commandAction(MenuCommand command, const std::function<void()>& settings,
                                    const std::optional<std::function<void()>>& help) {
  switch (command) {
    case MenuCommand::settings:
      return settings;
    case MenuCommand::quit:
      return [] { MacCalls::live().quit(); };
    case MenuCommand::undo:
      return [] { undoInFocus(); };
    case MenuCommand::redo:
      return [] { sendToFocus("redo"); };
    case MenuCommand::cut:
      return [] { sendToFocus("cut"); };
    case MenuCommand::copy:
      return [] { sendToFocus("copy"); };
    case MenuCommand::paste:
      return [] { sendToFocus("paste"); };
    case MenuCommand::selectAll:
      return [] { sendToFocus("selectAll"); };
    case MenuCommand::find:
      return [] { emit FindNotifier::shared().find(QApplication::activeWindow()); };
    case MenuCommand::minimize:
      return [] {
        if (QWidget* window = QApplication::activeWindow()) window->showMinimized();
      };
    case MenuCommand::close:
      return [] {
        if (QWidget* window = QApplication::activeWindow()) window->close();
      };
    case MenuCommand::help:
      // Without help this is an empty function, which the handler in build() tests before calling.
      return help.value_or(std::function<void()>{});
  }
  return {};
}

}  // namespace

FindNotifier::FindNotifier() { setObjectName(kName); }

UndoTarget::UndoTarget(QWidget* owner, std::function<void()> undo)
    : QObject(owner), undo_(std::move(undo)) {}

UndoTarget* UndoTarget::of(QWidget* window) {
  if (!window) return nullptr;
  return window->findChild<UndoTarget*>();
}

FindNotifier& FindNotifier::shared() {
  // Never deleted, so the reference stays valid until the process ends.
  static FindNotifier* const notifier = new FindNotifier;
  return *notifier;
}

QMenuBar* StandardMenus::build(const QString& name, std::function<void()> settings,
                               std::optional<std::function<void()>> help) {
  // The bar holds the menus for the windows' menu buttons and never shows itself, so it takes no
  // native menu bar of the desktop: looking for one asks the session bus, and waits for it.
  const bool nativeBefore = !QCoreApplication::testAttribute(Qt::AA_DontUseNativeMenuBar);
  QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
  auto* bar = new QMenuBar;
  // The attribute applies to the whole application, so its earlier state is put back once the bar
  // is constructed: if it was off, nativeBefore is true and it is switched off again.
  QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar, !nativeBefore);
  QList<QAction*> actions;
  for (const MenuSpec& spec : standardMenus(name.toStdString(), help.has_value())) {
    QMenu* menu = bar->addMenu(QString::fromStdString(spec.title));
    for (const MenuEntry& entry : spec.entries) {
      // An entry without a command stands for a separator.
      if (!entry.command) {
        menu->addSeparator();
        continue;
      }
      QAction* action = menu->addAction(QString::fromStdString(entry.title));
      action->setShortcut(QKeySequence(QString::fromStdString(entry.shortcut)));
      action->setShortcutContext(Qt::ApplicationShortcut);
      // The handler keeps its own copy of the function, so `settings` and `help` need not outlive
      // this call.
      const auto run = commandAction(*entry.command, settings, help);
      QObject::connect(action, &QAction::triggered, action, [run] {
        if (run) run();
      });
      actions << action;
    }
  }
  // Comes after the loop because it takes a copy of the finished list. The bar owns it, so no
  // pointer is kept.
  new WindowActions(bar, actions);
  return bar;
}

}  // namespace crandle::ui
