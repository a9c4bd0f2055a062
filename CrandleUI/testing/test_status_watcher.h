#ifndef TARVIK_CRANDLEUI_TESTING_TEST_STATUS_WATCHER_H_
#define TARVIK_CRANDLEUI_TESTING_TEST_STATUS_WATCHER_H_

// A StatusNotifierWatcher for tests: it serves org.kde.StatusNotifierWatcher on the connection
// it is given, says whether a tray host runs (one does unless told otherwise, and each change is
// signalled as a watcher does), and keeps the services of the items that register.

#include <QDBusConnection>
#include <QObject>
#include <QStringList>

namespace crandle::ui::testing {

class TestStatusWatcher final : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
  Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
  Q_PROPERTY(int ProtocolVersion READ protocolVersion)
  Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)

 public:
  explicit TestStatusWatcher(QDBusConnection bus);
  ~TestStatusWatcher() override;

  bool served() const { return served_; }
  bool hostRegistered() const { return host_; }
  // A tray host comes or goes.
  void setHostRegistered(bool registered);
  int protocolVersion() const { return 0; }
  QStringList items() const { return items_; }

 public slots:
  void RegisterStatusNotifierItem(const QString& service);
  void RegisterStatusNotifierHost(const QString& service);

 signals:
  void StatusNotifierItemRegistered(const QString& service);
  void StatusNotifierHostRegistered();
  void StatusNotifierHostUnregistered();

 private:
  QDBusConnection bus_;
  QStringList items_;
  bool host_ = true;
  bool served_ = false;
};

}  // namespace crandle::ui::testing

#endif  // TARVIK_CRANDLEUI_TESTING_TEST_STATUS_WATCHER_H_
