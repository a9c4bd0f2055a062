/*
 * Binds global shortcuts through the desktop portal over D-Bus, with calls that do not wait and
 * answers that arrive as signals. The constructor asks for a session; add and remove only edit
 * wanted_, and commit sends the whole set, at once or when sessionCreated delivers the session.
 * bind copies wanted_ to asked_, in which bindAnswered finds the refused names and activated looks
 * up the id to fire. request connects each answer's signal before its call is sent, so a quick
 * answer is not missed.
 */
#include "CrandleUI/portal_hot_keys.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusReply>

#include "CrandleUI/logic/system_shortcuts.h"

namespace crandle::ui {
namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");

// The ids of a BindShortcuts answer's "shortcuts".
QStringList boundIds(const QVariantMap& results) {
  QStringList ids;
  const QVariant shortcuts = results.value("shortcuts");
  // A nested D-Bus value arrives as a QDBusArgument still to be decoded. Anything else yields no
  // ids, and bindAnswered then refuses every name asked for.
  if (!shortcuts.canConvert<QDBusArgument>()) return ids;
  QList<PortalShortcut> list;
  shortcuts.value<QDBusArgument>() >> list;
  for (const PortalShortcut& shortcut : list) ids << shortcut.id;
  return ids;
}

}  // namespace

// The field order inside the structure makes the D-Bus signature, so the reading operator below
// must keep the same order.
QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut) {
  argument.beginStructure();
  argument << shortcut.id << shortcut.properties;
  argument.endStructure();
  return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut) {
  argument.beginStructure();
  argument >> shortcut.id >> shortcut.properties;
  argument.endStructure();
  return argument;
}

void registerPortalShortcutTypes() {
  // The initialiser of a static runs once, at the first call; later calls do nothing.
  static const bool registered = [] {
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<QList<PortalShortcut>>();
    return true;
  }();
  (void)registered;
}

PortalHotKeys::PortalHotKeys(QDBusConnection bus) : bus_(std::move(bus)) {
  registerPortalShortcutTypes();
  bus_.connect(kService, kPath, kInterface, "Activated", this,
               SLOT(activated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
  QString token;
  // CreateSession is sent once per object, so the returned path is not kept, unlike the one in
  // bind.
  request(SLOT(sessionCreated(uint, QVariantMap)), token);
  QDBusMessage create =
      QDBusMessage::createMethodCall(kService, kPath, kInterface, "CreateSession");
  create << QVariantMap{{"handle_token", token}, {"session_handle_token", token}};
  bus_.call(create, QDBus::NoBlock);
}

PortalHotKeys::~PortalHotKeys() {
  // Closing the session lets the portal release every binding at once. After the
  // application has gone, the portal sees the connection close and releases them itself.
  if (!session_.isEmpty() && QCoreApplication::instance())
    bus_.call(QDBusMessage::createMethodCall(kService, session_, "org.freedesktop.portal.Session",
                                             "Close"),
              QDBus::NoBlock);
}

bool PortalHotKeys::offered(QDBusConnection bus) {
  // The connection is tested first, since a bus that is not connected may have no interface object
  // to ask.
  if (!bus.isConnected() || !bus.interface()->isServiceRegistered(kService)) return false;
  QDBusMessage introspect = QDBusMessage::createMethodCall(
      kService, kPath, "org.freedesktop.DBus.Introspectable", "Introspect");
  // Events run while waiting, so a portal served by this very thread can answer.
  const QDBusReply<QString> xml = bus.call(introspect, QDBus::BlockWithGui, 1000);
  // The quotes make the whole name match, not a longer one that starts the same. An error or a
  // timeout counts as not offered.
  return xml.isValid() && xml.value().contains("\"" + kInterface + "\"");
}

// The portal derives the same path from the caller's unique name and token: ":1.42" with the
// second token gives "/request/1_42/crandle2" under kPath. A fresh token per request keeps the
// answers apart.
QString PortalHotKeys::request(const char* slot, QString& token) {
  token = QStringLiteral("crandle%1").arg(++tokens_);
  QString sender = bus_.baseService().mid(1);
  sender.replace('.', '_');
  const QString path = kPath + "/request/" + sender + "/" + token;
  bus_.connect(kService, path, kRequest, "Response", this, slot);
  return path;
}

bool PortalHotKeys::add(const HotKeyId& id, const std::string& name, const Shortcut& shortcut) {
  // A name added again replaces its earlier binding; nothing reaches the portal before commit.
  wanted_[name] = {id, shortcut};
  return true;
}

void PortalHotKeys::remove(const HotKeyId& id) {
  // The map is keyed by name, so an id has to be searched for among the entries.
  std::erase_if(wanted_, [&](const auto& entry) { return entry.second.id == id; });
}

void PortalHotKeys::commit() {
  if (session_.isEmpty()) {
    // Several commits before the session exists end in one bind, with wanted_ as it stands by
    // then.
    bindWaiting_ = true;  // bound once the session is there
    return;
  }
  bind();
}

void PortalHotKeys::bind() {
  bindWaiting_ = false;
  // Drops the subscription to the previous request, whose answer no longer matters.
  if (!bindPath_.isEmpty())
    bus_.disconnect(kService, bindPath_, kRequest, "Response", this,
                    SLOT(bindAnswered(uint, QVariantMap, QDBusMessage)));
  QString token;
  bindPath_ = request(SLOT(bindAnswered(uint, QVariantMap, QDBusMessage)), token);
  // A copy, because add and remove may change wanted_ before the portal answers.
  asked_ = wanted_;
  QList<PortalShortcut> shortcuts;
  for (const auto& [name, wanted] : wanted_) {
    QVariantMap properties{{"description", QString::fromStdString(name)}};
    // A shortcut with no portal trigger is still requested, just without a preference.
    if (const auto trigger = portalTrigger(wanted.shortcut))
      properties["preferred_trigger"] = QString::fromStdString(*trigger);
    shortcuts << PortalShortcut{QString::fromStdString(name), properties};
  }
  QDBusMessage bind = QDBusMessage::createMethodCall(kService, kPath, kInterface, "BindShortcuts");
  bind << QVariant::fromValue(QDBusObjectPath(session_)) << QVariant::fromValue(shortcuts)
       << QString() << QVariantMap{{"handle_token", token}};
  bus_.call(bind, QDBus::NoBlock);
}

void PortalHotKeys::sessionCreated(uint response, const QVariantMap& results) {
  // Any response but 0 means the request did not succeed. Once a session is set, a further answer
  // cannot replace it.
  if (response != 0 || !session_.isEmpty()) return;
  // The handle is accepted as a string or as an object path; the type test sends plain strings
  // through toString.
  const QVariant handle = results.value("session_handle");
  session_ = handle.canConvert<QDBusObjectPath>() && handle.userType() != QMetaType::QString
                 ? handle.value<QDBusObjectPath>().path()
                 : handle.toString();
  if (session_.isEmpty()) return;
  if (bindWaiting_) bind();
}

void PortalHotKeys::bindAnswered(uint response, const QVariantMap& results,
                                 const QDBusMessage& message) {
  if (message.path() != bindPath_) return;  // an older registration's answer
  // A failed response binds nothing, so all the names count as refused. On success, asking for a,
  // b and c and getting a and c back refuses only b.
  const QStringList bound = response == 0 ? boundIds(results) : QStringList();
  std::vector<HotKeyId> refused;
  for (const auto& [name, wanted] : asked_)
    if (!bound.contains(QString::fromStdString(name))) refused.push_back(wanted.id);
  if (!refused.empty() && registry()) registry()->refusedLater(refused);
}

void PortalHotKeys::activated(const QDBusObjectPath& session, const QString& id, qulonglong,
                              const QVariantMap&) {
  if (session.path() != session_ || !registry()) return;
  const auto found = asked_.find(id.toStdString());
  // A binding removed since the last commit is still known to the portal, so it must also be in
  // wanted_ to fire.
  if (found == asked_.end() || !wanted_.contains(found->first)) return;
  registry()->fire(found->second.id);
}

}  // namespace crandle::ui
