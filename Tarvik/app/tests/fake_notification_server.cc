/*
 * Plays the server's side of the desktop notification protocol for tests. Calls from the bus land
 * in the exported slots, which answer from the given capabilities or add to the posted list. The
 * ids handed out there are what a test passes back to the signal senders, which check nothing and
 * so can also send unknown ids or speak through another connection.
 */
#include "Tarvik/app/tests/fake_notification_server.h"

#include <QDBusMessage>

namespace tarvik::testing {

namespace {

// Serves as both the bus name and the interface name of the signals.
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

}  // namespace

FakeNotificationServer::FakeNotificationServer(QDBusConnection bus, QStringList capabilities)
    : bus_(std::move(bus)), capabilities_(std::move(capabilities)) {
  // If the name is already taken, the object is not exported and served() stays false.
  served_ = bus_.registerService(kService) &&
            bus_.registerObject(kPath, this, QDBusConnection::ExportAllSlots);
}

FakeNotificationServer::~FakeNotificationServer() {
  // Giving up path and name lets a later server in the same test take them.
  bus_.unregisterObject(kPath);
  bus_.unregisterService(kService);
}

QStringList FakeNotificationServer::GetCapabilities() { return capabilities_; }

uint FakeNotificationServer::Notify(const QString& app, uint, const QString& icon,
                                    const QString& summary, const QString& body,
                                    const QStringList& actions, const QVariantMap&, int) {
  // The replaces argument is ignored, so each call adds an entry under a new id, starting at 42.
  posted_.push_back({app, icon, summary, body, actions, ++next_});
  return next_;
}

void FakeNotificationServer::invoke(uint id, const QString& action) { invoke(id, action, bus_); }

void FakeNotificationServer::invoke(uint id, const QString& action, QDBusConnection from) {
  QDBusMessage signal =
      QDBusMessage::createSignal(kPath, kService, QStringLiteral("ActionInvoked"));
  signal << id << action;
  from.send(signal);
}

void FakeNotificationServer::invokeAt(uint id, const QString& action, QDBusConnection from,
                                      const QString& destination) {
  QDBusMessage signal = QDBusMessage::createTargetedSignal(destination, kPath, kService,
                                                           QStringLiteral("ActionInvoked"));
  signal << id << action;
  from.send(signal);
}

void FakeNotificationServer::close(uint id) {
  QDBusMessage signal =
      QDBusMessage::createSignal(kPath, kService, QStringLiteral("NotificationClosed"));
  // The u suffix matters: a plain 2 would be sent as a signed integer and change the signal's
  // signature.
  signal << id << 2u;
  bus_.send(signal);
}

}  // namespace tarvik::testing
