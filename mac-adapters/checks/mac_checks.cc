#include "mac-adapters/checks/mac_checks.h"

#include "RimvaleCore/files/system_version.h"
#include "base/text.h"
#include "mac-adapters/mac/live_mac.h"
#include "rimvale-adapters/disk/mac_disk.h"

namespace tarvik {
namespace {

using CheckKind = SystemCheck::Kind;

constexpr int kJobNotLoaded = 113;

// Whether `text` is one or more ASCII digits.
bool isNumber(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

MacChecks::MacChecks(std::shared_ptr<const MacTools> tools,
                     std::shared_ptr<const rimvale::FileSystem> disk)
    : tools_(std::move(tools)), disk_(std::move(disk)) {}

std::optional<MacChecks> MacChecks::open(const platform::MacChoice& choice) {
  auto mac = rimvale::openMacDisk(choice);
  if (!mac) return std::nullopt;
  return MacChecks(standInTools(choice), std::move(mac->fileSystem));
}

std::vector<SystemCheck> MacChecks::all() const {
  return {
      SystemCheck::malwareList(toolText("/usr/bin/xprotect", {"version"}), malwareListChanged()),
      SystemCheck::gatekeeper(toolText("/usr/sbin/spctl", {"--status"})),
      SystemCheck::systemProtection(toolText("/usr/bin/csrutil", {"status"})),
      SystemCheck::fileVault(toolText("/usr/bin/fdesetup", {"status"})),
      SystemCheck::firewall(
          toolText("/usr/libexec/ApplicationFirewall/socketfilterfw", {"--getglobalstate"})),
      SystemCheck::service(CheckKind::remoteLogin, launchdJobState("system/com.openssh.sshd")),
      SystemCheck::service(CheckKind::screenSharing,
                           launchdJobState("system/com.apple.screensharing")),
      SystemCheck::macOS(
          threeNumbers(rimvale::macProductVersion(*disk_, rimvale::ItemPath()).value_or(""))),
  };
}

std::optional<bool> MacChecks::launchdJobState(const std::string& target) const {
  const auto run = runTool(*tools_, "/bin/launchctl", {"print", target});
  if (!run) return std::nullopt;
  if (run->second == 0) return true;
  if (run->second == kJobNotLoaded) return false;
  return std::nullopt;
}

std::optional<std::pair<std::string, int>> MacChecks::runTool(
    const MacTools& tools, const std::string& tool, const std::vector<std::string>& arguments) {
  auto run = tools.run(tool, arguments, MacTools::Streams::outputAndErrors, base::kOutputLimit);
  if (!run) return std::nullopt;
  return std::pair{std::move(run->output), run->status};
}

std::string MacChecks::threeNumbers(const std::string& version) {
  std::vector<std::string> numbers;
  std::string_view rest = version;
  while (numbers.size() < 3 && !rest.empty()) {
    const std::size_t end = rest.find('.');
    const std::string_view piece = rest.substr(0, end);
    if (!isNumber(piece)) return {};
    numbers.emplace_back(piece);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
  }
  if (numbers.empty()) return {};
  while (numbers.size() < 3) numbers.emplace_back("0");
  return base::joined(numbers, ".");
}

std::string MacChecks::toolText(const std::string& tool,
                                const std::vector<std::string>& arguments) const {
  auto run = runTool(*tools_, tool, arguments);
  return run ? std::move(run->first) : std::string();
}

std::optional<base::Date> MacChecks::malwareListChanged() const {
  const auto info = disk_->node(rimvale::ItemPath(
      "/Library/Apple/System/Library/CoreServices/XProtect.bundle/Contents/Info.plist"));
  if (!info || info->kind != rimvale::Node::Kind::file) return std::nullopt;
  return info->modified;
}

std::optional<bool> ManagedMac::enrolled() const {
  const auto text =
      LiveMac::runTool(*tools_, "/usr/bin/profiles", {"status", "-type", "enrollment"});
  if (!text) return std::nullopt;
  return parse(*text);
}

std::optional<bool> ManagedMac::parse(std::string_view text) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.find("MDM enrollment:") == std::string_view::npos) continue;
    std::string_view last;
    for (std::string_view rest = line; !rest.empty();) {
      const std::size_t colon = rest.find(':');
      if (const std::string_view piece = rest.substr(0, colon); !piece.empty()) last = piece;
      rest.remove_prefix(colon == std::string_view::npos ? rest.size() : colon + 1);
    }
    if (last.empty()) return std::nullopt;
    return base::lowercased(base::trimmingWhitespace(last)).starts_with("yes");
  }
  return std::nullopt;
}

}  // namespace tarvik
