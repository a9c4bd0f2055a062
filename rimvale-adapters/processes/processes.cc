/*
 * Finds the processes whose program lies in the Mac folder by walking /proc, and gives each the
 * path it has on the Mac. Listing, searching by folder and ending an app's processes all start
 * from that one walk; the question of which apps run takes its entries from a function, so it also
 * works on a list made elsewhere. A process can end or its identifier be reused after the walk, so
 * signalling keeps the host path and compares it again.
 */
#include "rimvale-adapters/processes/processes.h"

#include <dirent.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <optional>
#include <string_view>

#include "base/unique_fd.h"
#include "base/utf8.h"

namespace rimvale {
namespace {

// A process of this machine whose program lies in the Mac folder.
struct HostProcess {
  // The host path is kept unrepaired beside the Mac path because signalIfStill compares it with a
  // fresh reading of the link.
  std::int32_t pid;
  std::string program;  // the host path, as /proc names it
  ItemPath path;        // the Mac path
};

// The program of a process as /proc links it; nothing when it cannot be read.
std::optional<std::string> programOf(std::int32_t pid) {
  std::array<char, 4096> buffer{};
  const std::string link = "/proc/" + std::to_string(pid) + "/exe";
  // readlink writes no terminating null, so the returned length bounds the text.
  const ssize_t length = ::readlink(link.c_str(), buffer.data(), buffer.size());
  if (length < 1) return std::nullopt;
  return std::string(buffer.data(), static_cast<std::size_t>(length));
}

// The Mac path of a host path; nothing outside the Mac folder.
std::optional<ItemPath> macPathOf(const std::string& program, const platform::MacChoice& mac) {
  // The added "/" keeps out siblings: with the folder "/srv/mac", "/srv/macbook/x" does not match.
  if (!program.starts_with(mac.folder + "/")) return std::nullopt;
  const std::string repaired = base::repairUtf8(program);
  // Cutting only the folder's length leaves the leading slash: "/srv/mac/Applications/A.app/x"
  // becomes "/Applications/A.app/x".
  return ItemPath(repaired.substr(mac.folder.size()));
}

std::vector<std::int32_t> numericEntriesOfProc() {
  std::vector<std::int32_t> pids;
  struct Closer {
    void operator()(DIR* folder) const { ::closedir(folder); }
  };
  const std::unique_ptr<DIR, Closer> proc(::opendir("/proc"));
  if (!proc) return pids;
  while (const dirent* entry = ::readdir(proc.get())) {
    const std::string_view name(entry->d_name);
    // The test for an empty name is needed because all_of is true for an empty range.
    if (name.empty() ||
        !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    const long pid = std::stol(std::string(name));
    // The bounds are tested before the value is narrowed to 32 bits; 0 is dropped as well.
    if (pid >= 1 && pid <= INT32_MAX) pids.push_back(static_cast<std::int32_t>(pid));
  }
  // readdir promises no order, so the ascending order of the list comes from this sort.
  std::sort(pids.begin(), pids.end());
  return pids;
}

std::vector<HostProcess> hostProcesses(const platform::MacChoice& mac) {
  std::vector<HostProcess> processes;
  for (const std::int32_t pid : numericEntriesOfProc()) {
    const auto program = programOf(pid);
    // A process may have ended since the folder was read, or its link may not be readable; it is
    // skipped and the walk goes on.
    if (!program) continue;
    if (auto path = macPathOf(*program, mac))
      processes.push_back({pid, *program, *std::move(path)});
  }
  return processes;
}

constexpr std::string_view kBundleMark = ".app/";

// ".app/" in any letter case.
bool isBundleMark(std::string_view text) {
  // This form of equal also compares the lengths, so a shorter text is no match. Only the text's
  // characters are lowered, since the mark is already lower case.
  return std::equal(
      text.begin(), text.end(), kBundleMark.begin(), kBundleMark.end(),
      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

// Signals the process through a pidfd once /proc shows it still runs `program`.
void signalIfStill(const HostProcess& process, int signal) {
  // The pidfd must be opened before the link is read again. In the other order the identifier
  // could pass to a new process between the two steps, and that one would get the signal. Once
  // open, the pidfd stays tied to its process, so if that ends the signal fails. An unreadable
  // link compares unequal and sends nothing.
  const base::UniqueFd pidfd(static_cast<int>(::syscall(SYS_pidfd_open, process.pid, 0)));
  if (!pidfd || programOf(process.pid) != process.program) return;
  ::syscall(SYS_pidfd_send_signal, pidfd.get(), signal, nullptr, 0);
}

}  // namespace

std::vector<ProcessEntry> Processes::list(const platform::MacChoice& mac) {
  std::vector<ProcessEntry> entries;
  for (HostProcess& process : hostProcesses(mac))
    entries.push_back({process.pid, std::move(process.path)});
  return entries;
}

std::vector<std::int32_t> Processes::pids(const ItemPath& folder,
                                          const std::vector<ProcessEntry>& entries) {
  std::vector<std::int32_t> found;
  // An identifier that occurs in several entries is kept once, at its first place.
  for (const ProcessEntry& entry : entries)
    if (entry.path.isInside(folder) &&
        std::find(found.begin(), found.end(), entry.pid) == found.end())
      found.push_back(entry.pid);
  return found;
}

std::vector<std::int32_t> Processes::pids(const ItemPath& folder, const platform::MacChoice& mac) {
  return pids(folder, list(mac));
}

std::set<std::string> Processes::running(const std::vector<AppIdentity>& apps,
                                         const std::function<std::vector<ProcessEntry>()>& list) {
  if (apps.empty()) return {};
  std::set<std::string> bundles;
  for (const ProcessEntry& entry : list()) {
    const std::string& path = entry.path.string();
    // Adding on the left side avoids unsigned underflow for paths shorter than the mark. For
    // "/Applications/A.app/Contents/B.app/Contents/MacOS/b" the first match is at 15, and 15 + 4
    // characters give "/Applications/A.app"; the scan goes on and also adds
    // "/Applications/A.app/Contents/B.app".
    for (std::size_t at = 0; at + kBundleMark.size() <= path.size(); ++at)
      if (isBundleMark(std::string_view(path).substr(at, kBundleMark.size())))
        bundles.insert(path.substr(0, at + 4));
  }
  std::set<std::string> ids;
  // This lookup is exact, so an app's path must be spelled as in the process's path. Apps that
  // share a bundle identifier give one result.
  for (const AppIdentity& app : apps)
    if (bundles.contains(app.path.string())) ids.insert(app.bundleID);
  return ids;
}

std::set<std::string> Processes::running(const std::vector<AppIdentity>& apps,
                                         const platform::MacChoice& mac) {
  // Capturing by reference is enough, as the function is called before this one returns.
  return running(apps, [&mac] { return list(mac); });
}

void Processes::quit(const AppIdentity& app, const platform::MacChoice& mac) {
  close(app.path, false, mac);
}

void Processes::forceQuit(const AppIdentity& app, const platform::MacChoice& mac) {
  close(app.path, true, mac);
}

void Processes::close(const ItemPath& folder, bool force, const platform::MacChoice& mac) {
  // The processes are listed once, so one that starts after the listing gets no signal.
  for (const HostProcess& process : hostProcesses(mac))
    if (process.path.isInside(folder)) signalIfStill(process, force ? SIGKILL : SIGTERM);
}

}  // namespace rimvale
