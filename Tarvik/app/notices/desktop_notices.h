#ifndef TARVIK_TARVIK_APP_NOTICES_DESKTOP_NOTICES_H_
#define TARVIK_TARVIK_APP_NOTICES_DESKTOP_NOTICES_H_

// The notification center of the desktop: freedesktop notifications on the session bus, as
// the three calls of `Notices::Center`.
//   - status: authorized while org.freedesktop.Notifications has an owner or can be started,
//     denied otherwise; ask answers the same (there is no request to show on this desktop).
//   - add: Notify("Tarvik", 0, icon, title, body, ["default", "Open Tarvik"], {}, -1). The body
//     carries outside text (file and app names), so it is escaped when the server reads markup
//     and sent as it is otherwise. The server's id is kept with the model's identifier, for
//     the last kIssuedLimit notifications, until the server closes it.
//   - a click is ActionInvoked(id, "default") from the very server that issued the id: it hands
//     the model's identifier to `clicked` once. The same signal from any other bus client, or
//     for an id this process never issued, is dropped.
// Errors carry the D-Bus error's name and its QDBusError::ErrorType as the code. The bus is
// reached when the center is first used, so that a launch never waits for it. Main thread.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "Tarvik/model/notices.h"

namespace tarvik {

class DesktopNotices final : public QObject {
  Q_OBJECT

 public:
  static constexpr std::size_t kIssuedLimit = 256;
  using Clicked = std::function<void(const std::string& identifier)>;
  // Gives the connection to the session bus; asked once, on the center's first call.
  using Bus = std::function<QDBusConnection()>;

  DesktopNotices(Bus bus, Clicked clicked, QString icon = QStringLiteral("tarvik"));

  // The center's calls; each does nothing once this object is gone.
  Notices::Center center();

  // `body` with "&", "<" and ">" escaped, for a server that reads markup.
  static QString escapedBody(const QString& body);

 private slots:
  void actionInvoked(const QDBusMessage& signal);
  void notificationClosed(const QDBusMessage& signal);

 private:
  void readStatus(std::function<void(std::variant<Notices::Status, Notices::Error>)> done);
  void withMarkup(std::function<void(bool)> done);
  void add(const std::string& id, const std::string& title, const std::string& line,
           std::function<void(std::optional<Notices::Error>)> done);
  void issued(std::uint32_t serverId, const std::string& id, const QString& server);
  void follow(const QString& server);
  // The connection, reached (and the server's signals followed) on the first call.
  QDBusConnection& bus();

  Bus reach_;
  std::optional<QDBusConnection> bus_;
  Clicked clicked_;
  QString icon_;
  std::optional<bool> markup_;  // the server's body-markup capability, once read
  QString server_;              // the unique name of the server that issued `issued_`
  std::map<std::uint32_t, std::string> issued_;
  std::deque<std::uint32_t> order_;  // issued ids, oldest first
};

}  // namespace tarvik

#endif  // TARVIK_TARVIK_APP_NOTICES_DESKTOP_NOTICES_H_
