/*
 * Works out how far the helper is set up by looking at files, without connecting to its socket.
 * `HelperPlaces` carries the paths, the expected owner and the configuration reader. `helperSetup`
 * puts them through three checks in turn (installed, configured, listening), and the first that
 * fails names the result. No result is kept here between calls.
 */
#include "platform/helper_registration/helper_setup.h"

#include <sys/stat.h>

#include <algorithm>
#include <optional>

#include "platform/helper_registration/helper_config.h"
#include "platform/helper_socket/helper_connection.h"
#include "platform/install_places.h"
#include "platform/main_bundle.h"

namespace platform {
namespace {

std::optional<struct stat> statusFollowing(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return std::nullopt;
  return status;
}

bool isRegularFile(const std::string& path) {
  const auto status = statusFollowing(path);
  return status && S_ISREG(status->st_mode);
}

// Compares what the paths lead to, so two spellings of a path, or a link and its target, match.
// False when either cannot be looked up, even if the two strings are equal.
bool sameFile(const std::string& one, const std::string& other) {
  const auto first = statusFollowing(one);
  const auto second = statusFollowing(other);
  return first && second && first->st_dev == second->st_dev && first->st_ino == second->st_ino;
}

bool isInstalled(const HelperPlaces& places) {
  return isRegularFile(places.helperProgram) && isRegularFile(places.socketUnit) &&
         isRegularFile(places.serviceUnit) && sameFile(places.ownProgram, places.installedApp);
}

// The Mac folder must match for root as well; uid 0 only skips the user list.
bool fits(const HelperPlaces& places, const std::string& macFolder, uid_t user) {
  const auto config = places.readConfig(places.config, places.ownerUID);
  if (!config || !sameFile(config->mac, macFolder)) return false;
  return user == 0 || std::ranges::find(config->users, user) != config->users.end();
}

// Uses `lstat`, so a link to a socket does not count. A socket file with no process behind it
// does, as nothing connects here.
bool isListening(const HelperPlaces& places) {
  struct stat status {};
  return ::lstat(places.socket.c_str(), &status) == 0 && S_ISSOCK(status.st_mode) &&
         status.st_uid == places.ownerUID;
}

}  // namespace

std::string helperSocketUnit(std::string_view machService) {
  return std::string(machService) + ".socket";
}

std::string helperServiceUnit(std::string_view machService) {
  return std::string(machService) + ".service";
}

// `readConfig` is not set here and so keeps its default, `readHelperConfig`.
HelperPlaces HelperPlaces::installed(std::string_view machService) {
  const std::string units = std::string(InstallPlaces::systemdUnitFolder()) + "/";
  return HelperPlaces{.helperProgram = installedTool("tarvik-helper"),
                      .socketUnit = units + helperSocketUnit(machService),
                      .serviceUnit = units + helperServiceUnit(machService),
                      .config = std::string(InstallPlaces::helperConfig()),
                      .socket = helperSocketPath(machService),
                      .installedApp = std::string(InstallPlaces::application()),
                      .ownProgram = runningProgram().value_or(""),
                      .ownerUID = 0};
}

// With the program and units in place but a configuration that lists only user 1000, user 1001
// gets `notConfigured` even if the socket exists.
HelperSetup helperSetup(const HelperPlaces& places, const std::string& macFolder, uid_t user) {
  if (!isInstalled(places)) return HelperSetup::notInstalled;
  if (!fits(places, macFolder, user)) return HelperSetup::notConfigured;
  if (!isListening(places)) return HelperSetup::notListening;
  return HelperSetup::listening;
}

}  // namespace platform
