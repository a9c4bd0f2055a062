/*
 * Lets a second start of the program hand its links to the one already running, over a Unix socket
 * in a private folder. The starting side calls forwardToRunning, which sends one message and waits
 * for one short answer. The running side holds an InstanceServer, whose accept loop makes a
 * Connection for each peer of the same user; that reads the message, answers and passes on the
 * links. Try forwardToRunning before InstanceServer::listen, because listening removes a socket
 * file that is in its way.
 */
#include "Tarvik/app/instance/instance_channel.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QTimer>
#include <cerrno>
#include <functional>

#include "base/unique_fd.h"

namespace tarvik {

namespace {

constexpr int kAnswerMillis = 5'000;
constexpr int kReadMillis = 5'000;

// lstat does not follow a symbolic link, so a link to a folder is refused as well. The mask 077
// covers all group and other bits: 0700 passes, 0750 leaves 050 and fails.
bool isOwnPrivateFolder(const std::string& path) {
  struct stat status {};
  if (lstat(path.c_str(), &status) != 0) return false;
  return S_ISDIR(status.st_mode) && status.st_uid == getuid() && (status.st_mode & 077) == 0;
}

}  // namespace

std::optional<std::string> instanceSocketFolder(const platform::EnvironmentLookup& environment) {
  const std::optional<std::string> runtime = environment("XDG_RUNTIME_DIR");
  if (!runtime || !runtime->starts_with('/')) return std::nullopt;
  const std::string folder = *runtime + "/tarvik";
  // A folder that already exists is fine at this point; its type, owner and mode are checked next,
  // since mkdir leaves them as they were.
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return std::nullopt;
  if (!isOwnPrivateFolder(folder)) return std::nullopt;
  return folder;
}

QString instanceSocketPath(const std::string& folder, const std::string& bundleId) {
  return QString::fromStdString(folder + "/" + bundleId + ".socket");
}

// The kernel supplies these credentials for the connected socket, so the peer cannot choose them
// in its message.
bool peerIsThisUser(qintptr descriptor) {
  struct ucred peer {};
  socklen_t size = sizeof peer;
  if (getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0) {
    return false;
  }
  return size == sizeof peer && peer.uid == getuid();
}

// Reports an instance only when one of the two known answers arrives in full. A failed connect, a
// broken send, a timeout or any other answer gives noInstance.
Forwarded forwardToRunning(const QString& socketPath, const InstanceMessage& message) {
  const std::string path = socketPath.toStdString();
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // One byte stays free for the terminating zero, which the zeroed address already holds. With the
  // 108 bytes Linux has here, a path may be 107 long.
  if (path.empty() || path.size() >= sizeof address.sun_path) return Forwarded::noInstance;
  path.copy(address.sun_path, sizeof address.sun_path - 1);
  const base::UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  // 5000 ms become 5 s, for each blocking call and not for the whole exchange. Keep kAnswerMillis
  // in whole seconds: the remainder is dropped, and a wait of 0 means no timeout at all.
  const timeval wait{.tv_sec = kAnswerMillis / 1000, .tv_usec = 0};
  if (!socket || setsockopt(socket.get(), SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait) != 0 ||
      setsockopt(socket.get(), SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait) != 0 ||
      connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    return Forwarded::noInstance;
  }
  const std::string bytes = encodeInstanceMessage(message);
  for (std::size_t sent = 0; sent < bytes.size();) {
    // MSG_NOSIGNAL makes a peer that has closed show up as an error here instead of a SIGPIPE that
    // would end the program.
    const ssize_t wrote =
        send(socket.get(), bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return Forwarded::noInstance;
    sent += static_cast<std::size_t>(wrote);
  }
  std::string answer;
  char chunk[64];
  while (answer.find('\n') == std::string::npos && answer.size() < sizeof chunk) {
    const ssize_t got = recv(socket.get(), chunk, sizeof chunk, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    answer.append(chunk, static_cast<std::size_t>(got));
  }
  if (answer == kInstanceTaken) return Forwarded::taken;
  if (answer == kInstanceOtherMac) return Forwarded::otherMac;
  return Forwarded::noInstance;
}

namespace {

// One accepted connection: read within the deadline and up to the cap, then one answer.
class Connection final : public QObject {
 public:
  using Done = std::function<void(const InstanceMessage&)>;
  // Takes ownership of `socket`. The deadline runs once from here and is not restarted by arriving
  // bytes, so a slow sender cannot hold the connection open.
  Connection(int socket, const std::string& macFolder, Done done, QObject* parent)
      : QObject(parent),
        socket_(socket),
        readable_(socket, QSocketNotifier::Read),
        macFolder_(macFolder),
        done_(std::move(done)) {
    connect(&readable_, &QSocketNotifier::activated, this, [this] { readSome(); });
    deadline_.setSingleShot(true);
    connect(&deadline_, &QTimer::timeout, this, [this] { end(); });
    deadline_.start(kReadMillis);
  }

 private:
  // Runs once for each readiness signal and gathers pieces in received_ until the message is
  // complete. A peer that closes early, exceeds the limit or sends something that cannot be
  // decoded is dropped without an answer.
  void readSome() {
    char chunk[16 * 1024];
    const ssize_t got = recv(socket_.get(), chunk, sizeof chunk, 0);
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) return;
    if (got <= 0) return end();
    received_.append(chunk, static_cast<std::size_t>(got));
    if (received_.size() > kInstanceMessageLimit) return end();
    if (!instanceMessageComplete(received_)) return;
    const std::optional<InstanceMessage> message = decodeInstanceMessage(received_);
    if (!message) return end();
    const bool ours = message->macFolder == macFolder_;
    const std::string_view answer = ours ? kInstanceTaken : kInstanceOtherMac;
    send(socket_.get(), answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    // Closed before done_ runs, so the other start need not wait for the handler. The object is
    // still valid afterwards, because end() only schedules its deletion.
    end();
    if (ours) done_(*message);
  }
  // Closes the connection at once; the object goes on a later turn.
  void end() {
    readable_.setEnabled(false);
    deadline_.stop();
    socket_.reset();
    deleteLater();
  }

  base::UniqueFd socket_;
  QSocketNotifier readable_;
  QTimer deadline_;
  std::string macFolder_;
  std::string received_;
  Done done_;
};

// A listening socket at `path`; none when it cannot be had.
base::UniqueFd listeningAt(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof address.sun_path) return {};
  path.copy(address.sun_path, sizeof address.sun_path - 1);
  base::UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!socket) return {};
  const auto bound = [&] {
    return bind(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  };
  // A socket file left by an instance that died: nobody answered on it, so it may go.
  if (!bound() && !(errno == EADDRINUSE && unlink(path.c_str()) == 0 && bound())) return {};
  // The mode is narrowed before listen, as no connection can be made until then. If either call
  // fails, the file bind created is removed again.
  if (chmod(path.c_str(), 0600) != 0 || ::listen(socket.get(), SOMAXCONN) != 0) {
    unlink(path.c_str());
    return {};
  }
  return socket;
}

}  // namespace

std::unique_ptr<InstanceServer> InstanceServer::listen(const QString& socketPath,
                                                       std::string macFolder, Handler handler) {
  const std::string path = socketPath.toStdString();
  base::UniqueFd listener = listeningAt(path);
  if (!listener) return nullptr;
  return std::unique_ptr<InstanceServer>(
      new InstanceServer(std::move(listener), path, std::move(macFolder), std::move(handler)));
}

InstanceServer::InstanceServer(base::UniqueFd listener, std::string path, std::string macFolder,
                               Handler handler)
    : listener_(std::move(listener)),
      path_(std::move(path)),
      ready_(listener_.get(), QSocketNotifier::Read),
      macFolder_(std::move(macFolder)),
      handler_(std::move(handler)) {
  connect(&ready_, &QSocketNotifier::activated, this, &InstanceServer::accept);
}

InstanceServer::~InstanceServer() {
  // The notifier is switched off before its descriptor closes. The file goes last, so that the
  // next start finds the path free.
  ready_.setEnabled(false);
  listener_.reset();
  unlink(path_.c_str());
}

// Takes every waiting connection in one turn. The listener is non-blocking, so accept4 fails once
// the queue is empty and the loop ends.
void InstanceServer::accept() {
  for (;;) {
    const int connection = accept4(listener_.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (connection < 0) {
      if (errno == EINTR) continue;
      return;
    }
    serve(connection);
  }
}

// Owns `connection` until a Connection takes it over. A peer of another user is closed without an
// answer. The Connection is a child of this server, so the captured `this` does not outlive it.
void InstanceServer::serve(int connection) {
  if (!peerIsThisUser(connection)) {
    close(connection);
    return;
  }
  new Connection(
      connection, macFolder_, [this](const InstanceMessage& message) { handler_(message.links); },
      this);
}

}  // namespace tarvik
