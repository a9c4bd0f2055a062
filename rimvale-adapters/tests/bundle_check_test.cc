// The full code check of bundles on the disk, and the team and Developer ID questions on it.

#include "rimvale-adapters/signatures/bundle_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "base/process_runner.h"
#include "platform/tests/temporary_folder.h"
#include "rimvale-adapters/tests/signed_bundles.h"

namespace rimvale {
namespace {

using platform::testing::TemporaryFolder;
using testing::TestTeams;
namespace fs = std::filesystem;

// Signs app bundles in a temporary folder with a test certificate chain and asks BundleCheck
// whether they hold for a team, or for Developer ID at all. Leaves and anchors both come from this
// one object, built on first use and shared by the tests, so a bundle signed here can only pass
// when the same object's anchors are handed to the check. The refusal cases mostly begin with a
// bundle that would pass and alter one thing, so that the answer can be put down to that thing.
// The last test puts the same question to the spctl program in the tool folder, which gets the
// roots as a PEM file.
const TestTeams& teams() {
  static const TestTeams made;
  return made;
}

// GoogleTest builds a new fixture for each test, so the bundles of one test are not there for the
// next. Within a test, `app` writes to the same X.app each time, so a second bundle needs a path
// of its own.
class BundleCheckTest : public ::testing::Test {
 protected:
  // X.app laid out and signed by `team`, then changed by `change`.
  ItemPath app(const std::function<void(const std::string&)>& change = {},
               const std::string& team = "ABCDE12345") {
    const std::string bundle = folder.at("X.app");
    testing::layOutApp(bundle, "com.maker.x", "1.0", "1");
    const auto leaf = teams().leaf(team);
    testing::signApp(bundle, &leaf, team);
    // The change runs after signing, so the seal still describes the bundle as it was before.
    if (change) change(bundle);
    return ItemPath(bundle);
  }

  bool meets(const ItemPath& bundle, std::string_view team) const {
    return BundleCheck::meetsTeam(*disk, bundle, team, teams().anchors());
  }

  TemporaryFolder folder;
  std::shared_ptr<DiskFileSystem> disk = DiskFileSystem::host();
};

TEST_F(BundleCheckTest, ADeveloperIdBundleMeetsItsOwnTeamOnly) {
  const ItemPath bundle = app();
  EXPECT_TRUE(meets(bundle, "ABCDE12345"));
  EXPECT_FALSE(meets(bundle, "FGHIJ67890"));
  EXPECT_TRUE(BundleCheck::isDeveloperIdSigned(*disk, bundle, teams().anchors()));
  // Without the test roots as anchors the chain ends nowhere.
  EXPECT_FALSE(BundleCheck::meetsTeam(*disk, bundle, "ABCDE12345", {}));
}

TEST_F(BundleCheckTest, TeamTextsAreLettersAndNumbersOnly) {
  // The bundle's own team has a hyphen: the check would pass, the team text does not.
  const ItemPath bundle = app({}, "AB-12");
  // This passing shows that the chain and the seal hold, which leaves the team text as the reason
  // for the refusal that follows.
  EXPECT_TRUE(BundleCheck::isDeveloperIdSigned(*disk, bundle, teams().anchors()));
  EXPECT_FALSE(meets(bundle, "AB-12"));
  for (const std::string_view team : {"AB 12", "AB\"12", "AB-12"})
    EXPECT_FALSE(BundleCheck::isTeamText(team)) << team;
  // The empty text counts as a team text, and so do letters and digits outside ASCII, so a caller
  // that needs a team present has to test for that itself.
  for (const std::string_view team : {"", "ABCDE12345", "\xC3\x89quipe\xD9\xA3"})
    EXPECT_TRUE(BundleCheck::isTeamText(team)) << team;
}

TEST_F(BundleCheckTest, AnythingChangedOrUnsealedFailsTheCheck) {
  struct Case {
    const char* what;
    std::function<void(const std::string&)> change;
  };
  // Flipping the lowest bit gives a different byte whatever was there, and the file keeps its
  // length. Reading moves the position on by one, so it is set back before the write; the seek is
  // also what a file stream needs between reading and writing.
  const auto flipByte = [](const std::string& path, std::streamoff at) {
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekg(at);
    const char byte = static_cast<char>(file.get() ^ 0x01);
    file.seekp(at);
    file.put(byte);
  };
  // Offset 3000 has to lie inside the program: past its end the read fails, the write does
  // nothing, and the unchanged bundle would still pass.
  const Case cases[] = {
      {"a byte of code", [&](const std::string& b) { flipByte(b + "/Contents/MacOS/X", 3000); }},
      {"a sealed resource",
       [](const std::string& b) {
         testing::writeText(b + "/Contents/Resources/strings.txt", "x");
       }},
      {"an added resource",
       [](const std::string& b) { testing::writeText(b + "/Contents/Resources/new.txt", "x"); }},
      {"a removed resource",
       [](const std::string& b) { fs::remove(b + "/Contents/Resources/strings.txt"); }},
      {"the Info.plist",
       [](const std::string& b) {
         // Opened for appending, the file keeps its text and grows by one byte, so only its length
         // and hash differ from what was sealed.
         std::ofstream(b + "/Contents/Info.plist", std::ios::app) << " ";
       }},
      {"a resource turned link",
       [](const std::string& b) {
         // The file has to go first, because a link cannot be created under a name that exists.
         fs::remove(b + "/Contents/Resources/strings.txt");
         fs::create_symlink("/etc/hostname", b + "/Contents/Resources/strings.txt");
       }},
      {"nested code",
       [](const std::string& b) {
         // The file lies inside the framework and not among the app's own resources, so the check
         // of the outer app has to notice a change within the code it contains.
         testing::writeText(b + "/Contents/Frameworks/Y.framework/Contents/Resources/data", "z");
       }},
      {"an added framework",
       [](const std::string& b) {
         testing::writeText(b + "/Contents/Frameworks/Z.framework/Contents/MacOS/Z", "code");
       }},
      {"the seal's folder turned link",
       [](const std::string& b) {
         // The seal's files stay as they were and only move beside X.app, so the refusal comes
         // from reaching them through a link and not from their contents.
         fs::rename(b + "/Contents/_CodeSignature", b + "/../Seal");
         fs::create_symlink(b + "/../Seal", b + "/Contents/_CodeSignature");
       }},
      {"the seal itself",
       [](const std::string& b) { fs::remove(b + "/Contents/_CodeSignature/CodeResources"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A folder for each case keeps one change from spilling into the next.
    TemporaryFolder here;
    const std::string bundle = here.at("X.app");
    testing::layOutApp(bundle, "com.maker.x", "1.0", "1");
    const auto leaf = teams().leaf("ABCDE12345");
    testing::signApp(bundle, &leaf, "ABCDE12345");
    // Without this check before the change, a bundle that never passed would make the refusal
    // below look right.
    ASSERT_TRUE(meets(ItemPath(bundle), "ABCDE12345"));
    c.change(bundle);
    EXPECT_FALSE(meets(ItemPath(bundle), "ABCDE12345"));
  }
}

TEST_F(BundleCheckTest, OnlyADeveloperIdApplicationSignatureCounts) {
  const std::string bundle = folder.at("store/X.app");
  testing::layOutApp(bundle, "com.maker.x", "1.0", "1");
  // The team is the one asked for, so the refusal rests on the kind of leaf that the second
  // argument selects.
  const auto storeLeaf = teams().leaf("ABCDE12345", false);
  testing::signApp(bundle, &storeLeaf, "ABCDE12345");
  EXPECT_FALSE(meets(ItemPath(bundle), "ABCDE12345"));

  const std::string adHoc = folder.at("adhoc/X.app");
  testing::layOutApp(adHoc, "com.maker.x", "1.0", "1");
  // No leaf is given, so the signature names the team without a certificate to back it.
  testing::signApp(adHoc, nullptr, "ABCDE12345");
  EXPECT_FALSE(meets(ItemPath(adHoc), "ABCDE12345"));

  // An unsigned bundle whose sidecar claims the team.
  const std::string claimed = folder.at("claimed/X.app");
  testing::layOutApp(claimed, "com.maker.x", "1.0", "1");
  // The program is overwritten with plain text, so the JSON file is all that speaks for the team,
  // and the check must not take its word.
  testing::writeText(claimed + "/Contents/MacOS/X", "not code");
  testing::writeText(claimed + "/Contents/Resources/fixture-signature.json",
                     R"({"state":"signed","teamID":"ABCDE12345","notarized":true})");
  EXPECT_FALSE(meets(ItemPath(claimed), "ABCDE12345"));
}

TEST_F(BundleCheckTest, ALinkToABundleIsNoBundle) {
  const ItemPath bundle = app();
  fs::create_symlink(bundle.string(), folder.at("Link.app"));
  EXPECT_FALSE(meets(ItemPath(folder.at("Link.app")), "ABCDE12345"));
}

TEST_F(BundleCheckTest, TheAssessmentStandInAcceptsDeveloperIdOfAnyTeamOnly) {
  const ItemPath signedApp = app();
  const std::string adHoc = folder.at("adhoc/X.app");
  testing::layOutApp(adHoc, "com.maker.x", "1.0", "1");
  testing::signApp(adHoc, nullptr, "ABCDE12345");
  teams().writeAnchors(folder.at("roots.pem"));
  // No team is among the arguments, which is why a bundle of any team can be accepted. The roots
  // file has to be written before the first run.
  const auto assess = [&](const std::string& path) {
    return base::runProcess(
        {.executable = std::string(TARVIK_TOOL_FOLDER) + "/spctl",
         .arguments = {"--anchors", folder.at("roots.pem"), "--assess", "--type", "execute", path},
         .limit = 30});
  };

  const base::ProcessResult accepted = assess(signedApp.string());
  EXPECT_EQ(accepted.status, 0);
  EXPECT_NE(accepted.output.find("notarization: not checked"), std::string::npos);
  // An ad hoc bundle and a missing one both end with status 3, while a path that is not absolute
  // gets a status of its own, 64.
  EXPECT_EQ(assess(adHoc).status, 3);
  EXPECT_EQ(assess(folder.at("missing.app")).status, 3);
  EXPECT_EQ(assess("relative.app").status, 64);
}

}  // namespace
}  // namespace rimvale
