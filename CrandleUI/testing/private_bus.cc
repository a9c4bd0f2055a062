#include "CrandleUI/testing/private_bus.h"

#include <QFile>

namespace crandle::ui::testing {

std::unique_ptr<PrivateBus> PrivateBus::start() {
  std::unique_ptr<PrivateBus> bus(new PrivateBus);
  if (!bus->folder_.isValid()) return nullptr;
  const QString config = bus->folder_.filePath(QStringLiteral("bus.conf"));
  QFile file(config);
  if (!file.open(QIODevice::WriteOnly)) return nullptr;
  file.write(QStringLiteral(
                 "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration "
                 "1.0//EN\" \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                 "<busconfig><type>session</type><listen>unix:dir=%1</listen>"
                 "<auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\" "
                 "eavesdrop=\"true\"/><allow eavesdrop=\"true\"/><allow own=\"*\"/></policy>"
                 "</busconfig>\n")
                 .arg(bus->folder_.path())
                 .toUtf8());
  file.close();
  bus->daemon_.setProgram(QStringLiteral("dbus-daemon"));
  bus->daemon_.setArguments({QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                             QStringLiteral("--print-address=1")});
  bus->daemon_.start();
  if (!bus->daemon_.waitForStarted(5000)) return nullptr;
  while (!bus->daemon_.canReadLine())
    if (!bus->daemon_.waitForReadyRead(5000)) return nullptr;
  bus->address_ = QString::fromUtf8(bus->daemon_.readLine()).trimmed();
  if (bus->address_.isEmpty()) return nullptr;
  return bus;
}

PrivateBus::~PrivateBus() {
  for (const QString& name : names_) QDBusConnection::disconnectFromBus(name);
  daemon_.terminate();
  if (!daemon_.waitForFinished(3000)) daemon_.kill();
  daemon_.waitForFinished(3000);
}

QDBusConnection PrivateBus::connect(const QString& name) const {
  names_.append(name);
  return QDBusConnection::connectToBus(address_, name);
}

}  // namespace crandle::ui::testing
