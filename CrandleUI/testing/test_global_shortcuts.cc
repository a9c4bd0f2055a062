/*
 * Serves the portal's object and name, with one request pattern for both calls: CreateSession and
 * BindShortcuts hand their results to answer(), which returns a request path and sends the
 * Response signal on it later. CreateSession also stores the session path that activate() puts
 * into its signal, so a session has to be created first.
 */
#include "CrandleUI/testing/test_global_shortcuts.h"

#include <QDBusMessage>
#include <QTimer>

namespace crandle::ui::testing {
namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");

}  // namespace

TestGlobalShortcuts::TestGlobalShortcuts(QDBusConnection bus) : bus_(std::move(bus)) {
  registerPortalShortcutTypes();
  served_ = bus_.registerObject(
                kPath, this, QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals) &&
            bus_.registerService(kService);
}

TestGlobalShortcuts::~TestGlobalShortcuts() {
  bus_.unregisterService(kService);
  bus_.unregisterObject(kPath);
}

QDBusObjectPath TestGlobalShortcuts::answer(const QVariantMap& options, QVariantMap results) {
  // Builds the path from the caller's unique name, so it is the one the caller can work out
  // beforehand: ":1.42" with token "t1" ends in "/request/1_42/t1".
  QString sender = message().service().mid(1);
  sender.replace('.', '_');
  const QString path =
      kPath + "/request/" + sender + "/" + options.value("handle_token").toString();
  // The zero timer lets the method's reply leave before the signal. The path is made outside the
  // lambda because message() is valid only during the call; `this` as context drops the answer if
  // the portal goes first.
  QTimer::singleShot(0, this, [this, path, results = std::move(results)] {
    QDBusMessage response =
        QDBusMessage::createSignal(path, "org.freedesktop.portal.Request", "Response");
    // Response code 0 means success; it must be unsigned to match the signal's signature.
    response << 0u << results;
    bus_.send(response);
  });
  return QDBusObjectPath(path);
}

QDBusObjectPath TestGlobalShortcuts::CreateSession(const QVariantMap& options) {
  QString sender = message().service().mid(1);
  sender.replace('.', '_');
  session_ = kPath + "/session/" + sender + "/" + options.value("session_handle_token").toString();
  return answer(options, {{"session_handle", QVariant::fromValue(QDBusObjectPath(session_))}});
}

QDBusObjectPath TestGlobalShortcuts::BindShortcuts(const QDBusObjectPath&,
                                                   const QList<PortalShortcut>& shortcuts,
                                                   const QString&, const QVariantMap& options) {
  ++binds_;
  asked_ = shortcuts;
  // A refused shortcut is just absent from a successful answer, while asked_ still holds it.
  QList<PortalShortcut> bound;
  for (const PortalShortcut& shortcut : shortcuts)
    if (!refused_.contains(shortcut.id)) bound << shortcut;
  return answer(options, {{"shortcuts", QVariant::fromValue(bound)}});
}

void TestGlobalShortcuts::activate(const QString& id) {
  emit Activated(QDBusObjectPath(session_), id, 0, {});
}

}  // namespace crandle::ui::testing
