#include "CrandleUI/tray_presence.h"

#include <xcb/xcb.h>

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QGuiApplication>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace crandle::ui {
namespace {

constexpr const char* kWatcher = "org.kde.StatusNotifierWatcher";
constexpr const char* kWatcherPath = "/StatusNotifierWatcher";

// Whether an XEmbed tray runs on the X server: the tray selection of the first screen has an
// owner. Asked of the X server alone, never through Qt's own tray check, which asks the session
// bus's watcher as well and keeps that first answer for the program's life, so that a watcher
// that came later would never get the item.
bool xembedTrayRuns() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  if (!connection) return false;
  constexpr const char* kSelection = "_NET_SYSTEM_TRAY_S0";
  const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> atom(
      xcb_intern_atom_reply(
          connection,
          xcb_intern_atom(connection, 1, static_cast<uint16_t>(std::strlen(kSelection)),
                          kSelection),
          nullptr),
      &free);
  if (!atom || atom->atom == XCB_ATOM_NONE) return false;
  const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&free)> owner(
      xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom),
                                    nullptr),
      &free);
  return owner && owner->owner != XCB_WINDOW_NONE;
}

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
  static TrayPresence* const presence =
      new TrayPresence(QDBusConnection::sessionBus(), xembedTrayRuns);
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
  // Without a watcher only the X server is asked, which answers at once.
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
