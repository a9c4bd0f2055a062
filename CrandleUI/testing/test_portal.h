#ifndef TARVIK_CRANDLEUI_TESTING_TEST_PORTAL_H_
#define TARVIK_CRANDLEUI_TESTING_TEST_PORTAL_H_

// A small XDG Settings portal for tests: it answers Read for the values it was given and
// sends SettingChanged when one changes, on the connection it is served on.

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusVariant>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariant>

namespace crandle::ui::testing {

class TestPortal final : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

 public:
  // Registers the portal's name and object on `bus`; `served()` tells whether that worked.
  explicit TestPortal(QDBusConnection bus);
  ~TestPortal() override;

  bool served() const { return served_; }
  // Stores the value and announces it.
  void set(const QString& group, const QString& key, const QVariant& value);

 public slots:
  // As the portal answers: the value wrapped in one variant more; an unknown key is the
  // portal's NotFound error.
  QDBusVariant Read(const QString& group, const QString& key);

 signals:
  void SettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

 private:
  QDBusConnection bus_;
  QMap<QString, QVariant> values_;
  bool served_ = false;
};

}  // namespace crandle::ui::testing

#endif  // TARVIK_CRANDLEUI_TESTING_TEST_PORTAL_H_
