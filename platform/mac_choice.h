#ifndef TARVIK_PLATFORM_MAC_CHOICE_H_
#define TARVIK_PLATFORM_MAC_CHOICE_H_

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

// The Mac the programs look at is a folder, chosen once at launch: the switch `--mac FOLDER`
// (with `--mac-user NAME` for a mounted Mac with several users), else the environment variable
// TARVIK_MAC, else the demo Mac in the user's data folder. The demo Mac, whose programs'
// signatures and extended attributes are the demo's own, is a folder that holds Users/fixture
// and the mark of this installation's demo layout (demo_mark.h); any other is a mounted Mac
// volume or a copy of one, whatever its users are called. Both are read alike, in the Mac's own
// paths.

inline constexpr std::string_view kMacSwitch = "--mac";
inline constexpr std::string_view kMacUserSwitch = "--mac-user";
inline constexpr std::string_view kMacVariable = "TARVIK_MAC";
// The one user of the demo layout.
inline constexpr std::string_view kDemoUser = "fixture";

// Why a Mac cannot be used; `message` names the folder, the switch or the user concerned, and
// the fields that apply hold them apart, for a caller that words the refusal itself.
struct MacRefusal {
  enum class Reason {
    badArguments,      // a switch without its value
    noDataFolder,      // neither XDG_DATA_HOME nor HOME says where the demo Mac lives
    missingFolder,     // nothing at the folder (for the default demo Mac: not laid out yet)
    unreadableFolder,  // not a folder, or one that cannot be read
    noUsers,           // a mounted Mac without any user folder
    unknownUser,       // `--mac-user` names no user of that Mac
    severalUsers,      // several users and no `--mac-user`
  };
  Reason reason;
  std::string message;
  std::string folder = {};              // the Mac folder concerned; "" for badArguments
  std::string user = {};                // the user asked for (unknownUser)
  std::vector<std::string> users = {};  // the Mac's users (severalUsers, unknownUser)
  std::string_view option = {};         // the switch without its value (badArguments)
};

// What the arguments and the environment ask for, before the folder is looked at.
struct MacRequest {
  enum class Source { argument, environment, demoDefault };
  std::string folder;                    // as given
  std::optional<std::string> user = {};  // from `--mac-user`
  Source source;
};

// The value of an environment variable, or nothing when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(std::string_view)>;
// The process's own environment.
EnvironmentLookup processEnvironment();
// A copy of the process's environment as it is now: it may be read on any thread while another
// changes the environment (as a toolkit starting may), and shows none of those changes.
EnvironmentLookup environmentSnapshot();

// Where the demo Mac lives: $XDG_DATA_HOME/tarvik/demo-mac, or ~/.local/share/tarvik/demo-mac
// (an XDG_DATA_HOME that is empty or relative is ignored, as the XDG rules say).
std::optional<std::string> defaultDemoMacFolder(const EnvironmentLookup& environment);

// The key file that seals the marks of demo Macs: "demo.key" beside the default demo folder,
// outside every Mac folder.
std::optional<std::string> demoKeyFile(const EnvironmentLookup& environment);

// Reads the switches from `arguments` (without the program name; "--mac=FOLDER" works too,
// other arguments are left alone, a repeated switch counts by its last value) and falls back
// to TARVIK_MAC (set and not empty), then to the demo folder. Looks at nothing on disk.
std::variant<MacRequest, MacRefusal> requestedMac(const std::vector<std::string>& arguments,
                                                  const EnvironmentLookup& environment);

// A Mac folder that passed the checks.
struct MacChoice {
  enum class Kind { demo, mounted };
  Kind kind;
  std::string folder;  // absolute, with links in it resolved
  std::string user;    // kDemoUser for the demo layout
};

// Checks the requested folder: it must be a readable folder; a demo Mac takes only its own
// user; a mounted Mac takes the user named, or its one user (the folders of Users but Shared,
// Guest and hidden ones). A folder with Users/fixture is the demo Mac when it holds a mark
// sealed with the key of `environment`'s demoKeyFile, and, without a mark, when it is the
// default demo folder itself (not a link to one), which this program alone lays out and did so
// before it marked its layouts.
std::variant<MacChoice, MacRefusal> checkedMac(const MacRequest& request,
                                               const EnvironmentLookup& environment);
// The same with the process's environment.
std::variant<MacChoice, MacRefusal> checkedMac(const MacRequest& request);

}  // namespace platform

#endif  // TARVIK_PLATFORM_MAC_CHOICE_H_
