#ifndef TARVIK_CRANDLEUI_TRAY_PRESENCE_H_
#define TARVIK_CRANDLEUI_TRAY_PRESENCE_H_

// Whether the desktop has a tray, as last heard, never asked while someone waits for the
// answer. A StatusNotifierWatcher on the session bus is asked without waiting (its property
// IsStatusNotifierHostRegistered) and then followed by its signals and by the bus's news of its
// name; where no watcher owns the name, an XEmbed tray on the X server counts. Only the name's
// owner is heard: a host signal from any other connection on the bus changes nothing. A watcher
// that never answers leaves the last answer standing (no tray at first), so nothing that reads
// `shown()` (closing the window, Quit, SIGTERM) waits on another process. Main thread only.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QDBusServiceWatcher;

namespace crandle::ui {

class TrayPresence final : public QObject {
  Q_OBJECT

 public:
  // How long a question to the watcher may go unanswered before it counts as no tray.
  static constexpr int kAskTimeoutMs = 5'000;

  // Follows the tray on `bus`; `xembedTray` tells whether an XEmbed tray runs (asked only
  // while no watcher owns its name).
  TrayPresence(QDBusConnection bus, std::function<bool()> xembedTray, QObject* parent = nullptr);
  // The program's own, on the session bus, made on first use.
  static TrayPresence& live();

  // The last answer: false until one came.
  bool shown() const { return shown_.value_or(false); }
  // Whether any answer came yet.
  bool known() const { return shown_.has_value(); }

 signals:
  // The first answer, and every change after it.
  void changed(bool shown);

 private slots:
  // The watcher's signals, with the message that carried them, to tell who sent it.
  void hostRegistered(const QDBusMessage& signal);
  void hostUnregistered(const QDBusMessage& signal);

 private:
  // Asks the bus who owns the watcher's name.
  void ask();
  // Follows the watcher's name to `owner` (a unique name; empty for none).
  void follow(const QString& owner);
  void askWatcher();
  void set(bool shown);

  QDBusConnection bus_;
  std::function<bool()> xembedTray_;
  QDBusServiceWatcher* names_ = nullptr;
  // The watcher's unique name on the bus, as last heard; empty while none is known.
  QString owner_;
  std::optional<bool> shown_;
  // Answers to older questions are dropped once a newer one is asked.
  unsigned asked_ = 0;
};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_TRAY_PRESENCE_H_
