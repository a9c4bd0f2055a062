/*
 * Sends notifications over D-Bus and turns a click on one back into the identifier it was sent
 * with. `add` goes through `withMarkup`, then sends Notify, and the id in the reply goes to
 * `issued`. `bus` connects the signal slots on first use, so they are in place before the first
 * Notify leaves. `issued_` and `order_` hold the same ids and must change together; `server_`
 * names the one server those ids are valid for.
 */
#include "Tarvik/app/notices/desktop_notices.h"

#include <QDBusConnectionInterface>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>

#include "TarvikCore/text/words.h"

namespace tarvik {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kBusService = QStringLiteral("org.freedesktop.DBus");
const QString kBusPath = QStringLiteral("/org/freedesktop/DBus");

Notices::Error errorOf(const QDBusError& error) {
  return {error.name().toStdString(), static_cast<long>(error.type())};
}

QString textOf(const std::string& text) { return QString::fromStdString(text); }

// Calls `method` and hands its reply to `done` on a later turn of the event loop. Where no
// session bus was reached, Qt answers a call never: the reply is then a "disconnected" error.
void callAsync(QDBusConnection& bus, QObject* owner, QDBusMessage call,
               std::function<void(const QDBusMessage&)> done) {
  if (!bus.isConnected()) {
    // Queued rather than called here, so `done` runs after the caller has returned, and is dropped
    // if `owner` is destroyed first.
    QMetaObject::invokeMethod(
        owner,
        [call = std::move(call), done = std::move(done)] {
          done(call.createErrorReply(QDBusError::Disconnected, QStringLiteral("no session bus")));
        },
        Qt::QueuedConnection);
    return;
  }
  // The watcher is a child of `owner`, which is also the connection's context, so a reply that
  // arrives after `owner` is destroyed runs nothing. The callbacks that capture `this` depend on
  // that.
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), owner);
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, owner,
                   [done = std::move(done)](QDBusPendingCallWatcher* finished) {
                     finished->deleteLater();
                     done(finished->reply());
                   });
}

QDBusMessage busCall(const QString& method, const QVariantList& arguments = {}) {
  // The bus's own interface has the same name as its service, hence `kBusService` twice.
  QDBusMessage call = QDBusMessage::createMethodCall(kBusService, kBusPath, kBusService, method);
  call.setArguments(arguments);
  return call;
}

}  // namespace

DesktopNotices::DesktopNotices(Bus bus, Clicked clicked, QString icon)
    : reach_(std::move(bus)), clicked_(std::move(clicked)), icon_(std::move(icon)) {}

QDBusConnection& DesktopNotices::bus() {
  if (bus_) return *bus_;
  bus_.emplace(reach_());
  // Signals are taken only from the unique name that owns the service's name: the bus library
  // follows the owner. The handlers check the sender once more, against the server that issued
  // the id, since a signal sent to this process directly passes every match rule.
  bus_->connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                SLOT(actionInvoked(QDBusMessage)));
  bus_->connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                SLOT(notificationClosed(QDBusMessage)));
  return *bus_;
}

QString DesktopNotices::escapedBody(const QString& body) {
  QString escaped;
  escaped.reserve(body.size());
  // One pass over the source characters, so the "&" of an entity just written is not escaped
  // again: "a<b & c" becomes "a&lt;b &amp; c".
  for (const QChar c : body) {
    if (c == u'&')
      escaped += QStringLiteral("&amp;");
    else if (c == u'<')
      escaped += QStringLiteral("&lt;");
    else if (c == u'>')
      escaped += QStringLiteral("&gt;");
    else
      escaped += c;
  }
  return escaped;
}

Notices::Center DesktopNotices::center() {
  // The closures can outlive this object. The pointer then reads null, and they return without
  // running `done`.
  const QPointer<DesktopNotices> self(this);
  using Status = Notices::Status;
  return {
      .status =
          [self](std::function<void(Status)> done) {
            if (!self) return;
            self->readStatus([done = std::move(done)](const auto& read) {
              // A bare Status has no room for an error, so a failed read counts as denied; `ask`
              // passes the error on instead.
              const Status* status = std::get_if<Status>(&read);
              done(status ? *status : Status::denied);
            });
          },
      .ask =
          [self](std::function<void(std::variant<bool, Notices::Error>)> done) {
            if (!self) return;
            self->readStatus([done = std::move(done)](const auto& read) {
              if (const auto* error = std::get_if<Notices::Error>(&read)) return done(*error);
              done(std::get<Status>(read) == Status::authorized);
            });
          },
      .add =
          [self](const std::string& id, const std::string& title, const std::string& line,
                 std::function<void(std::optional<Notices::Error>)> done) {
            if (self) self->add(id, title, line, std::move(done));
          },
  };
}

void DesktopNotices::readStatus(
    std::function<void(std::variant<Notices::Status, Notices::Error>)> done) {
  using Status = Notices::Status;
  // Asking for the owner does not start the server. Only when the name has no owner does a second
  // call look at the services the bus could start.
  callAsync(bus(), this, busCall(QStringLiteral("NameHasOwner"), {kService}),
            [this, done = std::move(done)](const QDBusMessage& owned) {
              if (owned.type() == QDBusMessage::ErrorMessage)
                return done(errorOf(QDBusError(owned)));
              if (owned.arguments().value(0).toBool()) return done(Status::authorized);
              callAsync(bus(), this, busCall(QStringLiteral("ListActivatableNames")),
                        [done](const QDBusMessage& listed) {
                          if (listed.type() == QDBusMessage::ErrorMessage)
                            return done(errorOf(QDBusError(listed)));
                          const bool startable =
                              listed.arguments().value(0).toStringList().contains(kService);
                          done(startable ? Status::authorized : Status::denied);
                        });
            });
}

void DesktopNotices::withMarkup(std::function<void(bool)> done) {
  if (markup_) return done(*markup_);
  const QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                           QStringLiteral("GetCapabilities"));
  callAsync(bus(), this, call, [this, done = std::move(done)](const QDBusMessage& reply) {
    // A server that cannot say what it reads gets plain text, asked again next time.
    if (reply.type() == QDBusMessage::ErrorMessage) return done(false);
    markup_ = reply.arguments().value(0).toStringList().contains(QStringLiteral("body-markup"));
    done(*markup_);
  });
}

void DesktopNotices::add(const std::string& id, const std::string& title, const std::string& line,
                         std::function<void(std::optional<Notices::Error>)> done) {
  // The strings are captured by value: the references may end with this call, while the replies
  // come later.
  withMarkup([this, id, title, line, done = std::move(done)](bool markup) {
    const QString body = markup ? escapedBody(textOf(line)) : textOf(line);
    const QString open = textOf(Words::setupButton(FirstRun::Action::openTarvik).value_or(""));
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    // Qt derives the D-Bus signature from these variant types, so they must stay as Notify
    // expects: 0u for an unsigned id, an int for the timeout. Id 0 asks for a new notification
    // rather than replacing one, and -1 leaves the expiry to the server. Actions go in pairs of
    // key and label.
    call.setArguments({QStringLiteral("Tarvik"), 0u, icon_, textOf(title), body,
                       QStringList{QStringLiteral("default"), open}, QVariantMap(), -1});
    callAsync(bus(), this, call, [this, id, done](const QDBusMessage& reply) {
      if (reply.type() == QDBusMessage::ErrorMessage) return done(errorOf(QDBusError(reply)));
      // The reply's service is the sender's unique name, the same form that signals carry, so the
      // handlers can compare the two.
      issued(reply.arguments().value(0).toUInt(), id, reply.service());
      done(std::nullopt);
    });
  });
}

void DesktopNotices::issued(std::uint32_t serverId, const std::string& id, const QString& server) {
  follow(server);
  // An id already present gets the new identifier but keeps its place, so `order_` lists each id
  // once. With 256 ids held, a new one makes 257 and the loop drops the oldest.
  if (issued_.insert_or_assign(serverId, id).second) order_.push_back(serverId);
  while (order_.size() > kIssuedLimit) {
    issued_.erase(order_.front());
    order_.pop_front();
  }
}

// Ids belong to the server that issued them: a new server (the old one went away and another
// took the name) starts afresh.
void DesktopNotices::follow(const QString& server) {
  if (server == server_) return;
  server_ = server;
  issued_.clear();
  order_.clear();
}

void DesktopNotices::actionInvoked(const QDBusMessage& signal) {
  if (signal.service() != server_ || signal.arguments().size() != 2) return;
  // Other action keys leave the id in place, so a later default click still counts.
  if (signal.arguments().at(1).toString() != QStringLiteral("default")) return;
  const auto found = issued_.find(signal.arguments().at(0).toUInt());
  if (found == issued_.end()) return;
  // Copied out because the erase below invalidates `found`. The id is forgotten before the
  // callback runs, so a repeated signal finds nothing to report.
  const std::string identifier = found->second;
  std::erase(order_, found->first);
  issued_.erase(found);
  clicked_(identifier);
}

void DesktopNotices::notificationClosed(const QDBusMessage& signal) {
  if (signal.service() != server_ || signal.arguments().empty()) return;
  const std::uint32_t serverId = signal.arguments().at(0).toUInt();
  // A clicked id is already gone when its close signal comes, and `order_` is then not searched.
  if (issued_.erase(serverId) > 0) std::erase(order_, serverId);
}

}  // namespace tarvik
