/*
 * Passes a sentence to the hook and then to the installed announcer, and implements the announcer
 * used by default. That one keeps a single zero-size child per window and renames it for each
 * sentence; an accessibility factory gives the child the alert role. Hook and announcer are
 * function statics, made at first use and shared by the whole program.
 */
#include "CrandleUI/announce.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QWidget>

namespace crandle::ui {
namespace {

constexpr const char* kAlertName = "crandle.announcement";

// The invisible child of a window that carries the announced sentence.
class AlertElement final : public QWidget {
 public:
  explicit AlertElement(QWidget* window) : QWidget(window) {
    setObjectName(kAlertName);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(0, 0, 0, 0);
    // The element has no size, but it must still count as shown, or its accessible state would be
    // invisible.
    show();
  }
};

class AlertAccessible final : public QAccessibleWidget {
 public:
  explicit AlertAccessible(QWidget* widget)
      : QAccessibleWidget(widget, QAccessible::AlertMessage) {}
};

QAccessibleInterface* alertAccessible(const QString& key, QObject* object) {
  // The class declares no meta object of its own, so Qt asks for it under the name QWidget; the
  // cast then tells it from plain widgets.
  if (key != QLatin1String("QWidget")) return nullptr;
  if (auto* alert = dynamic_cast<AlertElement*>(object)) return new AlertAccessible(alert);
  return nullptr;
}

std::shared_ptr<Announcer>& installedAnnouncer() {
  static std::shared_ptr<Announcer> announcer = std::make_shared<LiveAnnouncer>();
  return announcer;
}

}  // namespace

std::function<void(const QString&)>& Announce::heard() {
  static std::function<void(const QString&)> hook;
  return hook;
}

Announcer& Announce::announcer() { return *installedAnnouncer(); }

void Announce::install(std::shared_ptr<Announcer> announcer) {
  installedAnnouncer() = announcer ? std::move(announcer) : std::make_shared<LiveAnnouncer>();
}

void Announce::say(const QString& text) {
  if (heard()) heard()(text);
  QObject* element = QApplication::activeWindow();
  if (!element) element = QCoreApplication::instance();
  announcer().announce(text, element, kPriority);
}

void LiveAnnouncer::announce(const QString& text, QObject* element, int) {
  static const bool factory = [] {
    QAccessible::installFactory(alertAccessible);
    return true;
  }();
  (void)factory;
  auto* window = qobject_cast<QWidget*>(element);
  if (!window) {
    // No window to hold an alert element: an alert on the application itself.
    QAccessibleEvent alert(element, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
    return;
  }
  // Looks at direct children only, so an element that belongs to a nested widget is not taken for
  // this window's own.
  auto* alert = window->findChild<AlertElement*>(kAlertName, Qt::FindDirectChildrenOnly);
  if (!alert) alert = new AlertElement(window);
  alert->setAccessibleName(text);  // posts the name change
}

}  // namespace crandle::ui
