/*
 * Checks how the output of macOS security tools is turned into a SystemCheck with a kind, a state
 * and an optional detail. Each parser takes the tool's text and looks for set phrases; text it
 * can't place gives the state unknown instead of a guess. The malware list parser also takes a
 * fallback date, and services go by whether their job is loaded. Further tests cover which
 * combinations of kind and state ask for the user's attention, and how a check is written as JSON,
 * read back and hashed.
 */
#include "TarvikCore/checks/system_check.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace tarvik {
namespace {

using CheckKindName = SystemCheck::Kind;
using CheckStateName = SystemCheck::State;

// The parsers share one signature, so a table of function pointers can run them all through the
// same loop.
TEST(SystemCheckParsers, ReadTheToolsPhrasesInTheirOrder) {
  struct Case {
    SystemCheck (*parse)(std::string_view);
    std::string_view text;
    CheckStateName state;
  };
  // Small differences in the text decide the result. Gatekeeper's phrase may have any case, but
  // FileVault's must match exactly. System protection counts as on just with the full stop after
  // "enabled", while "disabled" needs the whole phrase before it but no stop. For the firewall the
  // state number outweighs the words: "disabled" with State = 1 is on.
  const std::vector<Case> cases{
      {SystemCheck::gatekeeper, "assessments enabled\n", CheckStateName::on},
      {SystemCheck::gatekeeper, "Assessments Disabled", CheckStateName::off},
      {SystemCheck::gatekeeper, "spctl: cannot tell", CheckStateName::unknown},
      {SystemCheck::systemProtection, "System Integrity Protection status: enabled.",
       CheckStateName::on},
      {SystemCheck::systemProtection, "System Integrity Protection status: enabled",
       CheckStateName::unknown},
      {SystemCheck::systemProtection, "System Integrity Protection status: disabled",
       CheckStateName::off},
      {SystemCheck::systemProtection, "status: disabled", CheckStateName::unknown},
      {SystemCheck::fileVault, "FileVault is On.", CheckStateName::on},
      {SystemCheck::fileVault, "FileVault is Off.", CheckStateName::off},
      {SystemCheck::fileVault, "filevault is on.", CheckStateName::unknown},
      {SystemCheck::firewall, "Firewall is enabled. (State = 1)", CheckStateName::on},
      {SystemCheck::firewall, "Firewall is disabled. (State = 1)", CheckStateName::on},
      {SystemCheck::firewall, "state = 2", CheckStateName::on},
      {SystemCheck::firewall, "Firewall is disabled. (State = 0)", CheckStateName::off},
      {SystemCheck::firewall, "socketfilterfw: cannot tell", CheckStateName::unknown},
  };
  for (const Case& test : cases) {
    const SystemCheck check = test.parse(test.text);
    EXPECT_EQ(check.state, test.state) << test.text;
    EXPECT_EQ(check.detail, std::nullopt) << test.text;
  }
  // Empty output, as from a tool that printed nothing, must never read as on or off.
  for (const auto parse : {SystemCheck::gatekeeper, SystemCheck::systemProtection,
                           SystemCheck::fileVault, SystemCheck::firewall, SystemCheck::macOS})
    EXPECT_EQ(parse("").state, CheckStateName::unknown);
  EXPECT_EQ(SystemCheck::macOS("14.5.0"),
            (SystemCheck{CheckKindName::macOS, CheckStateName::on, "14.5.0"}));
}

// The version decides the state: without it the check is unknown and has no detail, even if a date
// is there. The day comes from the "Installed" line, and `updated` steps in when that line is
// missing. The first case has both dates and shows that the line wins.
TEST(SystemCheckParsers, MalwareListTakesTheVersionAndTheDay) {
  const auto updated = base::Date::fromUnix(1740945600);  // 2025-03-02T20:00:00Z
  struct Case {
    std::string_view text;
    std::optional<base::Date> updated;
    SystemCheck check;
  };
  const std::vector<Case> cases{
      {"Version: 5287\nInstalled: 2025-01-14 09:30:00 +0000\n",
       updated,
       {CheckKindName::malwareList, CheckStateName::on, "5287, 2025-01-14"}},
      {"Version: 5287\n", std::nullopt, {CheckKindName::malwareList, CheckStateName::on, "5287"}},
      {"Installed: 2025-01-14\n", updated, {CheckKindName::malwareList, CheckStateName::unknown}},
      {"", updated, {CheckKindName::malwareList, CheckStateName::unknown}},
  };
  for (const Case& test : cases)
    EXPECT_EQ(SystemCheck::malwareList(test.text, test.updated), test.check) << test.text;
  // The last digit of the day is left open. 20:00 UTC on March 2 is already March 3 in time zones
  // four or more hours ahead, and both days fit this prefix.
  const SystemCheck fallback = SystemCheck::malwareList("Version: 5287", updated);
  ASSERT_TRUE(fallback.detail);
  EXPECT_TRUE(fallback.detail->starts_with("5287, 2025-03-0")) << *fallback.detail;
}

TEST(SystemCheckParsers, ServicesFollowWhetherTheJobIsLoaded) {
  EXPECT_EQ(SystemCheck::service(CheckKindName::remoteLogin, true).state, CheckStateName::on);
  EXPECT_EQ(SystemCheck::service(CheckKindName::remoteLogin, false).state, CheckStateName::off);
  // An empty optional means it could not be told whether the job is loaded, which must not be
  // shown as off.
  EXPECT_EQ(SystemCheck::service(CheckKindName::screenSharing, std::nullopt),
            (SystemCheck{CheckKindName::screenSharing, CheckStateName::unknown}));
}

// The same state means opposite things for different kinds: remote login is a concern when on, the
// firewall when off.
TEST(SystemCheck, NeedsALookForProtectionsOffAndWaysInOn) {
  EXPECT_TRUE((SystemCheck{CheckKindName::remoteLogin, CheckStateName::on}).needsLook());
  EXPECT_TRUE((SystemCheck{CheckKindName::firewall, CheckStateName::off}).needsLook());
  EXPECT_FALSE((SystemCheck{CheckKindName::firewall, CheckStateName::on}).needsLook());
  EXPECT_FALSE((SystemCheck{CheckKindName::screenSharing, CheckStateName::off}).needsLook());
  // An unknown state never asks for a look, whatever the kind. The malware list and the macOS
  // version go through every state, because they are there to inform and never ask for one.
  for (const auto kind : base::allCases<CheckKindName>()) {
    EXPECT_FALSE((SystemCheck{kind, CheckStateName::unknown}).needsLook());
    if (kind != CheckKindName::malwareList && kind != CheckKindName::macOS) continue;
    for (const auto state : base::allCases<CheckStateName>())
      EXPECT_FALSE((SystemCheck{kind, state}).needsLook());
  }
  EXPECT_EQ((SystemCheck{CheckKindName::fileVault, CheckStateName::on}).id(), "fileVault");
}

TEST(SystemCheck, CodesAsJsonAndHashesByItsFields) {
  const SystemCheck plain{CheckKindName::firewall, CheckStateName::off};
  // An unset detail is left out of the JSON instead of being written as null.
  EXPECT_EQ(base::compactJson(base::toJson(plain)), R"({"kind":"firewall","state":"off"})");
  const SystemCheck version{CheckKindName::macOS, CheckStateName::on, "14.5.0"};
  EXPECT_EQ(base::fromJson<SystemCheck>(base::toJson(version)), version);
  // Extra keys are skipped, but unknown names, a missing state and a detail that isn't text fail
  // the reading.
  EXPECT_EQ(base::fromJson<SystemCheck>(
                base::Json::parse(R"({"kind":"gatekeeper","state":"on","extra":1})")),
            (SystemCheck{CheckKindName::gatekeeper, CheckStateName::on}));
  for (const char* bad :
       {R"({"kind":"firewall","state":"maybe"})", R"({"kind":"firewall"})",
        R"({"kind":"router","state":"on"})", R"({"kind":"macOS","state":"on","detail":5})"})
    EXPECT_THROW(base::fromJson<SystemCheck>(base::Json::parse(bad)), base::DecodeError) << bad;

  const std::hash<SystemCheck> hash;
  EXPECT_EQ(hash(version), hash(SystemCheck{CheckKindName::macOS, CheckStateName::on, "14.5.0"}));
  // The third check differs from `version` in its detail alone, so a size of 3 shows that the
  // detail takes part in equality.
  const std::unordered_set<SystemCheck> checks{
      plain, version, {CheckKindName::macOS, CheckStateName::on, ""}};
  EXPECT_EQ(checks.size(), 3u);
}

}  // namespace
}  // namespace tarvik
