#ifndef TARVIK_CRANDLEUI_TESTING_TEST_GLOBAL_SHORTCUTS_H_
#define TARVIK_CRANDLEUI_TESTING_TEST_GLOBAL_SHORTCUTS_H_

// A small GlobalShortcuts portal for tests: it creates sessions, binds every shortcut asked
// for except the refused ones, answers each request through its Request object's Response
// signal a turn later, as the portal does, and sends Activated on demand.

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusObjectPath>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariantMap>

#include "CrandleUI/portal_hot_keys.h"

namespace crandle::ui::testing {

class TestGlobalShortcuts final : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.GlobalShortcuts")

 public:
  explicit TestGlobalShortcuts(QDBusConnection bus);
  ~TestGlobalShortcuts() override;

  bool served() const { return served_; }
  // Ids that BindShortcuts leaves out of its answer.
  void refuse(QSet<QString> ids) { refused_ = std::move(ids); }
  // The shortcuts of the latest BindShortcuts, as asked.
  const QList<PortalShortcut>& asked() const { return asked_; }
  int binds() const { return binds_; }
  // Sends Activated for `id` on the latest session.
  void activate(const QString& id);

 public slots:
  QDBusObjectPath CreateSession(const QVariantMap& options);
  QDBusObjectPath BindShortcuts(const QDBusObjectPath& session,
                                const QList<crandle::ui::PortalShortcut>& shortcuts,
                                const QString& parentWindow, const QVariantMap& options);

 signals:
  void Activated(const QDBusObjectPath& session, const QString& id, qulonglong timestamp,
                 const QVariantMap& options);

 private:
  // The request path of the caller's token; answers on it a turn later.
  QDBusObjectPath answer(const QVariantMap& options, QVariantMap results);

  QDBusConnection bus_;
  bool served_ = false;
  QSet<QString> refused_;
  QList<PortalShortcut> asked_;
  QString session_;
  int binds_ = 0;
};

}  // namespace crandle::ui::testing

#endif  // TARVIK_CRANDLEUI_TESTING_TEST_GLOBAL_SHORTCUTS_H_
