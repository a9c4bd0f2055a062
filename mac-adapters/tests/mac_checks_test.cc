/*
 * Checks how a Mac's security settings are worked out from the output of command-line tools and
 * from property lists in its folder. The first tests use small shell scripts to fix what each tool
 * runner keeps of streams, exit status and long output, and when a package receipt may be used.
 * The later ones lay files in a temporary folder, turn it into a choice with `choiceOf`, open it
 * with `checksOf` and compare the resulting list, whose order follows the kinds of check. The last
 * ones feed text straight to the parsers for enrolment and version numbers.
 */
#include "mac-adapters/checks/mac_checks.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "RimvaleCore/writers/bill_of_materials_writer.h"
#include "base/plist.h"
#include "demo/demo_mac.h"
#include "mac-adapters/mac/live_mac.h"
#include "mac-adapters/testing/direct_tools.h"
#include "mac-adapters/testing/package_receipts.h"
#include "platform/tests/temporary_folder.h"
#include "platform/tool_folder.h"
#include "rimvale-adapters/disk/mac_disk.h"
#include "testing/scoped_env.h"

namespace tarvik {
namespace {

using platform::testing::TemporaryFolder;
using CheckState = SystemCheck::State;
using CheckKind = SystemCheck::Kind;

// Writes `body` as a shell script and returns its host path. The mode is set explicitly because a
// script cannot be executed without the execute bit.
std::string executable(const TemporaryFolder& folder, std::string_view relative,
                       std::string_view body) {
  folder.file(relative, "#!/bin/sh\n" + std::string(body) + "\n");
  ::chmod(folder.at(relative).c_str(), 0755);
  return folder.at(relative);
}

// When `checkedMac` returns its other alternative, `std::get` throws and the test fails here
// instead of running on with no choice.
platform::MacChoice choiceOf(const std::string& folder) {
  auto checked = platform::checkedMac(
      platform::MacRequest{.folder = folder, .source = platform::MacRequest::Source::argument});
  return std::get<platform::MacChoice>(checked);
}

// The tool folder is set before the checks are opened. `value()` throws if there is nothing to
// open, so callers need no check of their own.
MacChecks checksOf(const platform::MacChoice& choice) {
  platform::ToolFolder::useBuildTreeFolder(TARVIK_TOOL_FOLDER);
  return MacChecks::open(choice).value();
}

TEST(MacToolRunners, OneTakesErrorsAndEveryStatusTheOtherOnlyASuccessfulOutput) {
  const TemporaryFolder folder;
  // The space and the semicolon in the folder's name would split the command if it passed through
  // a shell; a successful run shows the path is taken whole. The script writes to standard error
  // alone and exits with 1, so the two runners must disagree about it.
  const auto tool = executable(folder, "a b;c/tool", "echo 'Firewall is enabled' >&2; exit 1");
  const auto tools = directTools();
  const auto run = MacChecks::runTool(*tools, tool, {});
  ASSERT_TRUE(run);
  // Error text and a failing status both come back, and the firewall check can still read its
  // state from that text.
  EXPECT_EQ(*run, (std::pair<std::string, int>{"Firewall is enabled\n", 1}));
  EXPECT_EQ(SystemCheck::firewall(run->first).state, CheckState::on);
  EXPECT_EQ(LiveMac::runTool(*tools, tool, {}), std::nullopt);

  // Exits with 0 after writing to both streams; the live runner must return "out" without the
  // error line.
  const auto quiet = executable(folder, "quiet", "echo out; echo err >&2");
  EXPECT_EQ(LiveMac::runTool(*tools, quiet, {}), "out\n");
  EXPECT_EQ(MacChecks::runTool(*tools, folder.at("missing"), {}), std::nullopt);
}

TEST(MacToolRunners, OutputPastWhatTheRunnerKeepsReadsAsCut) {
  const TemporaryFolder folder;
  const auto tools = directTools();
  const auto small = executable(folder, "small", "echo Tool.app");
  // Two million bytes with no newline, made by turning zeros into letters, against the 9 bytes of
  // the small tool. Both run under the same limit, so only the length can explain the flag.
  const auto large = executable(folder, "large", "head -c 2000000 /dev/zero | tr '\\0' a");
  EXPECT_FALSE(
      tools->run(small, {}, MacTools::Streams::outputOnly, base::kOutputLimit).value().cut);
  EXPECT_TRUE(tools->run(large, {}, MacTools::Streams::outputOnly, base::kOutputLimit).value().cut);
}

// Answers the package tool's calls: one package whose file list is `files`, cut or whole.
class PackageTool final : public MacTools {
 public:
  explicit PackageTool(bool cut) : cut_(cut) {}
  // Chooses the answer by the first argument and ignores the tool's path, the streams and the
  // limit. `at` throws on an empty argument list, so a call without a subcommand fails loudly.
  std::optional<ToolRun> run(const std::string&, const std::vector<std::string>& arguments, Streams,
                             std::size_t) const override {
    if (arguments.at(0) == "--pkgs") return ToolRun{.output = "net.maker.app\n", .status = 0};
    if (arguments.at(0) == "--files")
      return ToolRun{.output = "Maker.app\n", .status = 0, .cut = cut_};
    // Other calls get an empty property list, so the receipt's details are blank and only its file
    // list matters.
    return ToolRun{.output = base::xmlPlist(base::PlistValue(base::PlistDictionary{})).value(),
                   .status = 0};
  }

 private:
  bool cut_;
};

// The two calls differ in the `cut` flag alone. A cut list gives no hint of which files are
// missing, so the whole receipt is left out rather than shown with part of its files.
TEST(MacToolRunners, AReceiptWhoseFileListWasCutIsNotRead) {
  const auto roots = rimvale::Roots::fixture(rimvale::ItemPath("/mac"));
  EXPECT_EQ(macReceipts(PackageTool(false), roots).size(), 1u);
  EXPECT_TRUE(macReceipts(PackageTool(true), roots).empty());
}

TEST(MacToolRunners, AReceiptListingMoreThanAMebibyteOfFilesIsReadWhole) {
  const TemporaryFolder mac;
  mac.folder("Users/ann");
  // Over 1.8 MB of paths; the bill lists the folders above them too, first.
  std::vector<std::string> leaves;
  for (int i = 0; i < 30000; ++i)
    leaves.push_back("Library/Application Support/Maker/Resources/part-" + std::to_string(i));
  // The expected result: the four folders from the top down, then the leaves in the order they
  // were made. The bill is written from `leaves` alone, so the folders must come from the bill
  // itself, and the comparison below is strict about order.
  std::vector<std::string> files = {"Library", "Library/Application Support",
                                    "Library/Application Support/Maker",
                                    "Library/Application Support/Maker/Resources"};
  files.insert(files.end(), leaves.begin(), leaves.end());
  // Ends in a dot because the property list and the bill share this name and differ only in their
  // extension.
  const std::string receipts = "private/var/db/receipts/net.maker.suite.";
  mac.file(receipts + "plist",
           base::xmlPlist(base::PlistDictionary{{"PackageIdentifier", "net.maker.suite"},
                                                {"PackageVersion", "3.0"},
                                                {"InstallDate", base::Date::fromUnix(1736847000)},
                                                {"InstallPrefixPath", "/"}})
               .value());
  mac.file(receipts + "bom", base::rawText(rimvale::writers::billOfMaterials(leaves)));
  const auto roots = rimvale::Roots::fixture(rimvale::ItemPath("/"));
  const auto read = macReceipts(*standInTools(choiceOf(mac.path()), TARVIK_TOOL_FOLDER), roots);
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].files, files);
}

TEST(MacToolRunners, TheToolSeesNoDescriptorOfTheCaller) {
  const TemporaryFolder folder;
  int pair[2];
  // Neither socket is marked close-on-exec, so a child would inherit both unless the runner
  // prevents it. They stay open until the tool has finished.
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  // `exec` replaces the shell with ls, so the listing shows ls's descriptors and not any the shell
  // holds.
  const auto tool = executable(folder, "tool", "exec ls /proc/self/fd");
  const auto run = MacChecks::runTool(*directTools(), tool, {});
  ::close(pair[0]);
  ::close(pair[1]);
  // Checked after both sockets are closed, so a failed run leaves none open for later tests.
  ASSERT_TRUE(run);
  // ls's own listing of the folder takes the lowest free number.
  EXPECT_EQ(run->first, "0\n1\n2\n3\n");
}

TEST(MacToolRunners, TheLiveFormRunsOnlyTheStandInsOfKnownTools) {
  const TemporaryFolder mac;
  mac.folder("Users/ann");
  // A script inside the Mac's own folder that claims protection is enabled. It must never run: its
  // text would otherwise show up in the last check.
  executable(mac, "usr/bin/csrutil", "echo 'System Integrity Protection status: enabled.'");
  const auto tools = standInTools(choiceOf(mac.path()), TARVIK_TOOL_FOLDER);
  EXPECT_EQ(
      tools->run("/usr/bin/crontab", {"-l"}, MacTools::Streams::outputOnly, base::kOutputLimit),
      std::nullopt);
  // The host path of that script is refused too, since tools are asked for by their path on the
  // Mac.
  EXPECT_EQ(tools->run(mac.at("usr/bin/csrutil"), {"status"}, MacTools::Streams::outputOnly,
                       base::kOutputLimit),
            std::nullopt);
  // Here the path is the Mac's own. `value_or` turns a missing run into a pair with empty text, so
  // the parser can be called either way, and the state must stay unknown.
  EXPECT_EQ(SystemCheck::systemProtection(MacChecks::runTool(*tools, "/usr/bin/csrutil", {"status"})
                                              .value_or(std::pair<std::string, int>{})
                                              .first)
                .state,
            CheckState::unknown);
}

// A Mac folder in the demo layout or the mounted one, with the files a case lays out.
class MacChecksTest : public ::testing::TestWithParam<bool> {
 protected:
  // The parameter selects the layout: true makes the demo's home folder, false the one of a
  // mounted Mac.
  void SetUp() override { mac_.folder(GetParam() ? "Users/fixture" : "Users/ann"); }

  void plist(std::string_view relative, const base::PlistDictionary& keys) const {
    mac_.file(relative, base::xmlPlist(keys).value());
  }
  // Opens the checks anew each time, so files written between two calls are taken into account.
  std::vector<SystemCheck> checks() const { return checksOf(choiceOf(mac_.path())).all(); }
  // Uses the kind's number as an index, which works only while `all()` lists the checks in the
  // order of the enumeration.
  SystemCheck check(CheckKind kind) const { return checks().at(static_cast<std::size_t>(kind)); }

  TemporaryFolder mac_;
};

TEST_P(MacChecksTest, ReadTheStateFromTheMacsFiles) {
  // With no files there is no evidence, and that must read as unknown rather than off.
  EXPECT_EQ(check(CheckKind::firewall).state, CheckState::unknown);
  EXPECT_EQ(check(CheckKind::remoteLogin).state, CheckState::unknown);
  EXPECT_EQ(check(CheckKind::macOS), (SystemCheck{CheckKind::macOS, CheckState::unknown}));

  plist("private/var/db/SystemPolicy-prefs.plist", {{"enabled", "no"}});
  plist("Library/Preferences/com.apple.alf.plist", {{"globalstate", 2}});
  // The flag says whether the service is disabled, so its sense is reversed: false means remote
  // login is on, and true, written further down, means off.
  plist("private/var/db/com.apple.xpc.launchd/disabled.plist", {{"com.openssh.sshd", false}});
  plist("System/Library/LaunchDaemons/com.apple.screensharing.plist",
        {{"Label", "com.apple.screensharing"}, {"Disabled", true}});
  plist("System/Library/CoreServices/SystemVersion.plist", {{"ProductVersion", "14.5"}});
  const auto all = checks();
  // Fatal, because the lines below index up to 7.
  ASSERT_EQ(all.size(), 8u);
  EXPECT_EQ(all[1], (SystemCheck{CheckKind::gatekeeper, CheckState::off}));
  // Nothing was laid out for this check or the next, so they remain unknown while the others have
  // an answer.
  EXPECT_EQ(all[2], (SystemCheck{CheckKind::systemProtection, CheckState::unknown}));
  EXPECT_EQ(all[3], (SystemCheck{CheckKind::fileVault, CheckState::unknown}));
  EXPECT_EQ(all[4], (SystemCheck{CheckKind::firewall, CheckState::on}));
  EXPECT_EQ(all[5], (SystemCheck{CheckKind::remoteLogin, CheckState::on}));
  EXPECT_EQ(all[6], (SystemCheck{CheckKind::screenSharing, CheckState::off}));
  EXPECT_EQ(all[7], (SystemCheck{CheckKind::macOS, CheckState::on, "14.5.0"}));

  plist("private/var/db/com.apple.xpc.launchd/disabled.plist", {{"com.openssh.sshd", true}});
  EXPECT_EQ(check(CheckKind::remoteLogin).state, CheckState::off);
}

TEST_P(MacChecksTest, TheMalwareListsDayIsThatOfItsInfoPlistInTheHostsZone) {
  const std::string info =
      "Library/Apple/System/Library/CoreServices/XProtect.bundle/Contents/Info.plist";
  plist(info, {{"CFBundleShortVersionString", "5287"}});
  // 20:00 UTC is already 09:00 on the following day in Auckland, which is 13 hours ahead at that
  // time of year. A day worked out in UTC would be one too early.
  const timespec times[2] = {{.tv_sec = 1740945600, .tv_nsec = 0},  // 2025-03-02T20:00:00Z
                             {.tv_sec = 1740945600, .tv_nsec = 0}};
  // Set after the file is written, as writing would stamp it with the current time.
  ASSERT_EQ(::utimensat(AT_FDCWD, mac_.at(info).c_str(), times, 0), 0);
  // The lambda limits how long the zone is changed: `zone` restores TZ when it returns. The C
  // library remembers the zone, so `tzset` is called once after the change and again after the
  // restoration, or later tests would keep Auckland's time.
  const SystemCheck malware = [&] {
    const testing::ScopedEnv zone("TZ", "Pacific/Auckland");
    ::tzset();
    return check(CheckKind::malwareList);
  }();
  ::tzset();
  EXPECT_EQ(malware, (SystemCheck{CheckKind::malwareList, CheckState::on, "5287, 2025-03-03"}));
}

INSTANTIATE_TEST_SUITE_P(Layouts, MacChecksTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Demo" : "Mounted"; });

TEST(MacChecksOfTheDemoMac, AreTheEightItsFilesSay) {
  const TemporaryFolder folder;
  const std::string base = folder.at("demo-mac");
  // The layout returns an error if it has one, so an empty optional means success.
  ASSERT_EQ(demo::layOutDemoMac(base, demo::Layout::fresh), std::nullopt);
  const auto choice = choiceOf(base);
  // The demo Mac's system version, where the layout does not yet write it.
  const std::string version = base + "/System/Library/CoreServices/SystemVersion.plist";
  if (!std::filesystem::exists(version))
    folder.file("demo-mac/System/Library/CoreServices/SystemVersion.plist",
                base::xmlPlist(base::PlistDictionary{{"ProductVersion", "14.5"}}).value());
  // The expected day is taken from the file as laid out, in the host's zone, since the layout
  // rather than this test decides its time.
  struct stat info {};
  ASSERT_EQ(::stat((base + "/Library/Apple/System/Library/CoreServices/XProtect.bundle/Contents/"
                           "Info.plist")
                       .c_str(),
                   &info),
            0);
  std::tm local{};
  ::localtime_r(&info.st_mtim.tv_sec, &local);
  // Ten characters of year, month and day plus the terminating zero.
  char day[11];
  std::strftime(day, sizeof day, "%Y-%m-%d", &local);

  const std::vector<SystemCheck> expected{
      {CheckKind::malwareList, CheckState::on, "5287, " + std::string(day)},
      {CheckKind::gatekeeper, CheckState::on},
      {CheckKind::systemProtection, CheckState::unknown},
      {CheckKind::fileVault, CheckState::unknown},
      {CheckKind::firewall, CheckState::on},
      {CheckKind::remoteLogin, CheckState::on},
      {CheckKind::screenSharing, CheckState::off},
      {CheckKind::macOS, CheckState::on, "14.5.0"},
  };
  const auto checks = checksOf(choice).all();
  EXPECT_EQ(checks, expected);
  EXPECT_TRUE(checks[5].needsLook());
  // An empty answer means enrolment is not known, which is different from false, not enrolled.
  EXPECT_EQ(ManagedMac(standInTools(choice, TARVIK_TOOL_FOLDER)).enrolled(), std::nullopt);
}

// Only the "MDM enrollment" line decides. Its yes may be in either case, may be followed by more
// words and needs no newline. The DEP line does not count even when it says Yes, so without the
// other line the answer is empty.
TEST(ManagedMacParse, ReadsTheEnrolmentLine) {
  EXPECT_EQ(ManagedMac::parse("Enrolled via DEP: No\nMDM enrollment: Yes (User Approved)\n"), true);
  EXPECT_EQ(ManagedMac::parse("MDM enrollment: yes"), true);
  EXPECT_EQ(ManagedMac::parse("MDM enrollment: No\n"), false);
  EXPECT_EQ(ManagedMac::parse("Enrolled via DEP: Yes\n"), std::nullopt);
  EXPECT_EQ(ManagedMac::parse(""), std::nullopt);
}

// Missing numbers become 0, so "14" gives "14.0.0". Text with a part that is no number gives an
// empty string, not a half-read version such as "14.0.0" for "14.x".
TEST(MacChecksVersion, IsPaddedToThreeNumbers) {
  EXPECT_EQ(MacChecks::threeNumbers("14.5"), "14.5.0");
  EXPECT_EQ(MacChecks::threeNumbers("14"), "14.0.0");
  EXPECT_EQ(MacChecks::threeNumbers("14.5.1"), "14.5.1");
  EXPECT_EQ(MacChecks::threeNumbers(""), "");
  EXPECT_EQ(MacChecks::threeNumbers("14.x"), "");
}

}  // namespace
}  // namespace tarvik
