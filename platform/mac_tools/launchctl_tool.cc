// The stand-in of launchctl for a Mac that is a folder. No launchd runs for such a Mac, so
// nothing is ever loaded: each verb answers as launchctl does for a job that is not there, and
// never claims a success it did not have. Callers read the exit statuses.
//
//   print DOMAIN/LABEL         113 (no such service)
//   bootout DOMAIN/LABEL       3 (no such process)
//   bootstrap DOMAIN PLIST     5 (nothing started)
//   enable, disable TARGET     1 (nowhere to record it)
//   anything else              64 (usage)
//
// Given the Mac's folder, `print system/LABEL` answers from the Mac's launchd files what the
// Mac would do at its start: the override of LABEL in the launchd's disabled list, else the
// "Disabled" key of the job whose Label is LABEL in /System/Library/LaunchDaemons or
// /Library/LaunchDaemons. 0 for a job it would load, 113 for one it would not, 1 when
// neither file says (a mounted data volume of a recent Mac has no /System: there only the
// overrides speak).
//
// Given the Mac's folder, `enable` and `disable` of system/LABEL or gui/UID/LABEL record the
// label as enabled or disabled in the overrides file launchd keeps for that domain
// (disabled.plist, or disabled.UID.plist), written atomically as a binary property list, its
// other entries kept; 0 once it is written. An overrides file that is no property list
// dictionary is left as it is (1).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/plist.h"
#include "platform/entry_writes.h"
#include "platform/folder_entries.h"
#include "platform/mac_tools/mac_tool.h"
#include "platform/receipts/receipt_folder.h"

namespace platform::mac_tools {
namespace {

constexpr int kNoSuchService = 113;
constexpr int kNoSuchProcess = 3;
constexpr int kNotStarted = 5;
constexpr std::string_view kSystemDomain = "system/";
constexpr std::string_view kGuiDomain = "gui/";
constexpr std::string_view kOverridesFolder = "/private/var/db/com.apple.xpc.launchd";
constexpr std::string_view kOverrides = "/private/var/db/com.apple.xpc.launchd/disabled.plist";
constexpr std::string_view kDaemonFolders[] = {"/System/Library/LaunchDaemons",
                                               "/Library/LaunchDaemons"};

std::optional<bool> booleanOf(const base::PlistDictionary& plist, const std::string& key) {
  const auto found = plist.find(key);
  return found == plist.end() ? std::nullopt : found->second.boolean();
}

// The job whose Label is `label` in `folder`: "<label>.plist" first, then every other
// property list there.
std::optional<base::PlistDictionary> jobPlist(const MacFiles& mac, std::string_view folder,
                                              const std::string& label) {
  const auto isJob = [&](const std::optional<base::PlistDictionary>& plist) {
    if (!plist) return false;
    const auto found = plist->find("Label");
    return found != plist->end() && found->second.string() && *found->second.string() == label;
  };
  const std::string folderPath(folder);
  if (auto named = mac.plist(folderPath + "/" + label + ".plist"); isJob(named)) return named;
  const UniqueFd listing = mac.folder().openFolder(folderPath.substr(1));
  if (!listing) return std::nullopt;
  for (const ListedEntry& entry : listFolder(listing.get())) {
    if (!entry.name.ends_with(".plist") || entry.name == label + ".plist") continue;
    if (auto plist = mac.plist(folderPath + "/" + entry.name); isJob(plist)) return plist;
  }
  return std::nullopt;
}

ToolAnswer systemJob(const MacFiles& mac, const std::string& label) {
  const auto enabled = [](bool on) { return ToolAnswer{.status = on ? 0 : kNoSuchService}; };
  if (const auto overrides = mac.plist(kOverrides))
    if (const auto disabled = booleanOf(*overrides, label)) return enabled(!*disabled);
  for (const std::string_view folder : kDaemonFolders)
    if (const auto job = jobPlist(mac, folder, label))
      return enabled(!booleanOf(*job, "Disabled").value_or(false));
  return ToolAnswer::cannotTell(
      "launchctl", std::string(kOverrides) + " and the job files of " + label + " do not say");
}

// The overrides file of a target's domain and the label it names: system/LABEL or
// gui/UID/LABEL (UID in decimal digits); nothing for any other target.
struct OverrideTarget {
  std::string file;  // a Mac path
  std::string label;
};

std::optional<OverrideTarget> overrideTarget(std::string_view target) {
  std::string file(kOverrides);
  if (target.starts_with(kSystemDomain)) {
    target.remove_prefix(kSystemDomain.size());
  } else if (target.starts_with(kGuiDomain)) {
    target.remove_prefix(kGuiDomain.size());
    const std::size_t slash = target.find('/');
    const std::string_view uid = target.substr(0, slash);
    if (slash == std::string_view::npos || uid.empty() ||
        uid.find_first_not_of("0123456789") != std::string_view::npos)
      return std::nullopt;
    file = std::string(kOverridesFolder) + "/disabled." + std::string(uid) + ".plist";
    target.remove_prefix(slash + 1);
  } else {
    return std::nullopt;
  }
  if (!ReceiptFolder::isPlainName(target)) return std::nullopt;
  return OverrideTarget{file, std::string(target)};
}

ToolAnswer recordOverride(const MacFiles& mac, const OverrideTarget& target, bool disabled) {
  const std::string relative = target.file.substr(1);
  base::PlistDictionary overrides;
  if (mac.folder().status(relative)) {
    const auto kept = mac.plist(target.file);
    if (!kept) return ToolAnswer::cannotTell("launchctl", target.file + " is no dictionary");
    overrides = *kept;
  }
  overrides.insert_or_assign(target.label, base::PlistValue(disabled));
  const auto bytes = base::binaryPlist(overrides);
  const int folderError = makeFoldersIn(mac.folder(), kOverridesFolder.substr(1), 0755);
  const auto slot = mac.folder().slot(relative);
  if (!bytes || folderError != 0 || !slot ||
      writeAtomicallyAt(*slot, base::rawText(*bytes), 0644) != 0)
    return ToolAnswer::cannotTell("launchctl", target.file + " cannot be written");
  return {};
}

ToolAnswer notLoaded(const std::vector<std::string>& arguments) {
  const std::string_view verb =
      arguments.empty() ? std::string_view() : std::string_view(arguments[0]);
  if (verb == "print" && arguments.size() == 2)
    return {.status = kNoSuchService,
            .error = "launchctl: no service " + arguments[1] + ": no launchd runs for this Mac\n"};
  if (verb == "bootout" && arguments.size() == 2)
    return {
        .status = kNoSuchProcess,
        .error = "launchctl: " + arguments[1] + " is not loaded: no launchd runs for this Mac\n"};
  if ((verb == "enable" || verb == "disable") && arguments.size() == 2)
    return ToolAnswer::cannotTell("launchctl", "no Mac folder to record " + arguments[1] + " in");
  if (verb == "bootstrap" && arguments.size() == 3)
    return {.status = kNotStarted,
            .error = "launchctl: " + arguments[2] + " was not started in " + arguments[1] +
                     ": no launchd runs for this Mac\n"};
  return ToolAnswer::usage("launchctl",
                           "print DOMAIN/LABEL | bootout DOMAIN/LABEL | bootstrap DOMAIN PLIST | "
                           "enable DOMAIN/LABEL | disable DOMAIN/LABEL");
}

}  // namespace

ToolAnswer launchctl(const std::optional<MacFiles>& mac,
                     const std::vector<std::string>& arguments) {
  if (mac && arguments.size() == 2 && arguments[0] == "print" &&
      arguments[1].starts_with(kSystemDomain)) {
    const std::string label = arguments[1].substr(kSystemDomain.size());
    if (ReceiptFolder::isPlainName(label)) return systemJob(*mac, label);
  }
  if (mac && arguments.size() == 2 && (arguments[0] == "enable" || arguments[0] == "disable")) {
    if (const auto target = overrideTarget(arguments[1]))
      return recordOverride(*mac, *target, arguments[0] == "disable");
  }
  return notLoaded(arguments);
}

}  // namespace platform::mac_tools
