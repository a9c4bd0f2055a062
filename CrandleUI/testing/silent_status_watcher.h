#ifndef TARVIK_CRANDLEUI_TESTING_SILENT_STATUS_WATCHER_H_
#define TARVIK_CRANDLEUI_TESTING_SILENT_STATUS_WATCHER_H_

// A StatusNotifierWatcher that never answers: a connection of its own to a private bus that
// owns org.kde.StatusNotifierWatcher and then reads nothing, as a hung tray host would. It
// speaks the wire protocol over its own socket, so nothing of the test's own D-Bus waits with
// it. The name goes when it is dropped.

#include <QString>

namespace crandle::ui::testing {

class SilentStatusWatcher {
 public:
  // Connects to the bus at `address` ("unix:path=…") and asks for the name.
  explicit SilentStatusWatcher(const QString& address);
  ~SilentStatusWatcher();
  SilentStatusWatcher(const SilentStatusWatcher&) = delete;
  SilentStatusWatcher& operator=(const SilentStatusWatcher&) = delete;

  // Whether the bus made it the name's owner.
  bool served() const { return served_; }

 private:
  int socket_ = -1;
  bool served_ = false;
};

}  // namespace crandle::ui::testing

#endif  // TARVIK_CRANDLEUI_TESTING_SILENT_STATUS_WATCHER_H_
