/*
 * Settles which Mac folder is used and as which user, in two steps. requestedMac weighs the
 * arguments and the environment into a MacRequest; checkedMac then resolves and opens that folder,
 * tells a demo Mac from a mounted one and lets demoChoice or mountedChoice settle the user. A
 * failed step returns a MacRefusal in place of its result. The environment is read through a
 * lookup passed in, and both steps should get the same one, since the default demo folder and its
 * key file are both derived from it.
 */
#include "platform/mac_choice.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <memory>

#include "base/text.h"
#include "platform/demo_mark.h"
#include "platform/folder_entries.h"
#include "platform/rooted_folder.h"

namespace platform {
namespace {

using Reason = MacRefusal::Reason;

MacRefusal refusal(Reason reason, std::string message, std::string folder = {},
                   std::string user = {}, std::vector<std::string> users = {}) {
  return MacRefusal{.reason = reason,
                    .message = std::move(message),
                    .folder = std::move(folder),
                    .user = std::move(user),
                    .users = std::move(users)};
}

// The refusal keeps `option` as a view, so it must outlive the refusal; the callers pass the
// constant switch names.
MacRefusal needsValue(std::string_view option, std::string message) {
  MacRefusal refused = refusal(Reason::badArguments, std::move(message));
  refused.option = option;
  return refused;
}

std::string inQuotes(std::string_view text) {
  std::string quoted(1, '"');
  quoted.append(text).push_back('"');
  return quoted;
}

// Makes a variable that is set but empty count as one that is not set.
std::optional<std::string> nonEmpty(std::optional<std::string> value) {
  if (value && value->empty()) return std::nullopt;
  return value;
}

// The value of `name` at `arguments[index]`, as "name=value" or "name" followed by the value.
// Nothing when the argument is not that switch; an empty text when the value is missing.
std::optional<std::string> switchValue(const std::vector<std::string>& arguments,
                                       std::size_t& index, std::string_view name) {
  const std::string_view argument = arguments[index];
  if (argument == name) {
    // The empty text is also what "--mac=" gives, so requestedMac refuses both forms with one
    // test.
    if (index + 1 >= arguments.size()) return std::string();
    // Advances the caller's index past the value, so that the value is not read again as a switch.
    // Whatever follows is taken: in "--mac --mac-user" the folder is "--mac-user".
    return arguments[++index];
  }
  // The character after the name must be '=', because one switch begins with the other:
  // "--mac-user=ann" starts with "--mac" but has '-' there, so it is not taken for a folder.
  if (argument.size() > name.size() && argument.starts_with(name) && argument[name.size()] == '=')
    return std::string(argument.substr(name.size() + 1));
  return std::nullopt;
}

// Holds a name to a single path component, so that "Users/" plus the name cannot lead out of Users
// or deeper into it.
bool isPlainName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

// `path` with every link in it resolved; nothing, with errno set, when it cannot be.
std::optional<std::string> resolvedPath(const std::string& path) {
  // Given no buffer, realpath allocates the result with malloc, so it has to go back through free.
  const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                             &std::free);
  if (!resolved) return std::nullopt;
  return std::string(resolved.get());
}

// Tarvik's folder of the user's data: $XDG_DATA_HOME/tarvik, or ~/.local/share/tarvik.
std::optional<std::string> dataFolder(const EnvironmentLookup& environment) {
  // A relative XDG_DATA_HOME falls through to HOME. With "/data" the result is "/data/tarvik".
  if (const auto data = nonEmpty(environment("XDG_DATA_HOME")); data && data->starts_with('/'))
    return *data + "/tarvik";
  if (const auto home = nonEmpty(environment("HOME"))) return *home + "/.local/share/tarvik";
  return std::nullopt;
}

bool isFolderBelow(const RootedFolder& mac, const std::string& relative) {
  const auto status = mac.status(relative);
  return status && status->isFolder();
}

// The user folders of a mounted Mac, in name order.
std::vector<std::string> usersOf(const RootedFolder& mac) {
  std::vector<std::string> users;
  const UniqueFd folder = mac.openFolder("Users");
  // A Users folder that cannot be opened looks the same to the callers as one without users.
  if (!folder) return users;
  for (const ListedEntry& entry : listFolder(folder.get())) {
    if (entry.name.starts_with('.') || entry.name == "Shared" || entry.name == "Guest") continue;
    // The name tests come first, so the status is asked only for entries that may be users; plain
    // files in Users drop out here.
    if (isFolderBelow(mac, "Users/" + entry.name)) users.push_back(entry.name);
  }
  std::sort(users.begin(), users.end());
  return users;
}

// The user folder of a mounted Mac that `user` names: its own name, else the one user folder
// whose name is canonically equivalent (a name typed composed names a folder a Mac's disk kept
// decomposed, on a copy whose file system tells the two apart); nothing when none is.
std::optional<std::string> userFolderNamed(const RootedFolder& mac, const std::string& user) {
  if (!isPlainName(user)) return std::nullopt;
  // The exact name wins before any normalizing, so a folder spelled just as asked is found even
  // beside an equivalent one.
  if (isFolderBelow(mac, "Users/" + user)) return user;
  // Both sides are normalized: a typed "é" of one code point matches a folder whose name holds "e"
  // and a combining accent. What is returned is the folder's own spelling, since paths built from
  // the typed one might not open.
  const std::string composed = base::nfc(user);
  for (const std::string& name : usersOf(mac))
    if (base::nfc(name) == composed) return name;
  return std::nullopt;
}

std::string joined(const std::vector<std::string>& names) {
  std::string text;
  // The separator goes before each name but the first: "ann" and "bob" give "ann, bob".
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

// Whether the resolved folder `folder` is the default demo folder itself, not reached through a
// link in its own place.
bool isDefaultDemoFolder(const std::string& folder, const EnvironmentLookup& environment) {
  const auto demo = defaultDemoMacFolder(environment);
  struct stat status {};
  // lstat does not follow a link in the last component, so a link standing in the demo folder's
  // place fails the folder test.
  if (!demo || ::lstat(demo->c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return false;
  // `folder` was resolved by checkedMac, so the default path must be resolved too before the two
  // can be compared; links higher up in the path do no harm.
  return resolvedPath(*demo) == folder;
}

// A demo layout that holds this installation's mark, or the default demo folder, which only
// this program lays out (layouts made before marks existed have none).
bool isDemoMac(const RootedFolder& mac, const std::string& folder,
               const EnvironmentLookup& environment) {
  // Without the demo user's folder neither the mark nor the place counts, and the Mac is treated
  // as a mounted one.
  if (!isFolderBelow(mac, "Users/" + std::string(kDemoUser))) return false;
  const auto keyFile = demoKeyFile(environment);
  return (keyFile && holdsDemoMark(mac, *keyFile)) || isDefaultDemoFolder(folder, environment);
}

std::variant<MacChoice, MacRefusal> demoChoice(std::string folder,
                                               const std::optional<std::string>& user) {
  // No user asked for means the demo user. The comparison is exact, without the normalizing that
  // mounted Macs get.
  if (user && *user != kDemoUser)
    return refusal(Reason::unknownUser,
                   "The demo Mac at " + folder + " has no user " + inQuotes(*user) +
                       "; its one user is " + inQuotes(kDemoUser) + ".",
                   folder, *user, {std::string(kDemoUser)});
  return MacChoice{
      .kind = MacChoice::Kind::demo, .folder = std::move(folder), .user = std::string(kDemoUser)};
}

// A named user is looked up, even when the Mac has just one. Without a name there must be exactly
// one user folder: none and several are refused for different reasons, and several are listed so
// that the caller can offer them.
std::variant<MacChoice, MacRefusal> mountedChoice(const RootedFolder& mac, std::string folder,
                                                  const std::optional<std::string>& user) {
  if (user) {
    std::optional<std::string> named = userFolderNamed(mac, *user);
    if (!named)
      return refusal(Reason::unknownUser,
                     "The Mac at " + folder + " has no user " + inQuotes(*user) + ".", folder,
                     *user, usersOf(mac));
    return MacChoice{
        .kind = MacChoice::Kind::mounted, .folder = std::move(folder), .user = std::move(*named)};
  }
  const std::vector<std::string> users = usersOf(mac);
  if (users.empty())
    return refusal(Reason::noUsers, "The Mac at " + folder + " has no user folder in Users.",
                   folder);
  if (users.size() > 1)
    return refusal(Reason::severalUsers,
                   "The Mac at " + folder + " has several users (" + joined(users) +
                       "); choose one with " + std::string(kMacUserSwitch) + " NAME.",
                   folder, {}, users);
  return MacChoice{
      .kind = MacChoice::Kind::mounted, .folder = std::move(folder), .user = users.front()};
}

}  // namespace

EnvironmentLookup processEnvironment() {
  return [](std::string_view name) -> std::optional<std::string> {
    // The view need not end in a null character, which getenv needs, hence the temporary string.
    // The value is copied out at once because a later change of the environment may overwrite it.
    const char* value = std::getenv(std::string(name).c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
  };
}

EnvironmentLookup environmentSnapshot() {
  // std::function needs a copyable target, so the map is shared: copies of the lookup read one
  // map, which nothing changes after this function returns. std::less<> lets it be searched by a
  // view without building a string.
  auto copied = std::make_shared<std::map<std::string, std::string, std::less<>>>();
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    const std::size_t equals = text.find('=');
    // The split is at the first '=', so "A=b=c" gives the name "A" and the value "b=c". An entry
    // without '=' is passed over, and emplace keeps the first of a repeated name.
    if (equals != std::string_view::npos)
      copied->emplace(text.substr(0, equals), text.substr(equals + 1));
  }
  return [copied](std::string_view name) -> std::optional<std::string> {
    const auto found = copied->find(name);
    if (found == copied->end()) return std::nullopt;
    return found->second;
  };
}

std::optional<std::string> defaultDemoMacFolder(const EnvironmentLookup& environment) {
  const auto data = dataFolder(environment);
  if (!data) return std::nullopt;
  return *data + "/demo-mac";
}

std::optional<std::string> demoKeyFile(const EnvironmentLookup& environment) {
  const auto data = dataFolder(environment);
  if (!data) return std::nullopt;
  return *data + "/demo.key";
}

std::variant<MacRequest, MacRefusal> requestedMac(const std::vector<std::string>& arguments,
                                                  const EnvironmentLookup& environment) {
  std::optional<std::string> folder;
  std::optional<std::string> user;
  // switchValue may move `index` on by one, so this has to stay an index loop.
  for (std::size_t index = 0; index < arguments.size(); ++index) {
    if (auto value = switchValue(arguments, index, kMacSwitch)) {
      if (value->empty()) return needsValue(kMacSwitch, "--mac needs a folder.");
      folder = std::move(value);
    } else if (auto name = switchValue(arguments, index, kMacUserSwitch)) {
      if (name->empty()) return needsValue(kMacUserSwitch, "--mac-user needs a name.");
      user = std::move(name);
    }
  }
  // The order of these returns is the order of precedence. A user given by switch is carried along
  // whichever source names the folder.
  if (folder)
    return MacRequest{.folder = *folder, .user = user, .source = MacRequest::Source::argument};
  if (auto variable = nonEmpty(environment(kMacVariable)))
    return MacRequest{.folder = *variable, .user = user, .source = MacRequest::Source::environment};
  auto demo = defaultDemoMacFolder(environment);
  if (!demo)
    return refusal(Reason::noDataFolder,
                   "Neither XDG_DATA_HOME nor HOME is set, so the demo Mac has no folder.");
  return MacRequest{.folder = *demo, .user = user, .source = MacRequest::Source::demoDefault};
}

std::variant<MacChoice, MacRefusal> checkedMac(const MacRequest& request,
                                               const EnvironmentLookup& environment) {
  auto resolved = resolvedPath(request.folder);
  if (!resolved) {
    // errno still holds realpath's error, so no call that may change it can come between. These
    // two codes mean that nothing is there; others, such as a denied search in a parent folder,
    // count as unreadable.
    if (errno == ENOENT || errno == ENOTDIR)
      return refusal(Reason::missingFolder, "The Mac folder " + request.folder + " does not exist.",
                     request.folder);
    return refusal(Reason::unreadableFolder,
                   "The Mac folder " + request.folder + " cannot be read.", request.folder);
  }
  std::string folder = std::move(*resolved);
  // Opened only to learn whether the user may read the folder; O_DIRECTORY makes a plain file fail
  // as well.
  const UniqueFd listing(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  const auto mac = RootedFolder::open(folder, Resolution::inRoot);
  if (!listing || !mac)
    return refusal(Reason::unreadableFolder,
                   "The Mac folder " + folder + " is not a folder that can be read.", folder);
  // isDemoMac borrows the path and is done with it before the path is moved into the choice.
  if (isDemoMac(*mac, folder, environment)) return demoChoice(std::move(folder), request.user);
  return mountedChoice(*mac, std::move(folder), request.user);
}

std::variant<MacChoice, MacRefusal> checkedMac(const MacRequest& request) {
  return checkedMac(request, processEnvironment());
}

}  // namespace platform
