#include "CrandleUI/tray_presence.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QSystemTrayIcon>

namespace crandle::ui {
namespace {

constexpr const char* kWatcher = "org.kde.StatusNotifierWatcher";
constexpr const char* kWatcherPath = "/StatusNotifierWatcher";

}  // namespace

TrayPresence::TrayPresence(QDBusConnection bus, std::function<bool()> xembedTray, QObject* parent)
    : QObject(parent), bus_(std::move(bus)), xembedTray_(std::move(xembedTray)) {
  if (!bus_.isConnected()) {
    set(xembedTray_());
    return;
  }
  names_ = new QDBusServiceWatcher(kWatcher, bus_, QDBusServiceWatcher::WatchForOwnerChange, this);
  connect(names_, &QDBusServiceWatcher::serviceOwnerChanged, this, [this] { ask(); });
  // No sender named: naming one would ask the bus for its owner and wait for the answer.
  bus_.connect(QString(), kWatcherPath, kWatcher, "StatusNotifierHostRegistered", this,
               SLOT(hostRegistered()));
  bus_.connect(QString(), kWatcherPath, kWatcher, "StatusNotifierHostUnregistered", this,
               SLOT(hostUnregistered()));
  ask();
}

TrayPresence& TrayPresence::live() {
  static TrayPresence* const presence = new TrayPresence(
      QDBusConnection::sessionBus(), [] { return QSystemTrayIcon::isSystemTrayAvailable(); });
  return *presence;
}

void TrayPresence::hostRegistered() { set(true); }

void TrayPresence::hostUnregistered() { askWatcher(); }

void TrayPresence::ask() {
  const unsigned question = ++asked_;
  QDBusMessage has = QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                    "org.freedesktop.DBus", "NameHasOwner");
  has << QString(kWatcher);
  auto* pending = new QDBusPendingCallWatcher(bus_.asyncCall(has, kAskTimeoutMs), this);
  connect(pending, &QDBusPendingCallWatcher::finished, this, [this, question, pending] {
    pending->deleteLater();
    if (question != asked_) return;
    const QDBusPendingReply<bool> owned = *pending;
    if (owned.isValid() && owned.value()) return askWatcher();
    // Without a watcher Qt's own look reaches only the bus and the X server, both of which
    // answer at once.
    set(xembedTray_());
  });
}

void TrayPresence::askWatcher() {
  const unsigned question = ++asked_;
  QDBusMessage get = QDBusMessage::createMethodCall(kWatcher, kWatcherPath,
                                                    "org.freedesktop.DBus.Properties", "Get");
  get << QString(kWatcher) << QString("IsStatusNotifierHostRegistered");
  auto* pending = new QDBusPendingCallWatcher(bus_.asyncCall(get, kAskTimeoutMs), this);
  connect(pending, &QDBusPendingCallWatcher::finished, this, [this, question, pending] {
    pending->deleteLater();
    if (question != asked_) return;
    const QDBusPendingReply<QDBusVariant> host = *pending;
    set(host.isValid() && host.value().variant().toBool());
  });
}

void TrayPresence::set(bool shown) {
  const bool first = !shown_.has_value();
  if (!first && *shown_ == shown) return;
  shown_ = shown;
  emit changed(shown);
}

}  // namespace crandle::ui
