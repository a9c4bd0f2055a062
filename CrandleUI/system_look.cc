#include "CrandleUI/system_look.h"

#include <QApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QPalette>
#include <QWidget>

namespace crandle::ui {
namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kGnome = QStringLiteral("org.gnome.desktop.interface");
const QString kKde = QStringLiteral("org.kde.kdeglobals.KDE");

std::shared_ptr<SystemLook>& installed() {
  static std::shared_ptr<SystemLook> look;
  return look;
}

// The portal's Read wraps the value in one variant more than its signal does.
QVariant unwrapped(QVariant value) {
  while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
    value = qvariant_cast<QDBusVariant>(value).variant();
  return value;
}

}  // namespace

SystemLook::SystemLook(std::optional<QDBusConnection> bus) : bus_(std::move(bus)) {
  if (!bus_ || !bus_->isConnected()) return;
  // The bus finds the slot's parameter types by name, and QDBusVariant's name is known only
  // once the type is registered: in a program that has not used it yet, the connection would
  // fail without a word and no change would be heard.
  qRegisterMetaType<QDBusVariant>();
  bus_->connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), this,
                SLOT(onSettingChanged(QString, QString, QDBusVariant)));
  read(kAppearance, QStringLiteral("color-scheme"));
  read(kGnome, QStringLiteral("enable-animations"));
  read(kKde, QStringLiteral("AnimationDurationFactor"));
}

namespace {
// The process's reading repaints every widget when the desktop's setting changes, since
// widgets read the tokens at paint time.
void repaintOnChange(SystemLook& look) {
  QObject::connect(&look, &SystemLook::changed, &look, [] {
    for (QWidget* widget : QApplication::allWidgets()) widget->update();
  });
}
}  // namespace

SystemLook& SystemLook::current() {
  std::shared_ptr<SystemLook>& look = installed();
  if (!look) {
    look = std::make_shared<SystemLook>(QDBusConnection::sessionBus());
    repaintOnChange(*look);
  }
  return *look;
}

void SystemLook::install(std::shared_ptr<SystemLook> look) {
  installed() = std::move(look);
  if (installed()) repaintOnChange(*installed());
}

AppearanceMatch SystemLook::appearance() const {
  if (portalDark_) return *portalDark_ ? AppearanceMatch::dark : AppearanceMatch::light;
  const QColor window = QGuiApplication::palette().color(QPalette::Window);
  return window.lightness() < 128 ? AppearanceMatch::dark : AppearanceMatch::light;
}

bool SystemLook::reduceMotion() const { return gnomeReduce_ || kdeReduce_; }

void SystemLook::read(const QString& group, const QString& key) {
  QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, "Read");
  call << group << key;
  auto* watcher = new QDBusPendingCallWatcher(bus_->asyncCall(call), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [this, group, key](QDBusPendingCallWatcher* done) {
            const QDBusPendingReply<QDBusVariant> reply = *done;
            if (!reply.isError()) take(group, key, reply.value().variant());
            done->deleteLater();
          });
}

void SystemLook::onSettingChanged(const QString& group, const QString& key,
                                  const QDBusVariant& value) {
  take(group, key, value.variant());
}

void SystemLook::take(const QString& group, const QString& key, const QVariant& wrapped) {
  const QVariant value = unwrapped(wrapped);
  if (group == kAppearance && key == QLatin1String("color-scheme")) {
    portalDark_ = value.toUInt() == 1;
  } else if (group == kGnome && key == QLatin1String("enable-animations")) {
    gnomeReduce_ = value.typeId() == QMetaType::Bool && !value.toBool();
  } else if (group == kKde && key == QLatin1String("AnimationDurationFactor")) {
    bool number = false;
    const double factor = value.toDouble(&number);
    kdeReduce_ = number && factor == 0;
  } else {
    return;
  }
  emit changed();
}

}  // namespace crandle::ui
