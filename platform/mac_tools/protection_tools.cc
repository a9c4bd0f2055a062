// The stand-ins of the tools that tell the state of the Mac's protections, from the
// preference files that hold each setting. Two settings live outside the Mac's files (System
// Integrity Protection in its firmware, FileVault in its volume), and enrolment records are
// not read, so those tools always cannot tell.

#include <algorithm>

#include "platform/mac_tools/mac_tool.h"

namespace platform::mac_tools {
namespace {

// These are Mac paths, which MacFiles::plist resolves inside the Mac's folder and not on the host.
constexpr std::string_view kXProtectInfo =
    "/Library/Apple/System/Library/CoreServices/XProtect.bundle/Contents/Info.plist";
constexpr std::string_view kPolicyPrefs = "/private/var/db/SystemPolicy-prefs.plist";
constexpr std::string_view kFirewallPrefs = "/Library/Preferences/com.apple.alf.plist";

// Compares both lengths as well as the words, so a missing or extra argument fails: `status -v`
// does not match {"status"}.
bool isArguments(const std::vector<std::string>& arguments,
                 std::initializer_list<std::string_view> expected) {
  return std::equal(arguments.begin(), arguments.end(), expected.begin(), expected.end());
}

std::string missing(std::string_view file) { return std::string(file) + " does not say"; }

// A missing file, one that is no dictionary and a missing key all come out as nothing, so each
// tool needs a single "does not say" answer. The value is returned as a copy because callers pass
// a temporary dictionary, which is gone once their statement ends.
std::optional<base::PlistValue> valueOf(const std::optional<base::PlistDictionary>& plist,
                                        const std::string& key) {
  if (!plist) return std::nullopt;
  const auto found = plist->find(key);
  if (found == plist->end()) return std::nullopt;
  return found->second;
}

// The empty text needs its own test, since all_of is true for an empty range.
bool isDigits(const std::string& text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// The arguments are checked before the Mac, here and in the tools below, so a wrong call exits 64
// whether or not a Mac was given.
ToolAnswer xprotect(const std::optional<MacFiles>& mac, const std::vector<std::string>& arguments) {
  if (!isArguments(arguments, {"version"})) return ToolAnswer::usage("xprotect", "version");
  if (!mac) return ToolAnswer::cannotTell("xprotect", "no Mac folder was given");
  const auto version = valueOf(mac->plist(kXProtectInfo), "CFBundleShortVersionString");
  // Only a string made of digits is passed on: "2180" prints "Version: 2180", while "2.1", an
  // empty text or a value that is no string cannot be told. This also keeps a line feed in the
  // file from adding lines to the answer.
  if (!version || version->string() == nullptr || !isDigits(*version->string()))
    return ToolAnswer::cannotTell("xprotect", missing(kXProtectInfo));
  return {.output = "Version: " + *version->string() + "\n"};
}

ToolAnswer spctl(const std::optional<MacFiles>& mac, const std::vector<std::string>& arguments) {
  if (!isArguments(arguments, {"--status"})) return ToolAnswer::usage("spctl", "--status");
  if (!mac) return ToolAnswer::cannotTell("spctl", "no Mac folder was given");
  const auto enabled = valueOf(mac->plist(kPolicyPrefs), "enabled");
  // `text` points into `enabled`, which therefore has to stay alive for the comparisons below.
  // Only the exact strings "yes" and "no" decide; "YES" or a missing key falls through to
  // cannotTell rather than to either state.
  const std::string* text = enabled ? enabled->string() : nullptr;
  if (text != nullptr && *text == "yes") return {.output = "assessments enabled\n"};
  if (text != nullptr && *text == "no") return {.output = "assessments disabled\n"};
  return ToolAnswer::cannotTell("spctl", missing(kPolicyPrefs));
}

// The Mac is left unnamed because no file of it could change the answer: a well-formed call exits
// 1 with or without one.
ToolAnswer csrutil(const std::optional<MacFiles>&, const std::vector<std::string>& arguments) {
  if (!isArguments(arguments, {"status"})) return ToolAnswer::usage("csrutil", "status");
  return ToolAnswer::cannotTell("csrutil", "the setting lives in the Mac's firmware");
}

ToolAnswer fdesetup(const std::optional<MacFiles>&, const std::vector<std::string>& arguments) {
  if (!isArguments(arguments, {"status"})) return ToolAnswer::usage("fdesetup", "status");
  return ToolAnswer::cannotTell("fdesetup", "encryption is a property of the volume");
}

ToolAnswer socketfilterfw(const std::optional<MacFiles>& mac,
                          const std::vector<std::string>& arguments) {
  if (!isArguments(arguments, {"--getglobalstate"}))
    return ToolAnswer::usage("socketfilterfw", "--getglobalstate");
  if (!mac) return ToolAnswer::cannotTell("socketfilterfw", "no Mac folder was given");
  const auto state = valueOf(mac->plist(kFirewallPrefs), "globalstate");
  const auto number = state ? state->integer() : std::nullopt;
  // An empty optional equals no number, so a missing or non-integer state is not taken for 0 and
  // reported as disabled. 0 means disabled, 1 and 2 enabled with the number repeated in the text,
  // and another value such as 3 ends in cannotTell.
  if (number == 0) return {.output = "Firewall is disabled. (State = 0)\n"};
  if (number == 1 || number == 2)
    return {.output = "Firewall is enabled. (State = " + std::to_string(*number) + ")\n"};
  return ToolAnswer::cannotTell("socketfilterfw", missing(kFirewallPrefs));
}

// All three words must come in this order; the one accepted call still exits 1, so a caller cannot
// mistake it for "not enrolled".
ToolAnswer profiles(const std::optional<MacFiles>&, const std::vector<std::string>& arguments) {
  if (!isArguments(arguments, {"status", "-type", "enrollment"}))
    return ToolAnswer::usage("profiles", "status -type enrollment");
  return ToolAnswer::cannotTell("profiles", "enrolment records are not read");
}

}  // namespace platform::mac_tools
