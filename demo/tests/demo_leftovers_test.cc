// The leftover finder over the laid-out demo Mac: one walk for each of three apps, with the
// receipts the package tool's stand-in gives and the installed apps of the Mac, finds what the
// demo laid out for it, and nothing of another app or from the host.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "RimvaleCore/leftovers/leftovers.h"
#include "RimvaleCore/leftovers/sure_leftovers.h"
#include "demo/tests/sibling_demo_mac.h"

namespace tarvik::demo {
namespace {

// A hit as the test expects it: the Mac path without its leading "/", and its labels.
using LeftoverHit =
    std::tuple<std::string, rimvale::Kind, rimvale::Tier, rimvale::Rule, rimvale::Reason::Case>;

// Compares what a walk finds with lists written out by hand. The walk, the receipts and the paths
// below the base come from SiblingDemoMac; the helper here reduces each match to the labels that
// the tests state.
class DemoLeftoversTest : public SiblingDemoMac {
 protected:
  // Every hit but the bundle and its own parts, as Mac paths without their leading "/".
  std::vector<LeftoverHit> libraryHits(const rimvale::Findings& findings) const {
    std::vector<LeftoverHit> hits;
    for (const rimvale::Match& match : findings.matches) {
      // Checked before the bundle's own parts are skipped, so a path from the host would fail the
      // test wherever it turned up.
      EXPECT_TRUE(match.path.isSameOrInside(base)) << match.path;
      // The bundle and its contents are left out, which keeps the expected lists to what an app
      // leaves outside itself.
      if (match.path.isSameOrInside(findings.app.path)) continue;
      hits.emplace_back(belowBase(match.path), match.kind, match.tier, match.rule,
                        match.reason.kind());
    }
    // Tuples sort by path first. The expected lists are in the same order, so the order in which
    // the walk meets the folders doesn't matter.
    std::sort(hits.begin(), hits.end());
    return hits;
  }
};

TEST_F(DemoLeftoversTest, FindsWhatLanternVPNKeeps) {
  const rimvale::Findings findings = walk("com.lanternworks.LanternVPN");
  const std::string id = "com.lanternworks.LanternVPN";
  // One ID is matched in several forms under r1: bare for the caches, with ".plist" for
  // preferences, with ".savedState", and with a further part before ".plist" in ByHost. The crash
  // reports also come under r1, although they carry the app's shown name. The maker's folder is
  // kept, while the folder inside it named by the ID is certain; the group's folders are found by
  // the team-prefixed group name under r4.
  std::vector<LeftoverHit> expected{
      {"Users/fixture/Library/Application Scripts/LW8X3N5P2R.com.lanternworks.shared",
       rimvale::Kind::scripts, rimvale::Tier::certain, rimvale::Rule::r4,
       rimvale::Reason::Case::group},
      {"Users/fixture/Library/Application Support/CrashReporter/Lantern "
       "VPN_5D1C9E2A-7B3F-4E8D-9A6C-2F4B8E1D7C3A.plist",
       rimvale::Kind::crashReport, rimvale::Tier::certain, rimvale::Rule::r1,
       rimvale::Reason::Case::crashReport},
      {"Users/fixture/Library/Application Support/Lantern Works", rimvale::Kind::makerFolder,
       rimvale::Tier::kept, rimvale::Rule::r5, rimvale::Reason::Case::makerFolder},
      {"Users/fixture/Library/Application Support/Lantern Works/" + id, rimvale::Kind::support,
       rimvale::Tier::certain, rimvale::Rule::r5, rimvale::Reason::Case::makerChild},
      {"Users/fixture/Library/Caches/" + id, rimvale::Kind::caches, rimvale::Tier::certain,
       rimvale::Rule::r1, rimvale::Reason::Case::exactID},
      {"Users/fixture/Library/Group Containers/LW8X3N5P2R.com.lanternworks.shared",
       rimvale::Kind::groupContainer, rimvale::Tier::certain, rimvale::Rule::r4,
       rimvale::Reason::Case::group},
      {"Users/fixture/Library/HTTPStorages/" + id, rimvale::Kind::webData, rimvale::Tier::certain,
       rimvale::Rule::r1, rimvale::Reason::Case::exactID},
      {"Users/fixture/Library/Logs/DiagnosticReports/Lantern VPN-2026-12-01-101010.ips",
       rimvale::Kind::crashReport, rimvale::Tier::certain, rimvale::Rule::r1,
       rimvale::Reason::Case::crashReport},
      {"Users/fixture/Library/Preferences/" + id + ".plist", rimvale::Kind::preferences,
       rimvale::Tier::certain, rimvale::Rule::r1, rimvale::Reason::Case::exactID},
      {"Users/fixture/Library/Preferences/ByHost/" + id + ".0A1B2C3D4E5F.plist",
       rimvale::Kind::preferences, rimvale::Tier::certain, rimvale::Rule::r1,
       rimvale::Reason::Case::exactID},
      {"Users/fixture/Library/Saved Application State/" + id + ".savedState",
       rimvale::Kind::savedState, rimvale::Tier::certain, rimvale::Rule::r1,
       rimvale::Reason::Case::exactID},
  };
  // Its launch jobs and its helper tool, which the demo laid out with its startup items.
  expected.insert(
      expected.end(),
      {{"Users/fixture/Library/LaunchAgents/" + id + ".agent.plist", rimvale::Kind::launchAgent,
        rimvale::Tier::certain, rimvale::Rule::r14, rimvale::Reason::Case::launchLabel},
       {"Library/LaunchDaemons/" + id + ".privileged.plist", rimvale::Kind::launchDaemon,
        rimvale::Tier::certain, rimvale::Rule::r14, rimvale::Reason::Case::launchLabel},
       {"Library/PrivilegedHelperTools/" + id + ".privileged", rimvale::Kind::helperTool,
        rimvale::Tier::certain, rimvale::Rule::r2, rimvale::Reason::Case::declaredInside}});
  // Its link in the binaries folder, and what its package's receipt lists.
  expected.insert(
      expected.end(),
      {{"usr/local/bin/lantern-vpn", rimvale::Kind::binary, rimvale::Tier::certain,
        rimvale::Rule::r9, rimvale::Reason::Case::linkToBundle},
       {"Library/Application Support/LanternVPN", rimvale::Kind::receiptFile, rimvale::Tier::likely,
        rimvale::Rule::r13, rimvale::Reason::Case::receiptOnly},
       {"var/db/receipts/" + id + ".pkg.plist", rimvale::Kind::receipt, rimvale::Tier::certain,
        rimvale::Rule::r13, rimvale::Reason::Case::receiptRecord}});
  // The three groups were appended one after another, and the comparison of vectors goes by
  // position, so they need the same sorting as the hits.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(libraryHits(findings), expected);
  for (const rimvale::Match& match : findings.matches) {
    if (match.kind == rimvale::Kind::receipt || match.kind == rimvale::Kind::receiptFile) {
      // A LeftoverHit has no place for the receipt's ID, so it is checked separately, both for the
      // receipt's own record and for the folder known from its list alone.
      EXPECT_EQ(match.receipt, id + ".pkg") << match.path;
    }
  }
  // The protected folders the bill lists on the way.
  EXPECT_EQ(belowBase(findings.refused),
            (std::vector<std::string>{"Applications", "Library", "Library/Application Support",
                                      "Library/LaunchDaemons", "Library/PrivilegedHelperTools"}));
  EXPECT_TRUE(findings.unreadable.empty());
}

TEST_F(DemoLeftoversTest, ReadsLanternVPNsReceiptThroughThePackageTool) {
  // Stops the test here if there is no receipt, since front() needs one.
  ASSERT_EQ(receipts.size(), 1u);
  const rimvale::Receipt& receipt = receipts.front();
  EXPECT_EQ(receipt.id, "com.lanternworks.LanternVPN.pkg");
  EXPECT_EQ(receipt.version, "5.0.2");
  // The prefix is the folder of the mounted Mac and not the host's "/". The listed files are
  // relative to it, as in "Applications", so joining them gives paths inside the demo Mac, which
  // the loop below confirms.
  EXPECT_EQ(receipt.prefix, base);
  EXPECT_EQ(receipt.path, roots.receipts.appending("com.lanternworks.LanternVPN.pkg.plist"));
  for (const rimvale::ItemPath& path : receipt.listed()) EXPECT_TRUE(path.isInside(base)) << path;
  EXPECT_EQ(receipt.files.front(), "Applications");
  EXPECT_NE(std::find(receipt.files.begin(), receipt.files.end(),
                      "Library/Application Support/LanternVPN/tunnel.conf"),
            receipt.files.end());
}

TEST_F(DemoLeftoversTest, FindsWhatTideTablesAndHarborNotesKeep) {
  // The container's folder is named by a UUID, yet it counts as an exact match of the ID, so the
  // match can't come from the folder's name. The app also declares the group
  // "group.com.tidewise.widgets", for which no folder is expected here.
  const std::vector<LeftoverHit> tides{
      {"Users/fixture/Library/Containers/8E2B4C6D-1A3F-4B5E-9C7D-0F2A4B6C8D1E",
       rimvale::Kind::container, rimvale::Tier::certain, rimvale::Rule::r1,
       rimvale::Reason::Case::exactID},
      {"Users/fixture/Library/Group Containers/TW4M7C2Q9L.com.tidewise.shared",
       rimvale::Kind::groupContainer, rimvale::Tier::certain, rimvale::Rule::r4,
       rimvale::Reason::Case::group},
      {"Users/fixture/Library/Preferences/com.tidewise.TideTables.plist",
       rimvale::Kind::preferences, rimvale::Tier::certain, rimvale::Rule::r1,
       rimvale::Reason::Case::exactID},
  };
  const rimvale::Findings tideFindings = walk("com.tidewise.TideTables");
  EXPECT_EQ(libraryHits(tideFindings), tides);
  // Nothing is refused for this app: the Mac's one receipt belongs to Lantern VPN, so there is no
  // bill whose parent folders would be met.
  EXPECT_TRUE(tideFindings.refused.empty());
  EXPECT_TRUE(tideFindings.unreadable.empty());

  const rimvale::Findings notes = walk("com.harborsoft.notes");
  // Two ways of naming lead here: folders called "Harbor Notes" are found by likeness to the app's
  // name under r3, and those called "com.harborsoft.notes" by the ID under r1.
  const std::vector<LeftoverHit> harbor{
      {"Users/fixture/Library/Application Support/Harbor Notes", rimvale::Kind::support,
       rimvale::Tier::certain, rimvale::Rule::r3, rimvale::Reason::Case::namedLike},
      {"Users/fixture/Library/Caches/com.harborsoft.notes", rimvale::Kind::caches,
       rimvale::Tier::certain, rimvale::Rule::r1, rimvale::Reason::Case::exactID},
      {"Users/fixture/Library/Logs/Harbor Notes", rimvale::Kind::logs, rimvale::Tier::certain,
       rimvale::Rule::r3, rimvale::Reason::Case::namedLike},
      {"Users/fixture/Library/Preferences/com.harborsoft.notes.plist", rimvale::Kind::preferences,
       rimvale::Tier::certain, rimvale::Rule::r1, rimvale::Reason::Case::exactID},
  };
  EXPECT_EQ(libraryHits(notes), harbor);
  EXPECT_TRUE(notes.refused.empty());
  EXPECT_TRUE(notes.unreadable.empty());
}

// The app itself is gone, so this search starts from the files and asks which of them no installed
// app accounts for. A second step then picks from the report the ones that are sure.
TEST_F(DemoLeftoversTest, FindsWhatTheRemovedDriftwoodLeftAndWhichOfItIsSure) {
  const base::Date now = base::Date::fromUnix(static_cast<double>(::time(nullptr)));
  // The system is said to know no ID, so nothing is dropped on that ground and the result doesn't
  // depend on the host.
  const rimvale::Leftovers leftovers{.fs = disk,
                                     .roots = roots,
                                     .installed = installed,
                                     .now = now,
                                     .knownToSystem = [](std::string_view) { return false; },
                                     .uid = user};
  const rimvale::Leftovers::Report report = leftovers.search([] { return false; }, 5);
  EXPECT_TRUE(report.unread.empty());
  const std::string library = "Users/fixture/Library/";
  const std::string id = "com.driftwood.Editor";
  using Found = std::tuple<std::string, rimvale::Kind, rimvale::Reason>;
  std::vector<Found> found;
  for (const rimvale::Match& match : report.matches) {
    found.emplace_back(belowBase(match.path), match.kind, match.reason);
  }
  // Compared without sorting: the order of the report is part of what is tested, and a later check
  // picks a match by its index. The launch agent's reason names its own label, the ID with
  // ".agent" added. The two disk images differ in their reason, as one belongs to an installed app
  // and the other to none that is known.
  EXPECT_EQ(found,
            (std::vector<Found>{
                {library + "Preferences/" + id + ".plist", rimvale::Kind::preferences,
                 rimvale::Reason::leftover(id)},
                {library + "Caches/" + id, rimvale::Kind::caches, rimvale::Reason::leftover(id)},
                {library + "Application Support/" + id, rimvale::Kind::support,
                 rimvale::Reason::leftover(id)},
                {library + "Saved Application State/" + id + ".savedState",
                 rimvale::Kind::savedState, rimvale::Reason::leftover(id)},
                {library + "LaunchAgents/" + id + ".agent.plist", rimvale::Kind::launchAgent,
                 rimvale::Reason::leftover(id + ".agent")},
                {"Users/fixture/Downloads/Driftwood-2.1.dmg", rimvale::Kind::installer,
                 rimvale::Reason::installerUnknown()},
                {"Users/fixture/Downloads/HarborNotes-2.4.1.dmg", rimvale::Kind::installer,
                 rimvale::Reason::installerOfInstalled("Harbor Notes")},
            }));

  const rimvale::SureLeftovers sure(disk, roots, installed, now, {}, receipts, nullptr, user);
  // The shown name is not the last part of the ID, which would give "Editor".
  EXPECT_EQ(sure.name(id), "Driftwood");
  const auto split = sure.split(report.matches);
  std::vector<std::string> surePaths;
  for (const rimvale::Match& match : split.sure) surePaths.push_back(belowBase(match.path));
  // Three of the seven matches are sure. The support folder, the launch agent and both installers
  // stay out, although the first two belong to the same removed app.
  EXPECT_EQ(surePaths, (std::vector<std::string>{
                           library + "Preferences/" + id + ".plist", library + "Caches/" + id,
                           library + "Saved Application State/" + id + ".savedState"}));
  // Index 2 is the support folder, one of the matches that the split left out; this gives the line
  // it failed at.
  EXPECT_EQ(sure.failedLine(report.matches[2]), 5);
  // The counts add up to five of seven, as the two installers belong to no entry. Preferences,
  // caches, support and saved state make the four of "Driftwood"; the agent has an entry of its
  // own under its label, with no name found for it.
  EXPECT_EQ(sure.byApp(report.matches),
            (std::vector<std::pair<std::string, int>>{{id + ".agent", 1}, {"Driftwood", 4}}));
}

}  // namespace
}  // namespace tarvik::demo
