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
  connect(names_, &QDBusServiceWatcher::serviceOwnerChanged, this,
          [this](const QString&, const QString&, const QString& owner) { follow(owner); });
  // No sender named: naming one would ask the bus for its owner and wait for the answer. The
  // slots check the sender against the owner heard of instead.
  bus_.connect(QString(), kWatcherPath, kWatcher, "StatusNotifierHostRegistered", this,
               SLOT(hostRegistered(QDBusMessage)));
  bus_.connect(QString(), kWatcherPath, kWatcher, "StatusNotifierHostUnregistered", this,
               SLOT(hostUnregistered(QDBusMessage)));
  ask();
}

TrayPresence& TrayPresence::live() {
  static TrayPresence* const presence = new TrayPresence(
      QDBusConnection::sessionBus(), [] { return QSystemTrayIcon::isSystemTrayAvailable(); });
  return *presence;
}

void TrayPresence::hostRegistered(const QDBusMessage& signal) {
  if (!owner_.isEmpty() && signal.service() == owner_) set(true);
}

void TrayPresence::hostUnregistered(const QDBusMessage& signal) {
  if (!owner_.isEmpty() && signal.service() == owner_) askWatcher();
}

void TrayPresence::ask() {
  const unsigned question = ++asked_;
  QDBusMessage who = QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                    "org.freedesktop.DBus", "GetNameOwner");
  who << QString(kWatcher);
  auto* pending = new QDBusPendingCallWatcher(bus_.asyncCall(who, kAskTimeoutMs), this);
  connect(pending, &QDBusPendingCallWatcher::finished, this, [this, question, pending] {
    pending->deleteLater();
    if (question != asked_) return;
    // The bus answers with an error where no one owns the name.
    const QDBusPendingReply<QString> owner = *pending;
    follow(owner.isValid() ? owner.value() : QString());
  });
}

void TrayPresence::follow(const QString& owner) {
  owner_ = owner;
  if (!owner_.isEmpty()) return askWatcher();
  // A question still out to a watcher that left is dropped.
  ++asked_;
  // Without a watcher Qt's own look reaches only the bus and the X server, both of which answer
  // at once.
  set(xembedTray_());
}

void TrayPresence::askWatcher() {
  const unsigned question = ++asked_;
  // Asked of the owner by its unique name, so that the answer is the owner's.
  QDBusMessage get = QDBusMessage::createMethodCall(owner_, kWatcherPath,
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
