#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RimvaleCore/fixtures/bill_of_materials_writer.h"
#include "base/plist.h"
#include "base/process_runner.h"
#include "platform/tests/temporary_folder.h"

namespace platform {
namespace {

using platform::testing::TemporaryFolder;

std::string standIn(std::string_view tool) {
  return std::string(TARVIK_TOOL_FOLDER) + "/" + std::string(tool);
}

// A Mac folder in the demo layout (Users/fixture) or the mounted one (Users/ann).
class MacToolsTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { mac_.folder(demo() ? "Users/fixture" : "Users/ann"); }

  bool demo() const { return GetParam(); }
  // The Mac path `path` as the application's file system names it.
  std::string named(std::string_view path) const {
    return demo() ? mac_.path() + std::string(path) : std::string(path);
  }
  void plist(std::string_view relative, const base::PlistDictionary& keys) {
    mac_.file(relative, base::xmlPlist(keys).value());
  }
  void receipt(const std::string& id, const std::string& prefix,
               const std::vector<std::string>& files) {
    const std::string folder = demo() ? "var/db/receipts/" : "private/var/db/receipts/";
    plist(folder + id + ".plist", {{"PackageIdentifier", id},
                                   {"PackageVersion", "2.1"},
                                   {"InstallDate", base::Date::fromUnix(1736847000)},
                                   {"InstallPrefixPath", prefix}});
    mac_.file(folder + id + ".bom", base::rawText(rimvale::fixtures::billOfMaterials(files)));
  }
  base::ProcessResult run(std::string_view tool, std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"--mac", mac_.path()});
    return base::runProcess({.executable = standIn(tool), .arguments = arguments});
  }

  TemporaryFolder mac_;
};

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
  EXPECT_EQ(run("pkgutil", {"--file-info", named("/Library/Fonts/c")}),
            (base::ProcessResult{1, ""}));
}

TEST_P(MacToolsTest, PkgutilAnswersNothingForABillThatIsNoSoundOne) {
  receipt("com.maker.tool.pkg", "/", {"Library/tool"});
  const std::string bom =
      (demo() ? "var" : "private/var") + std::string("/db/receipts/com.maker.tool.pkg.bom");
  const auto bytes = rimvale::fixtures::billOfMaterials(std::vector<std::string>{"Library/tool"});
  mac_.file(bom, base::rawText(base::Bytes(bytes.begin(), bytes.end() - 1)));
  EXPECT_EQ(run("pkgutil", {"--file-info", named("/Library/tool")}).status, 1);
}

TEST_P(MacToolsTest, PkgutilTakesOnlyAbsolutePathsOfTheMac) {
  receipt("com.maker.tool.pkg", "/", {"Library/tool"});
  EXPECT_EQ(run("pkgutil", {"--file-info", "Library/tool"}).status, 64);
  EXPECT_EQ(run("pkgutil", {"--file-info", named("/Library/x/../tool")}).status, 1);
  if (demo()) {
    EXPECT_EQ(run("pkgutil", {"--file-info", "/Library/tool"}).status, 1);
  }
  EXPECT_EQ(base::runProcess({.executable = standIn("pkgutil"),
                              .arguments = {"--file-info", named("/Library/tool")}})
                .status,
            1);
}

TEST_P(MacToolsTest, LaunchctlAnswersSystemJobsFromTheLaunchdFiles) {
  plist("private/var/db/com.apple.xpc.launchd/disabled.plist",
        {{"com.openssh.sshd", false}, {"com.maker.off", true}});
  plist("System/Library/LaunchDaemons/com.apple.screensharing.plist",
        {{"Label", "com.apple.screensharing"}, {"Disabled", true}});
  plist("Library/LaunchDaemons/other-name.plist", {{"Label", "com.maker.daemon"}});
  struct Case {
    std::string target;
    int status;
  };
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

INSTANTIATE_TEST_SUITE_P(Layouts, MacToolsTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Demo" : "Mounted"; });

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
