#ifndef TARVIK_CRANDLEUI_PORTAL_HOT_KEYS_H_
#define TARVIK_CRANDLEUI_PORTAL_HOT_KEYS_H_

// Global hot keys through the desktop's GlobalShortcuts portal (Wayland sessions): one portal
// session, one BindShortcuts request per registration with each binding's name as its shortcut
// id and its preferred trigger, and the portal's Activated signal firing the name of a bound
// id of the latest registration. The portal answers later and may ask the user first, so
// `add` accepts every binding and the names missing from the portal's answer are refused
// afterwards, through HotKeys::refusedLater: the one place where refusals arrive after `set`
// has returned. Main thread only.

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <map>
#include <memory>

#include "CrandleUI/logic/hot_keys.h"

namespace crandle::ui {

// One shortcut as the portal speaks it, (s a{sv}): its id and its properties
// ("description", "preferred_trigger", "trigger_description").
struct PortalShortcut {
  QString id;
  QVariantMap properties;
};
QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut);
const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut);
// Makes PortalShortcut and its list known to QtDBus; safe to call again.
void registerPortalShortcutTypes();

class PortalHotKeys final : public QObject, public HotKeyBackend {
  Q_OBJECT

 public:
  explicit PortalHotKeys(QDBusConnection bus);
  ~PortalHotKeys() override;

  // Whether the bus offers the portal (asked once, within a second).
  static bool offered(QDBusConnection bus);

  bool add(const HotKeyId& id, const std::string& name, const Shortcut& shortcut) override;
  void remove(const HotKeyId& id) override;
  void commit() override;

 private slots:
  void sessionCreated(uint response, const QVariantMap& results);
  void bindAnswered(uint response, const QVariantMap& results, const QDBusMessage& message);
  void activated(const QDBusObjectPath& session, const QString& id, qulonglong timestamp,
                 const QVariantMap& options);

 private:
  struct Wanted {
    HotKeyId id;
    Shortcut shortcut;
  };
  // A request object's path for a fresh token, with its Response signal connected to `slot`.
  QString request(const char* slot, QString& token);
  void bind();

  QDBusConnection bus_;
  QString session_;
  std::map<std::string, Wanted> wanted_;  // by name, the portal's shortcut id
  std::map<std::string, Wanted> asked_;   // what the latest BindShortcuts asked for
  QString bindPath_;                      // the latest BindShortcuts request
  bool bindWaiting_ = false;              // a registration waits for the session
  int tokens_ = 0;
};

}  // namespace crandle::ui

Q_DECLARE_METATYPE(crandle::ui::PortalShortcut)

#endif  // TARVIK_CRANDLEUI_PORTAL_HOT_KEYS_H_
