#ifndef TARVIK_TARVIK_APP_INSTANCE_INSTANCE_CHANNEL_H_
#define TARVIK_TARVIK_APP_INSTANCE_INSTANCE_CHANNEL_H_

// One Tarvik per user: the running instance listens on a local socket in the user's runtime
// folder, and a second launch hands it its links (or a reopen) and exits. The socket is outside
// input: a peer of another uid is closed unread, a message is capped at 64 KiB and read within
// 5 s, and only a well-formed message is handed on. The socket is a plain Unix-domain stream
// socket watched by Qt's core notifiers, so the program needs no network module. Main thread
// only.

#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Tarvik/app/instance/instance_message.h"
#include "base/unique_fd.h"
#include "platform/mac_choice.h"

namespace tarvik {

// $XDG_RUNTIME_DIR/tarvik, made with mode 0700 when missing. Nothing when XDG_RUNTIME_DIR is not
// an absolute path, or the folder is a link, another user's, or open to group or others.
std::optional<std::string> instanceSocketFolder(const platform::EnvironmentLookup& environment);

// The socket of the application `bundleId` in `folder`.
QString instanceSocketPath(const std::string& folder, const std::string& bundleId);

enum class Forwarded {
  noInstance,  // nobody listens: this launch is the instance
  taken,       // the running instance took the message
  otherMac,    // the running instance looks at another Mac
};

// Sends `message` to the instance at `socketPath` and waits up to 5 s for its answer; an
// instance that does not answer counts as none.
Forwarded forwardToRunning(const QString& socketPath, const InstanceMessage& message);

class InstanceServer final : public QObject {
  Q_OBJECT

 public:
  // Every message that names `macFolder`: its links (none for a reopen).
  using Handler = std::function<void(const std::vector<std::string>& links)>;

  // Listens at `socketPath` (mode 0600), replacing a socket that nobody answers on. Nothing
  // when it cannot. The socket goes with the server.
  static std::unique_ptr<InstanceServer> listen(const QString& socketPath, std::string macFolder,
                                                Handler handler);
  ~InstanceServer() override;

 private:
  InstanceServer(base::UniqueFd listener, std::string path, std::string macFolder, Handler handler);
  void accept();
  void serve(int connection);

  base::UniqueFd listener_;
  std::string path_;
  QSocketNotifier ready_;
  std::string macFolder_;
  Handler handler_;
};

// Whether the peer of the connected local socket `descriptor` runs as this process's user.
bool peerIsThisUser(qintptr descriptor);

}  // namespace tarvik

#endif  // TARVIK_TARVIK_APP_INSTANCE_INSTANCE_CHANNEL_H_
