#ifndef TARVIK_CRANDLEUI_TESTING_PRIVATE_BUS_H_
#define TARVIK_CRANDLEUI_TESTING_PRIVATE_BUS_H_

// A private session bus for tests: a dbus-daemon of the test's own on a socket in a scratch
// folder, never the machine's bus. Stopped when dropped.

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <optional>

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
  QProcess daemon_;
  QString address_;
  mutable QStringList names_;
};

}  // namespace crandle::ui::testing

#endif  // TARVIK_CRANDLEUI_TESTING_PRIVATE_BUS_H_
