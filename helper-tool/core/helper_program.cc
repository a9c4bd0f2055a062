/*
 * Starts the root helper in a fixed order: check the user, the configuration and the Mac folder,
 * open the socket, then serve until the server ends. A failed check returns before the next step,
 * so a refused start opens no socket. The caller rule and the open Mac are set up once here and
 * shared by the connections, while a signal thread reaches the running server through one guarded
 * pointer.
 */
#include "helper-tool/core/helper_program.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <iostream>
#include <memory>
#include <thread>
#include <variant>

#include "TarvikCore/helper/helper_identity.h"
#include "base/mutex.h"
#include "mac-adapters/helper_service/root_helper_service.h"
#include "platform/helper_registration/helper_config.h"
#include "platform/helper_socket/helper_connection.h"
#include "platform/helper_socket/helper_listener.h"
#include "platform/helper_socket/peer_check.h"
#include "platform/install_places.h"
#include "platform/root_chain.h"

namespace tarvik::helper {
namespace {

int refuse(const std::string& why) {
  std::cerr << "TarvikHelper: " << why << "\n";
  return kRefusedStart;
}

// The signals that end the helper, taken by one thread with sigwait; every thread started
// after this inherits them blocked.
sigset_t endingSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGHUP);
  return signals;
}

// Stops the server it is given on the first ending signal, for as long as it has one.
class SignalStop {
 public:
  SignalStop() {
    const sigset_t signals = endingSignals();
    ::pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    // The thread is detached and keeps a pointer to this object, which must therefore live as long
    // as the process; its one instance is static.
    std::thread([this, signals] {
      int signal = 0;
      while (::sigwait(&signals, &signal) != 0) {
      }
      // The lock is held through stop, so serve(nullptr) cannot return while the server is still
      // in use here.
      base::MutexLock lock(mutex_);
      if (server_ != nullptr) server_->stop();
    }).detach();
  }
  void serve(HelperServer* server) {
    base::MutexLock lock(mutex_);
    server_ = server;
  }

 private:
  base::Mutex mutex_;
  HelperServer* server_ TARVIK_GUARDED_BY(mutex_) = nullptr;
};

ServiceFactory liveServices(std::shared_ptr<const HelperMac> mac) {
  // Runs once per decoded request: the services share one open Mac, but each gets its own
  // callerWaits, so parallel connections do not mix up their callers.
  return [mac = std::move(mac)](CallerWaits callerWaits) -> Service {
    RootHelperService service = RootHelperService::live(mac);
    service.callerWaits = std::move(callerWaits);
    return [service = std::move(service)](const RootHelperRequest& request) {
      return service.handle(request);
    };
  };
}

}  // namespace

HelperProgramPlaces installedHelperPlaces() {
  const auto identity =
      HelperIdentity::of(HelperIdentity::bundleID(HelperIdentity::Program::helper));
  return HelperProgramPlaces{.config = std::string(platform::InstallPlaces::helperConfig()),
                             .socket = platform::helperSocketPath(identity.machService)};
}

int runHelperProgram(const HelperProgramPlaces& places) {
  if (::geteuid() != 0) return refuse("it must run as root");
  // The file's status is checked before its content is read, and a file that fails counts as no
  // configuration.
  const auto config = platform::rootOwnedFileStatus(places.config)
                          ? platform::readHelperConfig(places.config, 0)
                          : std::nullopt;
  if (!config) return refuse("its configuration " + places.config + " is missing or unsafe");
  if (!platform::isRootChain(config->mac))
    return refuse("the Mac folder " + config->mac + " is not root's alone");
  auto mac = HelperMac::open(config->mac);
  if (!mac) return refuse("the Mac folder " + config->mac + " cannot be opened");

  // The stop thread exists before any other, so every thread has the signals blocked.
  static SignalStop signalStop;
  // The listener must outlive the server, which only borrows its descriptor; declared first, it is
  // destroyed last.
  auto listener = platform::HelperListener::open(places.socket);
  if (auto* failure = std::get_if<std::string>(&listener)) {
    std::cerr << "TarvikHelper: " << *failure << "\n";
    return kNoSocket;
  }
  const platform::PeerRule callers{.users = config->users, .app = config->app};
  HelperServer server(HelperServerSetup{
      .listener = std::get<platform::HelperListener>(listener).fd(),
      .callerCheck = [callers](int socket) { return platform::isAllowedPeer(socket, callers); },
      .services = liveServices(std::make_shared<const HelperMac>(std::move(*mac))),
      .clock = std::make_shared<SteadyHelperClock>(),
      .readLimit = places.readLimit});
  signalStop.serve(&server);
  const int status = server.run();
  // Clears the pointer before the server goes out of scope; a signal after this finds nothing to
  // stop.
  signalStop.serve(nullptr);
  return status;
}

}  // namespace tarvik::helper
