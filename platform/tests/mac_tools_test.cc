#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "RimvaleCore/writers/bill_of_materials_writer.h"
#include "base/plist.h"
#include "base/process_runner.h"
#include "platform/demo_mark.h"
#include "platform/mac_choice.h"
#include "platform/tests/temporary_folder.h"

namespace platform {
namespace {

using platform::testing::TemporaryFolder;

// The file name matters as much as the folder, since the tools answer by the name they were
// started under.
std::string standIn(std::string_view tool) {
  return std::string(TARVIK_TOOL_FOLDER) + "/" + std::string(tool);
}

// A Mac folder in the demo layout (Users/fixture, with this installation's mark, which the
// stand-ins find with the key of the environment they inherit) or the mounted one (Users/ann).
class MacToolsTest : public ::testing::TestWithParam<bool> {
 protected:
  // A failed ASSERT here makes GoogleTest skip the test body, so no test runs on a demo layout
  // that lacks its mark.
  void SetUp() override {
    mac_.folder(demo() ? "Users/fixture" : "Users/ann");
    if (demo()) {
      ASSERT_EQ(markDemoMac(mac_.path(), *demoKeyFile(processEnvironment())), std::nullopt);
    }
  }

  // True for the demo layout, false for the mounted one.
  bool demo() const { return GetParam(); }
  // The Mac path `path` as the application names it: in the Mac's own paths on either.
  static std::string named(std::string_view path) { return std::string(path); }
  void plist(std::string_view relative, const base::PlistDictionary& keys) {
    mac_.file(relative, base::xmlPlist(keys).value());
  }
  // The receipts folder, relative to the Mac's folder, with its ending "/".
  std::string receipts() const { return demo() ? "var/db/receipts/" : "private/var/db/receipts/"; }
  // Writes the pair that makes up a receipt, <id>.plist and <id>.bom. The id goes into the path as
  // it stands, so "../outside" puts the pair beside the receipts folder, which later tests rely
  // on. The date is the Unix time 1736847000, the number the tools must give back as install-time.
  void receipt(const std::string& id, const std::string& prefix,
               const std::vector<std::string>& files) {
    const std::string folder = receipts();
    plist(folder + id + ".plist", {{"PackageIdentifier", id},
                                   {"PackageVersion", "2.1"},
                                   {"InstallDate", base::Date::fromUnix(1736847000)},
                                   {"InstallPrefixPath", prefix}});
    mac_.file(folder + id + ".bom", base::rawText(rimvale::writers::billOfMaterials(files)));
  }
  // Puts "--mac <folder>" before the tool's own arguments. Tests of a call without a Mac use
  // base::runProcess directly.
  base::ProcessResult run(std::string_view tool, std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"--mac", mac_.path()});
    return base::runProcess({.executable = standIn(tool), .arguments = arguments});
  }

  TemporaryFolder mac_;
};

// A file's path is the receipt's prefix joined to the path in its bill: "/" with
// "Library/PrivilegedHelperTools/com.maker.tool" and "Library" with
// "PrivilegedHelperTools/com.maker.tool" name the same file. A prefix without a leading "/" thus
// counts from the root. The suite was written second but is listed first, in the order of the
// identifiers.
TEST_P(MacToolsTest, PkgutilNamesEveryReceiptThatListsAFile) {
  receipt("com.maker.tool.pkg", "/", {"Library/PrivilegedHelperTools/com.maker.tool"});
  receipt("com.maker.suite.pkg", "Library", {"PrivilegedHelperTools/com.maker.tool", "Fonts/a"});
  receipt("com.other.pkg", "/", {"Library/Fonts/b"});
  EXPECT_EQ(run("pkgutil", {"--file-info", named("/Library/PrivilegedHelperTools/com.maker.tool")}),
            (base::ProcessResult{0,
                                 "volume: /\npath: /Library/PrivilegedHelperTools/com.maker.tool\n"
                                 "\npkgid: com.maker.suite.pkg\npkg-version: 2.1\n"
                                 "install-time: 1736847000\n"
                                 "\npkgid: com.maker.tool.pkg\npkg-version: 2.1\n"
                                 "install-time: 1736847000\n"}));
  // No receipt lists this file, so there is no output at all, not even the volume and path lines.
  EXPECT_EQ(run("pkgutil", {"--file-info", named("/Library/Fonts/c")}),
            (base::ProcessResult{1, ""}));
}

TEST_P(MacToolsTest, PkgutilAnswersNothingForABillThatIsNoSoundOne) {
  receipt("com.maker.tool.pkg", "/", {"Library/tool"});
  const std::string bom =
      (demo() ? "var" : "private/var") + std::string("/db/receipts/com.maker.tool.pkg.bom");
  const auto bytes = rimvale::writers::billOfMaterials(std::vector<std::string>{"Library/tool"});
  // Replaces the bill with itself less its last byte. The receipt's plist stays sound, so the bill
  // alone is the cause of the failure.
  mac_.file(bom, base::rawText(base::Bytes(bytes.begin(), bytes.end() - 1)));
  EXPECT_EQ(run("pkgutil", {"--file-info", named("/Library/tool")}).status, 1);
}

TEST_P(MacToolsTest, PkgutilTakesOnlyAbsolutePathsOfTheMac) {
  receipt("com.maker.tool.pkg", "/", {"Library/tool"});
  // Status 64 stands for a call that is malformed, 1 for a proper call that finds no answer. A
  // relative path is the former.
  EXPECT_EQ(run("pkgutil", {"--file-info", "Library/tool"}).status, 64);
  // Resolved, this would be /Library/tool, which the receipt lists; a path with ".." in it still
  // gets no answer.
  EXPECT_EQ(run("pkgutil", {"--file-info", named("/Library/x/../tool")}).status, 1);
  // The file's place on this machine isn't a path of the Mac, so it matches nothing.
  EXPECT_EQ(run("pkgutil", {"--file-info", mac_.path() + "/Library/tool"}).status, 1);
  EXPECT_EQ(base::runProcess({.executable = standIn("pkgutil"),
                              .arguments = {"--file-info", named("/Library/tool")}})
                .status,
            1);
}

TEST_P(MacToolsTest, PkgutilListsTheReceiptsAndAnswersForEach) {
  receipt("net.maker.tool.pkg", "/", {"Library/tool"});
  receipt("com.maker.app.pkg", "/Applications", {"Maker App.app/Contents/Info plist"});
  // Neither file may appear in the list. The second does end in ".plist", but its line feed would
  // make one name read as two lines.
  mac_.file(receipts() + "notes.txt", "no receipt");
  mac_.file(receipts() + "two\nlines.plist", "no receipt either");
  EXPECT_EQ(run("pkgutil", {"--pkgs"}),
            (base::ProcessResult{0, "com.maker.app.pkg\nnet.maker.tool.pkg\n"}));

  const auto info = run("pkgutil", {"--pkg-info-plist", "com.maker.app.pkg"});
  ASSERT_EQ(info.status, 0);
  const auto parsed = base::parsePlist(base::bytesOf(info.output));
  ASSERT_TRUE(parsed && parsed->dictionary());
  // The receipt holds a date, while the answer holds the same moment as an integer of Unix
  // seconds.
  EXPECT_EQ(*parsed->dictionary(), (base::PlistDictionary{{"pkgid", "com.maker.app.pkg"},
                                                          {"pkg-version", "2.1"},
                                                          {"volume", "/"},
                                                          {"install-location", "/Applications"},
                                                          {"install-time", 1736847000}}));

  // The bill was made from a single file, yet its parent folders are listed too, each before what
  // it contains. The space in the name is printed as it is.
  EXPECT_EQ(run("pkgutil", {"--files", "com.maker.app.pkg"}),
            (base::ProcessResult{0,
                                 "Maker App.app\nMaker App.app/Contents\n"
                                 "Maker App.app/Contents/Info plist\n"}));
}

TEST_P(MacToolsTest, PkgutilReadsNothingButPlainReceiptsOfItsFolder) {
  receipt("net.maker.tool.pkg", "/", {"Library/tool"});
  // A receipt and a bill beside the receipts folder, which no identifier may reach.
  receipt("../outside", "/", {"Library/outside"});
  // "x/../../outside" climbs out by way of a folder that doesn't exist, and "net.maker.tool" is
  // just the beginning of the real net.maker.tool.pkg: an identifier has to match whole.
  for (const std::string_view id :
       {"", ".", "..", "../outside", "x/../../outside", "net.maker.tool"}) {
    for (const std::string_view call : {"--pkg-info-plist", "--files"}) {
      const auto answer = run("pkgutil", {std::string(call), std::string(id)});
      EXPECT_EQ(answer.status, 1) << call << " '" << id << "'";
      EXPECT_EQ(answer.output, "") << call << " '" << id << "'";
    }
  }
  // An install location that climbs out of the Mac is no answer either.
  receipt("net.maker.climb.pkg", "/../../etc", {"passwd"});
  EXPECT_EQ(run("pkgutil", {"--pkg-info-plist", "net.maker.climb.pkg"}).status, 1);
  // A receipt with a bad install location doesn't spoil the list of receipts.
  EXPECT_EQ(run("pkgutil", {"--pkgs"}).status, 0);
  // An argument too many and an argument missing are both malformed calls.
  EXPECT_EQ(run("pkgutil", {"--pkgs", "x"}).status, 64);
  EXPECT_EQ(run("pkgutil", {"--files"}).status, 64);
}

TEST_P(MacToolsTest, PkgutilForgetsAReceiptAndNothingElse) {
  receipt("com.example.tool", "/", {"Library/tool"});
  receipt("com.example.tool.helper", "/", {"Library/helper"});
  receipt("../outside", "/", {"Library/outside"});
  const std::string folder = mac_.path() + "/" + receipts();
  // What no identifier may remove: names that are not plain, a folder named like a receipt,
  // another receipt's bill alone.
  mac_.folder(receipts() + "net.maker.folder.plist");
  mac_.file(receipts() + "net.maker.bill.bom", "bill only");
  // "com.example" begins two real identifiers but is neither. For "net.maker.folder" the plist is
  // a folder, and "net.maker.bill" has a bill without a plist.
  for (const std::string_view id : {"", ".", "..", "../outside", "x/../../outside", "com.example",
                                    "net.maker.folder", "net.maker.bill"}) {
    const auto answer = run("pkgutil", {"--forget", std::string(id)});
    EXPECT_NE(answer.status, 0) << "'" << id << "'";
    EXPECT_EQ(answer.output, "") << "'" << id << "'";
  }
  // Checked on the disk, because a tool could report failure and still have removed something.
  for (const char* left : {"com.example.tool.plist", "com.example.tool.bom",
                           "net.maker.folder.plist", "net.maker.bill.bom", "../outside.plist"})
    EXPECT_TRUE(std::filesystem::exists(folder + left)) << left;

  // Forgetting takes both files of the receipt. The helper's receipt must survive although its
  // identifier starts with the forgotten one.
  EXPECT_EQ(run("pkgutil", {"--forget", "com.example.tool"}).status, 0);
  EXPECT_FALSE(std::filesystem::exists(folder + "com.example.tool.plist"));
  EXPECT_FALSE(std::filesystem::exists(folder + "com.example.tool.bom"));
  EXPECT_TRUE(std::filesystem::exists(folder + "com.example.tool.helper.plist"));
  EXPECT_TRUE(std::filesystem::exists(folder + "com.example.tool.helper.bom"));
  // The receipt is gone by now, so forgetting it again finds nothing and fails.
  EXPECT_EQ(run("pkgutil", {"--forget", "com.example.tool"}).status, 1);
  EXPECT_EQ(run("pkgutil", {"--forget"}).status, 64);
}

TEST_P(MacToolsTest, PkgutilListsNoFilesOfABillThatIsNoSoundOne) {
  receipt("net.maker.tool.pkg", "/", {"Library/tool"});
  // Starts like a bill but ends right after, so being recognised by its beginning isn't enough.
  mac_.file(receipts() + "net.maker.tool.pkg.bom", "BOMStore and nothing more");
  EXPECT_EQ(run("pkgutil", {"--files", "net.maker.tool.pkg"}), (base::ProcessResult{1, ""}));
  // A name that holds a line feed would read as two paths: it is left out.
  mac_.file(
      receipts() + "net.maker.tool.pkg.bom",
      base::rawText(rimvale::writers::billOfMaterials(std::vector<rimvale::writers::BomRecord>{
          {1, 0, "."}, {2, 1, "Library"}, {3, 2, "a\nUsers"}, {4, 2, "b"}})));
  // Records give a number, the parent's number and a name. Number 3 would print as "Library/a" and
  // "Users", a path the bill doesn't hold; its neighbour "b" is still listed, and the root "." is
  // not.
  EXPECT_EQ(run("pkgutil", {"--files", "net.maker.tool.pkg"}),
            (base::ProcessResult{0, "Library\nLibrary/b\n"}));
}

TEST_P(MacToolsTest, LaunchctlAnswersSystemJobsFromTheLaunchdFiles) {
  // The values say whether a job is disabled, so `false` here means that com.openssh.sshd is
  // enabled.
  plist("private/var/db/com.apple.xpc.launchd/disabled.plist",
        {{"com.openssh.sshd", false}, {"com.maker.off", true}});
  plist("System/Library/LaunchDaemons/com.apple.screensharing.plist",
        {{"Label", "com.apple.screensharing"}, {"Disabled", true}});
  // The file name differs from the label on purpose: the job must be found by its Label.
  plist("Library/LaunchDaemons/other-name.plist", {{"Label", "com.maker.daemon"}});
  struct Case {
    std::string target;
    int status;
  };
  // Status 0 is a job taken as loaded and 113 one that isn't. An override decides for sshd and
  // com.maker.off; without one, the job's own Disabled key makes screensharing 113 and its absence
  // makes com.maker.daemon 0. A system job that no file mentions gives 1, while a target in a
  // user's domain gives 113 even though sshd is enabled for the system.
  for (const Case& test : std::vector<Case>{{"system/com.openssh.sshd", 0},
                                            {"system/com.maker.off", 113},
                                            {"system/com.apple.screensharing", 113},
                                            {"system/com.maker.daemon", 0},
                                            {"system/com.maker.unknown", 1},
                                            {"system/../disabled", 113},
                                            {"gui/501/com.openssh.sshd", 113}}) {
    const auto result = run("launchctl", {"print", test.target});
    EXPECT_EQ(result, (base::ProcessResult{test.status, ""})) << test.target;
  }
  // Without the Mac, nothing is loaded, as on any Mac that is a folder.
  EXPECT_EQ(base::runProcess({.executable = standIn("launchctl"),
                              .arguments = {"print", "system/com.openssh.sshd"}})
                .status,
            113);
}

TEST_P(MacToolsTest, LaunchctlRecordsEnabledAndDisabledJobsInTheOverrides) {
  // The 501 comes from the target: gui/501/<label> is recorded in disabled.501.plist.
  const std::string overrides = "private/var/db/com.apple.xpc.launchd/disabled.501.plist";
  // An absent or unreadable file reads as an empty dictionary, so a comparison fails plainly and
  // nothing is dereferenced.
  const auto recorded = [&]() -> base::PlistDictionary {
    const auto value = base::parsePlist(mac_.contents(overrides));
    return value && value->dictionary() ? *value->dictionary() : base::PlistDictionary{};
  };
  EXPECT_EQ(run("launchctl", {"disable", "gui/501/com.exämple.agent"}),
            (base::ProcessResult{0, ""}));
  EXPECT_EQ(recorded(), (base::PlistDictionary{{"com.exämple.agent", true}}));
  EXPECT_EQ(run("launchctl", {"disable", "gui/501/com.maker.other"}).status, 0);
  EXPECT_EQ(run("launchctl", {"enable", "gui/501/com.exämple.agent"}).status, 0);
  // Enabling records `false` and keeps the entry; the other job's entry must survive the rewriting
  // of the file.
  EXPECT_EQ(recorded(),
            (base::PlistDictionary{{"com.exämple.agent", false}, {"com.maker.other", true}}));
  // These eight characters open a binary property list, so the file is written in that form.
  EXPECT_EQ(mac_.contents(overrides).substr(0, 8), "bplist00");
  // Still nothing runs.
  EXPECT_EQ(run("launchctl", {"print", "gui/501/com.maker.other"}).status, 113);

  // Targets that name no domain's file, and an overrides file that is no dictionary, are left.
  for (const std::string target : {"gui/x/a", "gui/501/..", "gui/501", "user/501/a"}) {
    EXPECT_NE(run("launchctl", {"disable", target}).status, 0) << target;
  }
  mac_.file(overrides, "not a list");
  // The existing contents can't be merged with, so the call fails and leaves them as they are.
  EXPECT_EQ(run("launchctl", {"disable", "gui/501/com.maker.other"}).status, 1);
  EXPECT_EQ(mac_.contents(overrides), "not a list");
  // A system job is recorded in another file than gui/501, so the broken one doesn't matter. The
  // print that follows shows that the tool reads back what it has recorded.
  EXPECT_EQ(run("launchctl", {"disable", "system/com.maker.daemon"}).status, 0);
  EXPECT_EQ(run("launchctl", {"print", "system/com.maker.daemon"}).status, 113);
}

// Even a well-formed call ends with status 1; without a process name it is malformed and gives 64.
TEST_P(MacToolsTest, KillallSignalsNothing) {
  EXPECT_EQ(run("killall", {"Dock"}).status, 1);
  EXPECT_EQ(run("killall", {}).status, 64);
}

// The parameter runs through false and true, and the names show in a failing test which layout it
// ran on.
INSTANTIATE_TEST_SUITE_P(Layouts, MacToolsTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Demo" : "Mounted"; });

// The program's own name is no tool's, so it gives 64 for the same argument that csrutil answers
// with 1. The last call names --mac without a folder, which is malformed too.
TEST(MacTools, AnswerByTheNameTheyWereStartedUnder) {
  EXPECT_EQ(base::runProcess({.executable = standIn("mac-tools"), .arguments = {"status"}}).status,
            64);
  EXPECT_EQ(base::runProcess({.executable = standIn("csrutil"), .arguments = {"status"}}),
            (base::ProcessResult{1, ""}));
  EXPECT_EQ(base::runProcess({.executable = standIn("csrutil"), .arguments = {"--mac"}}).status,
            64);
}

}  // namespace
}  // namespace platform
