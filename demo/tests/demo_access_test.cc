/*
 * Evaluates code-signing requirements against the apps of a demo Mac laid out in a temporary
 * folder. Each expression is built with the requirement writer, packed into a blob and checked
 * through the mounted file system, so the answers rest on what the layout wrote. An answer is
 * true, false or nothing, and the tests tell the last two apart.
 */
#include <gtest/gtest.h>

#include "demo/demo_mac.h"
#include "mac-adapters/signatures/demo_requirement.h"
#include "platform/code_signature/signer/requirement_writer.h"
#include "platform/tests/temporary_folder.h"
#include "rimvale-adapters/disk/disk_file_system.h"

namespace tarvik::demo {
namespace {

namespace req = platform::signing::requirement;
using platform::signing::requirementBlob;
using rimvale::ItemPath;

class DemoAccessTest : public ::testing::Test {
 protected:
  platform::testing::TemporaryFolder folder;
  ItemPath base;
  std::shared_ptr<const rimvale::FileSystem> fs;

  void SetUp() override {
    base = ItemPath(folder.at("mac"));
    ASSERT_EQ(layOutDemoMac(base.string(), Layout::update), std::nullopt);
    fs = rimvale::DiskFileSystem::mountedMac(base.string());
  }
  // The app is named from the Mac's root without a leading "/", since it is appended to an empty
  // path.
  std::optional<bool> holds(const base::Bytes& expression, const std::string& app) {
    return demoRequirementHolds(fs, requirementBlob(expression), ItemPath().appending(app));
  }
};

TEST_F(DemoAccessTest, RequirementsOverSidecarFacts) {
  const std::string notes = "Applications/Harbor Notes.app";
  const std::string atlas = "System/Applications/Atlas.app";
  // The identifier and anchor terms stay the same, so the true and false answers below differ by
  // the team alone.
  const auto teamOf = [](const char* team) {
    return req::both(req::both(req::identifier("com.harborsoft.notes"), req::appleGenericAnchor()),
                     req::certFieldEquals(0, "subject.OU", team));
  };
  EXPECT_EQ(holds(teamOf("HB7Q2K9M4X"), notes), true);
  EXPECT_EQ(holds(teamOf("PP3N8R2T6Y"), notes), false);
  EXPECT_EQ(holds(req::appleAnchor(), atlas), true);
  EXPECT_EQ(holds(req::appleAnchor(), notes), false);
  const base::Bytes zeros(20, 0);
  // A code hash alone gets no answer rather than false; joined by either() to a term that holds,
  // it no longer matters and the result is true.
  EXPECT_EQ(holds(req::cdHash(zeros), atlas), std::nullopt);
  EXPECT_EQ(holds(req::either(req::appleAnchor(), req::cdHash(zeros)), atlas), true);
  const base::Bytes developerLeaf{0x2a, 0x86, 0x48, 0x86, 0xf7, 0x63, 0x64, 0x06, 0x01, 0x0d};
  EXPECT_EQ(holds(req::certMarker(0, developerLeaf), notes), true);
  EXPECT_EQ(holds(req::certMarker(0, developerLeaf), atlas), false);
}

}  // namespace
}  // namespace tarvik::demo
