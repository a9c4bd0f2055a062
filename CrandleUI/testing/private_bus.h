#ifndef TARVIK_CRANDLEUI_TESTING_PRIVATE_BUS_H_
#define TARVIK_CRANDLEUI_TESTING_PRIVATE_BUS_H_

// A private session bus for Qt tests: platform::testing::PrivateBus in a scratch folder of its
// own, with connections by name. Stopped when dropped.

#include <QDBusConnection>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <optional>

#include "platform/testing/private_bus.h"

namespace crandle::ui::testing {

class PrivateBus {
 public:
  // Starts the daemon; nothing when dbus-daemon is missing or does not answer.
  static std::unique_ptr<PrivateBus> start();
  ~PrivateBus();

  const QString& address() const { return address_; }
  // A connection of its own to the bus under `name`.
  QDBusConnection connect(const QString& name) const;

 private:
  PrivateBus() = default;

  QTemporaryDir folder_;
  std::optional<platform::testing::PrivateBus> daemon_;
  QString address_;
  mutable QStringList names_;
};

}  // namespace crandle::ui::testing

#endif  // TARVIK_CRANDLEUI_TESTING_PRIVATE_BUS_H_
