/*
 * Runs a bus daemon in a scratch folder and hands out Qt connections to it by name, keeping those
 * names for the destructor.
 */
#include "CrandleUI/testing/private_bus.h"

namespace crandle::ui::testing {

std::unique_ptr<PrivateBus> PrivateBus::start() {
  std::unique_ptr<PrivateBus> bus(new PrivateBus);
  if (!bus->folder_.isValid()) return nullptr;
  bus->daemon_.emplace(bus->folder_.path().toStdString());
  if (!bus->daemon_->running()) return nullptr;
  bus->address_ = QString::fromStdString(bus->daemon_->address());
  return bus;
}

PrivateBus::~PrivateBus() {
  // The body runs before the members are destroyed, so Qt drops these connections while daemon_
  // still exists.
  for (const QString& name : names_) QDBusConnection::disconnectFromBus(name);
}

QDBusConnection PrivateBus::connect(const QString& name) const {
  names_.append(name);
  return QDBusConnection::connectToBus(address_, name);
}

}  // namespace crandle::ui::testing
