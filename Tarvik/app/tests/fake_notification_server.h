#ifndef TARVIK_TARVIK_APP_TESTS_FAKE_NOTIFICATION_SERVER_H_
#define TARVIK_TARVIK_APP_TESTS_FAKE_NOTIFICATION_SERVER_H_

// A notification server for tests: it serves org.freedesktop.Notifications on the connection
// it is given, with the capabilities it is given, keeps every notification posted and sends
// the server's signals when told.

#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <vector>

namespace tarvik::testing {

class FakeNotificationServer final : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

 public:
  struct Posted {
    QString app;
    QString icon;
    QString summary;
    QString body;
    QStringList actions;
    uint id;
  };

  FakeNotificationServer(QDBusConnection bus, QStringList capabilities);
  ~FakeNotificationServer() override;

  bool served() const { return served_; }
  const std::vector<Posted>& posted() const { return posted_; }

  // Sends ActionInvoked(id, action) or NotificationClosed(id, 2) from `from` (by default the
  // server's own connection).
  void invoke(uint id, const QString& action);
  void invoke(uint id, const QString& action, QDBusConnection from);
  // The same sent to `destination` alone, which no match rule filters.
  void invokeAt(uint id, const QString& action, QDBusConnection from, const QString& destination);
  void close(uint id);

 public slots:
  QStringList GetCapabilities();
  uint Notify(const QString& app, uint replaces, const QString& icon, const QString& summary,
              const QString& body, const QStringList& actions, const QVariantMap& hints,
              int timeout);

 private:
  QDBusConnection bus_;
  QStringList capabilities_;
  std::vector<Posted> posted_;
  bool served_ = false;
  uint next_ = 41;
};

}  // namespace tarvik::testing

#endif  // TARVIK_TARVIK_APP_TESTS_FAKE_NOTIFICATION_SERVER_H_
