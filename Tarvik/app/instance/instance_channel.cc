#include "Tarvik/app/instance/instance_channel.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QLocalSocket>
#include <QTimer>
#include <cerrno>

namespace tarvik {

namespace {

constexpr int kAnswerMillis = 5'000;
constexpr int kReadMillis = 5'000;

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
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return std::nullopt;
  if (!isOwnPrivateFolder(folder)) return std::nullopt;
  return folder;
}

QString instanceSocketPath(const std::string& folder, const std::string& bundleId) {
  return QString::fromStdString(folder + "/" + bundleId + ".socket");
}

bool peerIsThisUser(qintptr descriptor) {
  struct ucred peer {};
  socklen_t size = sizeof peer;
  if (getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0) {
    return false;
  }
  return size == sizeof peer && peer.uid == getuid();
}

Forwarded forwardToRunning(const QString& socketPath, const InstanceMessage& message) {
  QLocalSocket socket;
  socket.connectToServer(socketPath);
  if (!socket.waitForConnected(kAnswerMillis)) return Forwarded::noInstance;
  const std::string bytes = encodeInstanceMessage(message);
  socket.write(bytes.data(), static_cast<qint64>(bytes.size()));
  if (!socket.waitForBytesWritten(kAnswerMillis)) return Forwarded::noInstance;
  QByteArray answer;
  while (!answer.contains('\n') && socket.waitForReadyRead(kAnswerMillis)) {
    answer += socket.readAll();
  }
  if (answer.toStdString() == kInstanceTaken) return Forwarded::taken;
  if (answer.toStdString() == kInstanceOtherMac) return Forwarded::otherMac;
  return Forwarded::noInstance;
}

std::unique_ptr<InstanceServer> InstanceServer::listen(const QString& socketPath,
                                                       std::string macFolder, Handler handler) {
  std::unique_ptr<InstanceServer> instance(
      new InstanceServer(std::move(macFolder), std::move(handler)));
  instance->server_.setSocketOptions(QLocalServer::UserAccessOption);
  if (!instance->server_.listen(socketPath)) {
    // A socket file left by an instance that died: nobody answered on it, so it may go.
    if (instance->server_.serverError() != QAbstractSocket::AddressInUseError) return nullptr;
    QLocalServer::removeServer(socketPath);
    if (!instance->server_.listen(socketPath)) return nullptr;
  }
  return instance;
}

InstanceServer::InstanceServer(std::string macFolder, Handler handler)
    : macFolder_(std::move(macFolder)), handler_(std::move(handler)) {
  connect(&server_, &QLocalServer::newConnection, this, &InstanceServer::accept);
}

InstanceServer::~InstanceServer() { server_.close(); }

void InstanceServer::accept() {
  while (QLocalSocket* socket = server_.nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (!peerIsThisUser(socket->socketDescriptor())) {
      socket->abort();
      socket->deleteLater();
      continue;
    }
    auto* deadline = new QTimer(socket);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, socket, [socket] {
      socket->abort();
      socket->deleteLater();
    });
    deadline->start(kReadMillis);
    auto received = std::make_shared<std::string>();
    connect(socket, &QLocalSocket::readyRead, this, [this, socket, deadline, received] {
      const QByteArray chunk =
          socket->read(static_cast<qint64>(kInstanceMessageLimit - received->size()) + 1);
      received->append(chunk.constData(), static_cast<std::size_t>(chunk.size()));
      if (received->size() > kInstanceMessageLimit) {
        socket->abort();
        socket->deleteLater();
        return;
      }
      if (!instanceMessageComplete(*received)) return;
      deadline->stop();
      const std::optional<InstanceMessage> message = decodeInstanceMessage(*received);
      if (!message) {
        socket->abort();
        socket->deleteLater();
        return;
      }
      const bool ours = message->macFolder == macFolder_;
      const std::string_view answer = ours ? kInstanceTaken : kInstanceOtherMac;
      socket->write(answer.data(), static_cast<qint64>(answer.size()));
      socket->flush();
      socket->disconnectFromServer();
      if (ours) handler_(message->links);
    });
  }
}

}  // namespace tarvik
