/*
 * Looks up what to start for a Mac tool path in one fixed table, which both program and
 * standInName search through entryOf.
 */
#include "platform/mac_tools/mac_tool_table.h"

#include <array>

#include "platform/tool_folder.h"

namespace platform {
namespace {

struct Entry {
  std::string_view macPath;
  std::string_view standIn;  // the stand-in's name, or "" for a host program
  std::string_view host;     // the host program, for entries without a stand-in
};

constexpr std::array<Entry, 13> kTools{{
    {"/bin/launchctl", "launchctl", ""},
    {"/usr/bin/xprotect", "xprotect", ""},
    {"/usr/sbin/spctl", "spctl", ""},
    {"/usr/bin/csrutil", "csrutil", ""},
    {"/usr/bin/fdesetup", "fdesetup", ""},
    {"/usr/libexec/ApplicationFirewall/socketfilterfw", "socketfilterfw", ""},
    {"/usr/bin/profiles", "profiles", ""},
    {"/usr/sbin/pkgutil", "pkgutil", ""},
    {"/usr/bin/killall", "killall", ""},
    {"/usr/bin/ditto", "ditto", ""},
    {"/usr/bin/hdiutil", "hdiutil", ""},
    {"/usr/bin/osascript", "osascript", ""},
    {"/usr/bin/tar", "", "/usr/bin/tar"},
}};

// The match is on the exact path, so a bare "tar" finds nothing. The pointer leads into the
// constant table and stays valid.
const Entry* entryOf(std::string_view macPath) {
  for (const Entry& entry : kTools)
    if (entry.macPath == macPath) return &entry;
  return nullptr;
}

}  // namespace

MacTools MacTools::live() { return MacTools(ToolFolder::folder()); }

std::optional<std::string> MacTools::program(std::string_view macPath) const {
  const Entry* entry = entryOf(macPath);
  if (entry == nullptr) return std::nullopt;
  if (entry->standIn.empty()) return std::string(entry->host);
  // With the folder "/t", "/usr/sbin/spctl" becomes "/t/spctl"; whether that file exists is not
  // checked here.
  return standInFolder_ + "/" + std::string(entry->standIn);
}

std::optional<std::string_view> MacTools::standInName(std::string_view macPath) {
  const Entry* entry = entryOf(macPath);
  if (entry == nullptr || entry->standIn.empty()) return std::nullopt;
  return entry->standIn;
}

}  // namespace platform
