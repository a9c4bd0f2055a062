// What the demo Mac's own files say about its protections, and Lantern VPN's installer
// receipt for what its package placed.

#include <string>
#include <vector>

#include "RimvaleCore/writers/bill_of_materials_writer.h"
#include "base/bytes.h"
#include "base/plist.h"
#include "demo/demo_mac.h"
#include "demo/plist_text.h"

namespace tarvik::demo {
namespace {

using base::PlistDictionary;
using rimvale::ItemPath;

// Gives both receipt files their stem and fills PackageIdentifier inside the .plist, so a change
// here keeps file names and identifier in step.
constexpr std::string_view kLanternPackage = "com.lanternworks.LanternVPN.pkg";
// 2025-01-14 09:30:00 UTC.
constexpr double kLanternInstalled = 1736847000;

DemoEntry protectionFile(std::string_view path, std::string contents) {
  return DemoEntry{.path = ItemPath(path), .contents = std::move(contents)};
}

// Builds the receipt as two files with one stem: the .plist describes the installation and the
// .bom holds the bill of what lanternPackagePaths() lists. Those paths have no leading slash
// because they are relative to InstallPrefixPath, here "/".
std::vector<DemoEntry> lanternReceipt() {
  const std::string receipts = "/var/db/receipts/" + std::string(kLanternPackage);
  return {
      protectionFile(receipts + ".plist",
                     plistText({{"PackageIdentifier", std::string(kLanternPackage)},
                                {"PackageVersion", "5.0.2"},
                                {"PackageFileName", "Lantern VPN.pkg"},
                                {"InstallDate", base::Date::fromUnix(kLanternInstalled)},
                                {"InstallPrefixPath", "/"},
                                {"InstallProcessName", "installer"}})),
      protectionFile(receipts + ".bom",
                     base::rawText(rimvale::writers::billOfMaterials(lanternPackagePaths()))),
  };
}

}  // namespace

// The two "privileged" entries are the daemon's property list and the tool that addPrivilegedTool
// lays out in demo_mac_startup_items.cc. If the label changes there, it must change here too, or
// the receipt no longer covers those files.
std::vector<std::string> lanternPackagePaths() {
  return {
      "Applications/Lantern VPN.app/Contents/Info.plist",
      "Applications/Lantern VPN.app/Contents/MacOS/Lantern VPN",
      "Library/LaunchDaemons/com.lanternworks.LanternVPN.privileged.plist",
      "Library/PrivilegedHelperTools/com.lanternworks.LanternVPN.privileged",
      "Library/Application Support/LanternVPN/tunnel.conf",
  };
}

// Value types differ from file to file: "enabled" is the string "yes", the firewall keys are
// integers and the launchd overrides are booleans. In disabled.plist true means switched off, so
// sshd is enabled here and screen sharing is not.
std::vector<DemoEntry> demoMacProtections() {
  std::vector<DemoEntry> entries{
      protectionFile(
          "/Library/Apple/System/Library/CoreServices/XProtect.bundle/Contents/Info.plist",
          plistText({{"CFBundleIdentifier", "com.apple.XProtectFramework.XProtect"},
                     {"CFBundleShortVersionString", "5287"},
                     {"CFBundleVersion", "5287"}})),
      protectionFile("/private/var/db/SystemPolicy-prefs.plist", plistText({{"enabled", "yes"}})),
      protectionFile("/Library/Preferences/com.apple.alf.plist",
                     plistText({{"globalstate", 1}, {"stealthenabled", 0}})),
      protectionFile("/private/var/db/com.apple.xpc.launchd/disabled.plist",
                     plistText({{"com.openssh.sshd", false}, {"com.apple.screensharing", true}})),
  };
  // The loop keeps the returned vector alive until it ends, so its entries can be moved out
  // instead of copied.
  for (DemoEntry& entry : lanternReceipt()) entries.push_back(std::move(entry));
  return entries;
}

}  // namespace tarvik::demo
