// The stand-in of the Mac's script runner for the Finder trash, called as
//   osascript --mac FOLDER [--mac-user NAME] - ARGUMENTS...
// with the script on standard input. It runs exactly the Finder trash's three scripts, compared
// byte for byte, and refuses any other (exit 1, a line on standard error):
//   - delete: each argument that exists goes into its Trash on the Mac's disk under a free name
//     (the Mac's one rule for Trash folders); each new path is printed on a line, a folder's
//     with a trailing "/";
//   - move: the items of arguments 2 onward go into the folder of argument 1, never replacing;
//   - put back: argument 2 must be exactly the put-back shell script, which then runs as root
//     (through pkexec for a user, directly for root) as `/bin/sh -c SCRIPT rimvale-putback` with
//     arguments 3 onward, their Mac paths given as host paths inside the Mac folder; its output
//     is printed as it came. A cancelled prompt reports "(-128)".
// The arguments are only ever data: never part of a script or a command line of a shell.

#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "base/process_runner.h"
#include "platform/entry_writes.h"
#include "platform/finder/finder_scripts.h"
#include "platform/mac_choice.h"
#include "rimvale-adapters/disk/host_path.h"
#include "rimvale-adapters/disk/mac_disk.h"
#include "rimvale-adapters/disk/system_failure.h"
#include "rimvale-adapters/trash/system_trash.h"

namespace {

using rimvale::ItemPath;

constexpr int kFailed = 1;
constexpr int kUsage = 64;
constexpr std::size_t kScriptLimit = 1 << 20;
constexpr double kShellSeconds = 900;
// pkexec's status when the administrator did not approve.
constexpr int kNotApproved = 126;

int fail(const std::string& why) {
  std::cerr << "osascript: " << why << "\n";
  return kFailed;
}

int deleteItems(const rimvale::MacDisk& mac, const std::vector<std::string>& paths) {
  rimvale::SystemTrash trash(mac.fileSystem, mac.roots.home);
  int status = 0;
  for (const std::string& text : paths) {
    const ItemPath path(text);
    if (!mac.fileSystem->node(path)) continue;
    const auto moved = trash.trash(path);
    if (const auto* failure = std::get_if<rimvale::FileFailure>(&moved)) {
      status = fail(text + ": " + failure->description);
      continue;
    }
    const ItemPath& place = std::get<ItemPath>(moved);
    const bool folder = mac.fileSystem->node(place).value_or(rimvale::Node{}).isFolder();
    std::cout << place.string() << (folder ? "/" : "") << "\n";
  }
  return status;
}

int moveItems(const rimvale::MacDisk& mac, const std::vector<std::string>& arguments) {
  const rimvale::DiskFileSystem& disk = *mac.fileSystem;
  if (arguments.empty()) return fail("no destination folder");
  const ItemPath destination(arguments.front());
  const auto folder = disk.node(destination);
  if (!folder || !folder->isFolder()) return fail(arguments.front() + " is no folder (-1728)");
  int status = 0;
  for (std::size_t index = 1; index < arguments.size(); ++index) {
    const ItemPath item(arguments[index]);
    const auto from = disk.relativeOf(item);
    const auto to = disk.relativeOf(destination.appending(item.name()));
    const auto fromSlot = from && disk.node(item) ? disk.folder().slot(*from) : std::nullopt;
    const auto toSlot = to ? disk.folder().slot(*to) : std::nullopt;
    if (!fromSlot) continue;
    const int error =
        toSlot ? platform::renameWithoutReplacing(*fromSlot, *toSlot) : base::ErrnoCode(ENOENT);
    if (error != 0) status = fail(item.string() + ": " + rimvale::systemFailure(error).description);
  }
  return status;
}

// The put-back arguments with their paths as the host's: the holding folder and each original
// resolved inside the Mac folder, the Trash folder as its plain place there (the script itself
// refuses a Trash reached through a link).
std::optional<std::vector<std::string>> hostArguments(const rimvale::MacDisk& mac,
                                                      const std::string& folder,
                                                      std::vector<std::string> arguments) {
  const rimvale::DiskFileSystem& disk = *mac.fileSystem;
  if (arguments.size() < 4 || (arguments.size() - 4) % 3 != 0) return std::nullopt;
  const auto resolved = [&](std::string& text) {
    const auto host = rimvale::hostPathOf(disk, folder, ItemPath(text));
    if (host) text = *host;
    return host.has_value();
  };
  const auto relative = disk.relativeOf(ItemPath(arguments[2]));
  if (!relative || !resolved(arguments[0])) return std::nullopt;
  arguments[2] = relative->empty() ? folder : folder + "/" + *relative;
  for (std::size_t original = 6; original < arguments.size(); original += 3)
    if (!resolved(arguments[original])) return std::nullopt;
  return arguments;
}

int putBack(const rimvale::MacDisk& mac, const std::string& folder,
            const std::vector<std::string>& arguments) {
  if (arguments.size() < 2 || arguments[1] != platform::putBackShell())
    return fail("only the put-back script runs with administrator rights");
  const auto given = hostArguments(mac, folder, {arguments.begin() + 2, arguments.end()});
  if (!given) return fail("the put-back arguments do not name places of this Mac");
  std::vector<std::string> command{"-c", platform::withGnuStat(arguments[1]), "rimvale-putback"};
  command.insert(command.end(), given->begin(), given->end());
  std::string program = "/bin/sh";
  if (::geteuid() != 0) {
    command.insert(command.begin(), program);
    program = "/usr/bin/pkexec";
  }
  const auto end = base::runProcessToEnd(
      {.executable = program, .arguments = command, .limit = kShellSeconds, .keepError = true});
  if (!end) return fail("execution error: the command did not finish. (-1712)");
  if (::geteuid() != 0 && end->status == kNotApproved)
    return fail("execution error: User canceled. (-128)");
  if (end->bySignal || end->status != 0) {
    return fail("execution error: The command exited with a non-zero status. (" +
                std::to_string(end->status) + ")");
  }
  std::cout << end->output;
  return 0;
}

// The Mac of the leading switches and the arguments after them.
struct Call {
  platform::MacChoice mac;
  std::vector<std::string> arguments;
};

std::optional<Call> readCall(const std::vector<std::string>& arguments) {
  if (arguments.size() < 2 || arguments[0] != platform::kMacSwitch) return std::nullopt;
  platform::MacRequest request{.folder = arguments[1],
                               .user = std::nullopt,
                               .source = platform::MacRequest::Source::argument};
  std::size_t at = 2;
  if (arguments.size() >= 4 && arguments[2] == platform::kMacUserSwitch) {
    request.user = arguments[3];
    at = 4;
  }
  if (at >= arguments.size() || arguments[at] != "-") return std::nullopt;
  auto checked = platform::checkedMac(request);
  if (auto* choice = std::get_if<platform::MacChoice>(&checked))
    return Call{std::move(*choice),
                {arguments.begin() + static_cast<std::ptrdiff_t>(at) + 1, arguments.end()}};
  std::cerr << "osascript: " << std::get<platform::MacRefusal>(checked).message << "\n";
  return std::nullopt;
}

std::string standardInput() {
  std::string script;
  char buffer[65536];
  while (script.size() <= kScriptLimit) {
    const std::size_t got = std::fread(buffer, 1, sizeof buffer, stdin);
    if (got == 0) break;
    script.append(buffer, got);
  }
  return script;
}

}  // namespace

int main(int count, char** arguments) {
  const auto call = readCall(std::vector<std::string>(arguments + 1, arguments + count));
  if (!call) {
    std::cerr << "usage: osascript --mac FOLDER [--mac-user NAME] - [ARGUMENT...]\n";
    return kUsage;
  }
  const auto mac = rimvale::openMacDisk(call->mac);
  if (!mac) return fail(call->mac.folder + " cannot be opened");
  const std::vector<std::string>& given = call->arguments;
  const std::string script = standardInput();
  if (script == platform::finderDeleteScript()) return deleteItems(*mac, given);
  if (script == platform::finderMoveScript()) return moveItems(*mac, given);
  if (script == platform::finderPutBackScript()) return putBack(*mac, call->mac.folder, given);
  return fail("this script is not one the stand-in runs");
}
