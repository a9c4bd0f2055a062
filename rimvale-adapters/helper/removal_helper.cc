/*
 * Reads and strictly decodes the helper's configuration, then starts the helper from it.
 * `runRemovalHelper` goes through the checks in order: configuration, ownership of the Mac folder,
 * choice of Mac and user, service, socket. The first that fails ends the start with its reason,
 * and the host loop runs only when all have passed.
 */
#include "rimvale-adapters/helper/removal_helper.h"

#include <filesystem>
#include <variant>

#include "RimvaleCore/removal/helper_policy.h"
#include "base/json.h"
#include "base/number_text.h"
#include "platform/helper_socket/helper_listener.h"
#include "platform/install_places.h"
#include "platform/mac_choice.h"
#include "platform/root_chain.h"
#include "rimvale-adapters/helper/helper_client.h"
#include "rimvale-adapters/helper/helper_host.h"
#include "rimvale-adapters/helper/live_helper_service.h"

namespace rimvale {
namespace {

constexpr std::size_t kNameLimit = 255;

// The name becomes one path component under "/Users", so a slash, "." or ".." would lead to
// another folder. The length 2 is given because the literal holds a NUL, at which the view would
// otherwise end.
bool isPlainName(const std::string& name) {
  return !name.empty() && name.size() <= kNameLimit && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\0", 2)) == std::string::npos;
}

RemovalHelperConfig decodeConfig(const base::Json& json) {
  const base::JsonObjectReader reader(json);
  // Keys are checked before values are read, so a misspelt key is refused by name instead of being
  // ignored.
  for (const auto& [key, value] : json.items()) {
    if (key != "mac" && key != "app" && key != "users" && key != "macUsers")
      throw base::DecodeError("unknown key", key);
  }
  RemovalHelperConfig config{.helper = {.mac = reader.required<std::string>("mac"),
                                        .app = reader.required<std::string>("app"),
                                        .users = reader.required<std::vector<uid_t>>("users")},
                             .macUsers = {}};
  for (const auto& [uid, name] : reader.required<std::map<std::string, std::string>>("macUsers")) {
    const auto number = base::strictDecimal(uid);
    // The range is checked on the wide number, before the cast: "4294967296" is refused, where a
    // cast to the 32-bit uid alone would turn it into 0, root's uid.
    if (!number || *number < 0 || *number > static_cast<std::int64_t>(static_cast<uid_t>(-1)) ||
        !isPlainName(name))
      throw base::DecodeError("not a uid and a user name", uid);
    // The map orders by number, not by the text of the key, so with "1000" and "501" the name of
    // 501 comes first, and that is the one `runRemovalHelper` takes for the tools.
    config.macUsers.emplace(static_cast<uid_t>(*number), name);
  }
  return config;
}

}  // namespace

std::optional<RemovalHelperConfig> readRemovalHelperConfig(const std::string& path,
                                                           uid_t ownerUID) {
  const auto text = platform::readHelperConfigText(path, ownerUID);
  // A text that failed its checks and one that is not JSON both end up as no `json`, so callers
  // cannot tell the two apart.
  const auto json = text ? base::parseJson(*text) : std::nullopt;
  if (!json) return std::nullopt;
  // Decoding reports every fault by throwing; the exception stops here and becomes an empty
  // result.
  try {
    return decodeConfig(*json);
  } catch (const base::DecodeError&) {
    return std::nullopt;
  }
}

RemovalHelperPlaces RemovalHelperPlaces::installed() {
  const auto folder = std::filesystem::path(platform::InstallPlaces::helperConfig()).parent_path();
  return RemovalHelperPlaces{.config = (folder / (HelperPolicy::machService() + ".json")).string(),
                             .socket = HelperClient::socketPath(),
                             .temporary = "/private/tmp"};
}

std::optional<std::string> runRemovalHelper(const RemovalHelperPlaces& places,
                                            std::stop_token stop) {
  const auto config = readRemovalHelperConfig(places.config, places.configOwner);
  if (!config) return "the configuration " + places.config + " is missing or unsafe";
  const std::string& folder = config->helper.mac;
  // Checked before the folder is used for anything, as root is about to run tools and move files
  // on its word.
  if (!platform::isRootChain(folder)) return "the Mac folder " + folder + " is not root's alone";
  // The stand-ins take the Mac with a user of it: the first one served, else its only one.
  const auto checked = platform::checkedMac(
      {.folder = folder,
       .user = config->macUsers.empty() ? std::nullopt
                                        : std::optional(config->macUsers.begin()->second),
       .source = platform::MacRequest::Source::argument});
  if (const auto* refusal = std::get_if<platform::MacRefusal>(&checked)) return refusal->message;
  const auto& choice = std::get<platform::MacChoice>(checked);
  // Folder and user come from the checked choice, not straight from the configuration. A user
  // "ann" for uid 1000 gives the home "/Users/ann".
  HelperMac mac{.folder = choice.folder, .user = choice.user};
  for (const auto& [uid, name] : config->macUsers)
    mac.homes.emplace(uid, ItemPath("/Users").appending(name));
  const auto service = liveHelperService(mac, places.temporary, places.tools);
  if (!service) return "the Mac folder " + folder + " cannot be opened";

  // The socket is opened last, so no caller can connect before there is a service to answer.
  auto listener = platform::HelperListener::open(places.socket);
  if (auto* failure = std::get_if<std::string>(&listener)) return *failure;
  // The loop only borrows the descriptor, the caller rule and the service. All three outlive it,
  // because `serveHelper` waits for its connections before returning.
  serveHelper(std::get<platform::HelperListener>(listener).fd(),
              {.users = config->helper.users, .app = config->helper.app}, *service, stop);
  return std::nullopt;
}

}  // namespace rimvale
