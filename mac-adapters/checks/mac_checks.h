#ifndef TARVIK_MAC_ADAPTERS_CHECKS_MAC_CHECKS_H_
#define TARVIK_MAC_ADAPTERS_CHECKS_MAC_CHECKS_H_

// The state of the chosen Mac's protections, read through its system tools (the stand-ins that
// read its files) and its own files, and whether it is enrolled in device management. Every
// call runs the tools again; each run blocks the caller for at most its limit, so neither may
// run on the main thread. Nothing here fails or logs: what cannot be told reads `unknown`.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "RimvaleCore/files/file_system.h"
#include "RimvaleCore/files/item_path.h"
#include "TarvikCore/checks/system_check.h"
#include "mac-adapters/checks/mac_tools.h"
#include "platform/mac_choice.h"

namespace tarvik {

class MacChecks {
 public:
  // The Mac whose Mac paths `disk` serves, with its tools reached through `tools`.
  MacChecks(std::shared_ptr<const MacTools> tools, std::shared_ptr<const rimvale::FileSystem> disk);
  // The Mac `choice` through its own disk and the stand-ins of the tool folder; nothing when
  // its folder cannot be opened.
  static std::optional<MacChecks> open(const platform::MacChoice& choice);

  // The eight checks in the order of SystemCheck::Kind: the malware list, Gatekeeper, System
  // Integrity Protection, FileVault and the firewall from their tools; Remote Login and Screen
  // Sharing from the launchd jobs "system/com.openssh.sshd" and "system/com.apple.screensharing";
  // the macOS version from the Mac's SystemVersion.plist, padded to three numbers.
  std::vector<SystemCheck> all() const;

  // Whether the launchd job `target` ("system/LABEL") is loaded: exit status 0 true, 113
  // false, anything else or no answer nothing. The printed text is not looked at.
  std::optional<bool> launchdJobState(const std::string& target) const;

  // One run with standard error in the text: the text and the exit status, whatever it is;
  // nothing without an answer.
  static std::optional<std::pair<std::string, int>> runTool(
      const MacTools& tools, const std::string& tool, const std::vector<std::string>& arguments);

  // "14.5" gives "14.5.0": the first three dot-separated numbers of `version`, missing ones 0;
  // empty when it does not begin with a number or holds a piece that is none.
  static std::string threeNumbers(const std::string& version);

 private:
  std::string toolText(const std::string& tool, const std::vector<std::string>& arguments) const;
  std::optional<base::Date> malwareListChanged() const;

  std::shared_ptr<const MacTools> tools_;
  std::shared_ptr<const rimvale::FileSystem> disk_;
};

class ManagedMac {
 public:
  explicit ManagedMac(std::shared_ptr<const MacTools> tools) : tools_(std::move(tools)) {}

  // What the profiles tool says of enrolment ("status -type enrollment", output only, exit 0
  // needed); nothing when it cannot be told. On a Mac folder the tool always cannot tell.
  std::optional<bool> enrolled() const;

  // The value of the first line holding "MDM enrollment:": true when it begins with "yes" in
  // any case, false otherwise; nothing without such a line or value.
  static std::optional<bool> parse(std::string_view text);

 private:
  std::shared_ptr<const MacTools> tools_;
};

}  // namespace tarvik

#endif  // TARVIK_MAC_ADAPTERS_CHECKS_MAC_CHECKS_H_
