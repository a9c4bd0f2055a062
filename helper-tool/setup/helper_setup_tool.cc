/*
 * Turns command-line arguments into two files and a few systemctl calls that make the helper serve
 * a folder or nobody. The arguments are parsed and the root check is made before anything changes.
 * Turning on checks the folder, writes the files and only then tells systemd to reload, while
 * turning off stops the units before it removes the files. A failing systemctl call ends the run
 * with its exit status.
 */
#include "helper-tool/setup/helper_setup_tool.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>

#include "TarvikCore/helper/helper_identity.h"
#include "base/json.h"
#include "base/process_runner.h"
#include "platform/file_moves.h"
#include "platform/helper_registration/helper_config.h"
#include "platform/helper_registration/helper_setup.h"
#include "platform/install_places.h"
#include "platform/root_chain.h"

namespace tarvik::helper {
namespace {

constexpr int kUsage = 64;
constexpr int kNotRoot = 77;
constexpr int kUnsafe = 78;
constexpr int kFailed = 1;
constexpr double kSystemctlLimit = 60.0;
constexpr std::string_view kUsageLine =
    "usage: tarvik-helper-setup --mac FOLDER --user UID | --off\n";

bool asksForHelp(const std::vector<std::string>& arguments) {
  return arguments == std::vector<std::string>{"--help"} ||
         arguments == std::vector<std::string>{"-h"};
}

struct Request {
  bool off = false;
  std::string mac{};
  uid_t user = 0;
};

// Takes only a whole decimal number: 1000 passes, while an empty text, -1 and 1000x do not. The
// largest uid_t is refused too, since system calls such as chown read it as no user.
std::optional<uid_t> userOf(const std::string& text) {
  unsigned long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty() ||
      value >= static_cast<unsigned long>(static_cast<uid_t>(-1)))
    return std::nullopt;
  return static_cast<uid_t>(value);
}

// Reads options in pairs, in either order, with the last value winning when one is repeated. For
// --mac /srv/mac --user the loop reads one pair and leaves the third word, which the odd count
// below then refuses.
std::optional<Request> parse(const std::vector<std::string>& arguments) {
  if (arguments == std::vector<std::string>{"--off"}) return Request{.off = true};
  Request request;
  bool hasMac = false;
  bool hasUser = false;
  for (std::size_t i = 0; i + 1 < arguments.size(); i += 2) {
    if (arguments[i] == "--mac") {
      request.mac = arguments[i + 1];
      hasMac = true;
    } else if (arguments[i] == "--user") {
      const auto user = userOf(arguments[i + 1]);
      if (!user) return std::nullopt;
      request.user = *user;
      hasUser = true;
    } else {
      return std::nullopt;
    }
  }
  if (arguments.size() % 2 != 0 || !hasMac || !hasUser) return std::nullopt;
  return request;
}

std::string folderOf(const std::string& path) { return path.substr(0, path.rfind('/')); }

// The folder as systemd reads one path of ReadWritePaths=: quoted, with "%" specifiers and
// quotes and backslashes escaped.
std::string unitPath(const std::string& folder) {
  std::string quoted = "\"";
  for (const char c : folder) {
    // The folder /srv/50% "a" becomes "/srv/50%% \"a\"", which systemd reads back as the same
    // path.
    if (c == '%')
      quoted += "%%";
    else if (c == '"' || c == '\\')
      quoted += std::string("\\") + c;
    else
      quoted += c;
  }
  return quoted + "\"";
}

bool hasControlCharacters(const std::string& text) {
  // The cast keeps the bytes of UTF-8 names above 0x7f from counting as negative, and so as
  // control characters, where char is signed.
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

bool systemdRuns(const SetupPlaces& places) {
  struct stat status {};
  return ::stat(places.systemdRuns.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Needs at least one argument, since the first names the command in the error message.
bool systemctl(const SetupPlaces& places, const std::vector<std::string>& arguments,
               std::ostream& err) {
  const auto result = base::runProcess({.executable = places.systemctl,
                                        .arguments = arguments,
                                        .environment = base::minimalEnvironment(),
                                        .limit = kSystemctlLimit,
                                        .errorInOutput = true});
  if (result.status == 0) return true;
  err << "systemctl " << arguments.front() << " failed: " << result.output << "\n";
  return false;
}

// The users served so far for `mac`, with `user` added.
std::vector<uid_t> usersFor(const SetupPlaces& places, const Request& request) {
  std::vector<uid_t> users;
  // Users carry over only when the old file names exactly the same folder. With 1000 served for
  // /srv/a, adding 1001 there gives both, while 1001 for /srv/b gives 1001 alone.
  if (const auto existing = platform::readHelperConfig(places.config);
      existing && existing->mac == request.mac)
    users = existing->users;
  if (std::find(users.begin(), users.end(), request.user) == users.end())
    users.push_back(request.user);
  return users;
}

int turnOn(const Request& request, const SetupPlaces& places, std::ostream& out,
           std::ostream& err) {
  // A line break in the path would end the ReadWritePaths line of the drop-in and start another
  // setting.
  if (!request.mac.starts_with('/') || hasControlCharacters(request.mac)) {
    err << "The Mac folder must be an absolute path: " << request.mac << "\n";
    return kUsage;
  }
  if (!platform::isClosedRootChain(request.mac)) {
    err << "The Mac folder " << request.mac
        << " and every folder above it must belong to root and be writable by nobody else "
           "(a sticky folder such as /tmp included), and none may be a link. The helper acts "
           "as root only in such a folder.\n";
    return kUnsafe;
  }
  const platform::HelperConfig config{
      .mac = request.mac, .app = places.app, .users = usersFor(places, request)};
  const std::string dropIn = "[Service]\nReadWritePaths=" + unitPath(request.mac) + "\n";
  if (platform::makeFolders(folderOf(places.config)) != 0 ||
      platform::writeAtomically(places.config, base::compactJson(base::toJson(config))) != 0 ||
      ::chmod(places.config.c_str(), 0644) != 0) {
    err << "The helper's configuration " << places.config << " could not be written.\n";
    return kFailed;
  }
  if (platform::makeFolders(folderOf(places.dropIn)) != 0 ||
      platform::writeAtomically(places.dropIn, dropIn) != 0 ||
      ::chmod(places.dropIn.c_str(), 0644) != 0) {
    err << "The helper's systemd drop-in " << places.dropIn << " could not be written.\n";
    return kFailed;
  }
  if (!systemdRuns(places)) {
    out << "systemd does not run here. Start the helper by hand as root: " << places.helper << "\n";
    return 0;
  }
  // The reload comes first so that systemd knows the drop-in before a unit starts. try-restart
  // touches only a running service, which must read its configuration anew; a stopped one reads it
  // at its next start.
  if (!systemctl(places, {"daemon-reload"}, err) ||
      !systemctl(places, {"enable", "--now", places.socketUnit}, err) ||
      !systemctl(places, {"try-restart", places.serviceUnit}, err))
    return kFailed;
  out << "The helper serves " << request.mac << ".\n";
  return 0;
}

int turnOff(const SetupPlaces& places, std::ostream& out, std::ostream& err) {
  // The socket goes first, or a connection could start the service again after it was stopped. The
  // files stay if either call fails.
  if (systemdRuns(places) && (!systemctl(places, {"disable", "--now", places.socketUnit}, err) ||
                              !systemctl(places, {"stop", places.serviceUnit}, err)))
    return kFailed;
  platform::removeFile(places.config);
  platform::removeFile(places.dropIn);
  // systemd keeps the removed drop-in in its loaded units until this reload.
  if (systemdRuns(places) && !systemctl(places, {"daemon-reload"}, err)) return kFailed;
  out << "The helper serves nobody now.\n";
  return 0;
}

}  // namespace

SetupPlaces SetupPlaces::installed() {
  // Both unit names and the drop-in folder derive from this one service name, so they stay in
  // step.
  const std::string service =
      HelperIdentity::of(HelperIdentity::bundleID(HelperIdentity::Program::helper)).machService;
  return SetupPlaces{.config = std::string(platform::InstallPlaces::helperConfig()),
                     .dropIn = "/etc/systemd/system/" + platform::helperServiceUnit(service) +
                               ".d/tarvik-mac.conf",
                     .app = std::string(platform::InstallPlaces::application()),
                     .helper = platform::installedTool("tarvik-helper"),
                     .systemdRuns = "/run/systemd/system",
                     .systemctl = "/usr/bin/systemctl",
                     .socketUnit = platform::helperSocketUnit(service),
                     .serviceUnit = platform::helperServiceUnit(service)};
}

// Help comes before parsing and the root check, so it works for everybody. The umask set before
// the work keeps newly made folders from being writable by group or others, whatever mask the
// caller had.
int runHelperSetup(const std::vector<std::string>& arguments, const SetupPlaces& places,
                   std::ostream& out, std::ostream& err) {
  if (asksForHelp(arguments)) {
    out << kUsageLine
        << "  --mac FOLDER --user UID  let TarvikHelper serve the Mac in FOLDER for user UID\n"
           "  --off                    let it serve nobody\n"
           "Run it as root.\n";
    return 0;
  }
  const auto request = parse(arguments);
  if (!request) {
    err << kUsageLine;
    return kUsage;
  }
  if (::geteuid() != 0) {
    err << "tarvik-helper-setup must run as root.\n";
    return kNotRoot;
  }
  ::umask(022);
  return request->off ? turnOff(places, out, err) : turnOn(*request, places, out, err);
}

}  // namespace tarvik::helper
