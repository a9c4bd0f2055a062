/*
 * Builds the paths and macOS version of a chosen Mac and holds one such value for the process.
 * of() opens the Mac folder, reads the version file through it and falls back to the default major
 * when any step fails. set() and the two readers share currentLock, and the first value set wins.
 * set() has to run before current(), which otherwise aborts.
 */
#include "CrandleKit/permissions/running_mac.h"

#include <cstdio>
#include <cstdlib>

#include "base/mutex.h"
#include "base/plist.h"

namespace crandle {
namespace {

// SystemVersion.plist is a few hundred bytes.
constexpr std::size_t kSystemVersionLimit = 64 * 1024;

base::Mutex currentLock;
// Built on the first call, so it does not depend on the order of static initialization. The
// reference itself may be used only under currentLock.
std::optional<RunningMac>& currentMac() TARVIK_REQUIRES(currentLock) {
  static std::optional<RunningMac> mac;
  return mac;
}

}  // namespace

RunningMac RunningMac::of(const platform::MacChoice& choice) {
  RunningMac mac{.choice = choice, .localLibrary = "/Library", .home = "/Users/" + choice.user};
  const auto folder = mac.folder();
  const auto bytes =
      folder ? folder->readFile(kSystemVersionPlist, kSystemVersionLimit) : std::nullopt;
  const auto major = bytes ? majorVersion(*bytes) : std::nullopt;
  mac.macOSMajor = major.value_or(kDefaultMacOSMajor);
  return mac;
}

std::optional<int> RunningMac::majorVersion(const base::Bytes& systemVersionPlist) {
  const auto plist = base::parsePlist(systemVersionPlist);
  const auto* dictionary = plist ? plist->dictionary() : nullptr;
  if (dictionary == nullptr) return std::nullopt;
  const auto entry = dictionary->find("ProductVersion");
  if (entry == dictionary->end() || entry->second.string() == nullptr) return std::nullopt;
  const std::string_view version = *entry->second.string();
  const std::string_view major = version.substr(0, version.find('.'));
  // "26.1" leaves "26", a version without a dot is taken whole, and ".1" leaves nothing and is
  // refused. The limit of four digits keeps the sum below well inside an int.
  if (major.empty() || major.size() > 4) return std::nullopt;
  int number = 0;
  for (const char c : major) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + (c - '0');
  }
  return number;
}

std::optional<platform::RootedFolder> RunningMac::folder() const {
  return platform::RootedFolder::open(choice.folder, platform::Resolution::inRoot);
}

std::optional<std::string> RunningMac::relativeOf(std::string_view path) const {
  if (!path.starts_with('/')) return std::nullopt;
  return std::string(path.substr(1));
}

void RunningMac::set(RunningMac mac) {
  base::MutexLock lock(currentLock);
  if (!currentMac()) currentMac() = std::move(mac);
}

std::optional<RunningMac> RunningMac::currentIfSet() {
  base::MutexLock lock(currentLock);
  return currentMac();
}

std::optional<std::string> RunningMac::hostPathOf(std::string_view path) const {
  const auto relative = relativeOf(path);
  if (!relative) return std::nullopt;
  // "/" gives the folder itself, without a trailing slash.
  return relative->empty() ? choice.folder : choice.folder + "/" + *relative;
}

const RunningMac& RunningMac::current() {
  base::MutexLock lock(currentLock);
  if (!currentMac()) {
    std::fputs("the Mac to look at was used before it was chosen\n", stderr);
    std::abort();
  }
  // The reference outlives the lock. That holds only because set() never replaces a stored value,
  // so a way to reset it would need another return type.
  return *currentMac();
}

}  // namespace crandle
