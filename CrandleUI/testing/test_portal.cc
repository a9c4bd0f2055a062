/*
 * Keeps settings in one map that set() fills and Read looks up, served as the desktop portal's
 * object for the lifetime of the instance.
 */
#include "CrandleUI/testing/test_portal.h"

#include <QDBusMessage>

namespace crandle::ui::testing {
namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");

// The line break keeps pairs apart that would otherwise join alike: "a" with "bc" and "ab" with
// "c".
QString keyOf(const QString& group, const QString& key) { return group + '\n' + key; }

}  // namespace

TestPortal::TestPortal(QDBusConnection bus) : bus_(std::move(bus)) {
  qRegisterMetaType<QDBusVariant>();
  served_ =
      bus_.registerObject(kPortalPath, this,
                          QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals) &&
      bus_.registerService(kPortalService);
}

TestPortal::~TestPortal() {
  bus_.unregisterService(kPortalService);
  bus_.unregisterObject(kPortalPath);
}

void TestPortal::set(const QString& group, const QString& key, const QVariant& value) {
  // Stored before the signal, so a listener that reads at once gets the new value.
  values_[keyOf(group, key)] = value;
  emit SettingChanged(group, key, QDBusVariant(value));
}

QDBusVariant TestPortal::Read(const QString& group, const QString& key) {
  const auto found = values_.find(keyOf(group, key));
  if (found == values_.end()) {
    // After an explicit error reply Qt does not send the return value, so the empty variant never
    // reaches the caller.
    sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                   QStringLiteral("Requested setting not found"));
    return {};
  }
  return QDBusVariant(QVariant::fromValue(QDBusVariant(*found)));
}

}  // namespace crandle::ui::testing
