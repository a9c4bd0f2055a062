/*
 * Plays the tray's watcher on a bus: items that register are listed and signalled, and the test
 * switches the host's presence by hand.
 */
#include "CrandleUI/testing/test_status_watcher.h"

namespace crandle::ui::testing {

TestStatusWatcher::TestStatusWatcher(QDBusConnection bus) : bus_(std::move(bus)) {
  // The object comes before the name, so that whoever hears of the name can ask it at once.
  served_ =
      bus_.registerObject("/StatusNotifierWatcher", this,
                          QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals |
                              QDBusConnection::ExportAllProperties) &&
      bus_.registerService("org.kde.StatusNotifierWatcher");
}

TestStatusWatcher::~TestStatusWatcher() {
  bus_.unregisterObject("/StatusNotifierWatcher");
  bus_.unregisterService("org.kde.StatusNotifierWatcher");
}

void TestStatusWatcher::RegisterStatusNotifierItem(const QString& service) {
  // Listed before the signal, so a receiver finds the item in the property. A service that
  // registers twice is listed twice.
  items_ << service;
  emit StatusNotifierItemRegistered(service);
}

// Accepted without effect; only setHostRegistered changes host_.
void TestStatusWatcher::RegisterStatusNotifierHost(const QString&) {}

void TestStatusWatcher::setHostRegistered(bool registered) {
  // Only a real change is signalled. As host_ starts true, a first call with true sends nothing.
  if (registered == host_) return;
  host_ = registered;
  if (registered) {
    emit StatusNotifierHostRegistered();
  } else {
    emit StatusNotifierHostUnregistered();
  }
}

}  // namespace crandle::ui::testing
