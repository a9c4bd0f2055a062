// RootHelperService as root on a real test Mac: holding, putting back and erasing through
// descriptors, and the root chain from the host's "/" down.

#include "mac-adapters/helper_service/root_helper_service.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "base/digest.h"
#include "base/json.h"
#include "helper-tool/tests/helper_test_mac.h"

namespace tarvik::helper::testing {
namespace {

using Refusal = RootHelperRefusal;

class RootHelperServiceTest : public ::testing::Test {
 protected:
  void SetUp() override { TARVIK_SKIP_UNLESS_ROOT(); }

  RootHelperReply handle(const RootHelperRequest& request) const {
    return RootHelperService::live(mac_.mac(), launchctl(mac_, "exit 113")).handle(request);
  }
  // The path as the Mac sees it; mac_ turns it into the host's path where a test needs one.
  std::string held(std::string_view name) const {
    return std::string(kHeld) + "/" + std::string(kHoldID) + "/" + std::string(name);
  }

  TestMac mac_;
};

TEST_F(RootHelperServiceTest, VersionAnswersOne) {
  EXPECT_EQ(handle({.verb = RootHelperVerb::version}), RootHelperReply{.version = "1"});
}

TEST_F(RootHelperServiceTest, HoldAndPutBackKeepTheBytesAndSafeMode) {
  // The leading 4 is the setuid bit, whose fate this test follows through the hold and the put
  // back.
  const std::string tool = mac_.write("/Library/PrivilegedHelperTools/tool", "#!/bin/sh\n", 04755);

  const RootHelperReply reply = handle(mac_.hold(tool));

  EXPECT_EQ(reply, (RootHelperReply{.held = held("item"),
                                    .sha256 = base::sha256Hex(std::string_view("#!/bin/sh\n")),
                                    .mode = 04755}));
  EXPECT_FALSE(mac_.exists(tool));
  // While held, the file can neither be run nor act as setuid; its mode 04755 lives on in the
  // reply and the record.
  EXPECT_EQ(mac_.mode(held("item")), 0400);
  EXPECT_EQ(mac_.mode(held("record.json")), 0600);
  const auto record = base::parseJsonAs<RootHeldRecord>(mac_.contents(held("record.json")));
  // The record holds what a put back can't learn from the held item: where it was, its digest and
  // its mode.
  EXPECT_EQ(record, (RootHeldRecord{.original = tool, .sha256 = *reply.sha256, .mode = 04755}));

  EXPECT_EQ(handle({.verb = RootHelperVerb::putBack, .id = std::string(kHoldID)}),
            RootHelperReply{});
  EXPECT_EQ(mac_.contents(tool), "#!/bin/sh\n");
  // 04755 comes back as 0755: the permissions return, the setuid bit does not.
  EXPECT_EQ(mac_.mode(tool), 0755);
  // The ID's folder goes too, so the same ID can be used for another hold.
  EXPECT_TRUE(mac_.isEmptyFolder(kHeld));
}

TEST_F(RootHelperServiceTest, AFileWithASecondLinkIsNotHeld) {
  const std::string plist = mac_.write("/Library/LaunchDaemons/a.plist", "<plist/>");
  // A hard link is a second name for the same file, which would stay in use after the first name
  // was moved away.
  ASSERT_EQ(::link(mac_.host(plist).c_str(), mac_.host("/Library/second").c_str()), 0);

  EXPECT_EQ(handle(mac_.hold(plist)),
            (RootHelperReply{.refusal = Refusal::notAFile, .detail = "linked or unreadable"}));
  EXPECT_TRUE(mac_.exists(plist));
  // Not even an empty ID folder remains after the refusal.
  EXPECT_TRUE(mac_.isEmptyFolder(kHeld));
}

TEST_F(RootHelperServiceTest, AnExistingIDFolderIsLeftUntouched) {
  const std::string plist = mac_.write("/Library/LaunchDaemons/a.plist", "<plist/>");
  // Writing a file there creates the folder of the very ID that the hold below asks for.
  mac_.write(held("mine"), "kept");
  ::chmod(mac_.host(kHeld).c_str(), 0700);

  // The detail sets this apart from the refusal for a holding folder that isn't the helper's,
  // which is also `failed`.
  EXPECT_EQ(handle(mac_.hold(plist)),
            (RootHelperReply{.refusal = Refusal::failed, .detail = "no folder for it"}));
  EXPECT_TRUE(mac_.exists(plist));
  EXPECT_EQ(mac_.contents(held("mine")), "kept");
  // No record may be added either, or a later put back would take the foreign folder for a hold.
  EXPECT_FALSE(mac_.exists(held("record.json")));
}

TEST_F(RootHelperServiceTest, AHeldFileChangedInPlaceIsDamagedAndStays) {
  const std::string plist = mac_.write("/Library/LaunchDaemons/a.plist", "<plist/>");
  ASSERT_TRUE(handle(mac_.hold(plist)).ok());
  // Root can append despite the mode 0400. The bytes then no longer match the digest in the
  // record.
  std::ofstream(mac_.host(held("item")), std::ios::app) << "more";

  EXPECT_EQ(handle({.verb = RootHelperVerb::putBack, .id = std::string(kHoldID)}),
            RootHelperReply{.refusal = Refusal::damaged});
  EXPECT_FALSE(mac_.exists(plist));
  // The item and its record both stay, so nothing is lost by the refusal and the file can still be
  // looked at or erased.
  EXPECT_TRUE(mac_.exists(held("item")));
  EXPECT_TRUE(mac_.exists(held("record.json")));
}

TEST_F(RootHelperServiceTest, EraseRemovesTheIDFolder) {
  const std::string plist = mac_.write("/Library/LaunchDaemons/a.plist", "<plist/>");
  ASSERT_TRUE(handle(mac_.hold(plist)).ok());

  EXPECT_EQ(handle({.verb = RootHelperVerb::erase, .id = std::string(kHoldID)}), RootHelperReply{});
  EXPECT_TRUE(mac_.isEmptyFolder(kHeld));
  // Erasing is not putting back: the file is gone from its original place as well.
  EXPECT_FALSE(mac_.exists(plist));
}

// Runs `request` in a child that ends itself as the service reaches the step `at`; whether it
// got there.
bool killedAt(const RootHelperService& service, const RootHelperRequest& request,
              std::string_view at) {
  const pid_t child = ::fork();
  if (child == 0) {
    // The copy carries the hook, so the caller's service stays without one and can do the retry.
    RootHelperService killed = service;
    killed.step = [at](std::string_view step) {
      // _exit runs no destructors or exit handlers, so the disk is left as a sudden end at this
      // step would leave it.
      if (step == at) ::_exit(0);
    };
    killed.handle(request).ignore();  // reaching here at all is the failure
    ::_exit(1);
  }
  int status = 0;
  // Exit status 0 comes from the hook alone. A request that finished without reaching the step
  // gives 1, and a child ended by a signal fails WIFEXITED.
  return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(RootHelperServiceTest, APutBackKilledAtAnyStepIsFinishedByItsRetry) {
  const RootHelperRequest putBack{.verb = RootHelperVerb::putBack, .id = std::string(kHoldID)};
  for (const std::string_view at : {"mode", "move", "start", "clear"}) {
    SCOPED_TRACE(at);
    // A Mac of its own for each step, hiding nothing left over from the step before.
    TestMac mac;
    const std::string tool = mac.write("/Library/PrivilegedHelperTools/tool", "#!/bin/sh\n", 04755);
    const auto service = RootHelperService::live(mac.mac(), launchctl(mac, "exit 113"));
    ASSERT_TRUE(service.handle(mac.hold(tool)).ok());
    ASSERT_TRUE(killedAt(service, putBack, at));

    // The retry must succeed alike whether the file had already moved or not, and the checks below
    // hold for all four steps.
    EXPECT_EQ(service.handle(putBack), RootHelperReply{});
    EXPECT_EQ(mac.contents(tool), "#!/bin/sh\n");
    EXPECT_EQ(mac.mode(tool), 0755);
    EXPECT_TRUE(mac.isEmptyFolder(kHeld));
  }
}

TEST_F(RootHelperServiceTest, AHoldKilledMidwayLeavesNothingStuck) {
  const RootHelperRequest putBack{.verb = RootHelperVerb::putBack, .id = std::string(kHoldID)};
  // Killed before its record, the hold leaves an empty folder that the next look removes;
  // killed before its move, a record whose file never left, which put back clears.
  for (const auto& [at, reply] :
       {std::pair{"digest", RootHelperReply{.refusal = Refusal::notFound}},
        std::pair{"move", RootHelperReply{}}}) {
    SCOPED_TRACE(at);
    TestMac mac;
    const std::string tool = mac.write("/Library/PrivilegedHelperTools/tool", "#!/bin/sh\n", 04755);
    const auto service = RootHelperService::live(mac.mac(), launchctl(mac, "exit 113"));
    ASSERT_TRUE(killedAt(service, mac.hold(tool), at));
    // Shows that the end midway did leave something, so the empty folder checked below is the work
    // of the put back.
    ASSERT_FALSE(mac.isEmptyFolder(kHeld));

    EXPECT_EQ(service.handle(putBack), reply);
    // The file never left its place, so it still has its setuid bit, unlike one that was held and
    // put back.
    EXPECT_EQ(mac.mode(tool), 04755);
    EXPECT_TRUE(mac.isEmptyFolder(kHeld));
  }
}

// The demo Mac is served as a mounted Mac is: in its own paths, never in the host's.
TEST_F(RootHelperServiceTest, ADemoLayoutIsServedInTheMacsOwnPaths) {
  std::filesystem::create_directories(mac_.host("/Users/fixture"));
  const std::string plist = mac_.write("/Library/LaunchDaemons/a.plist", "<plist/>");
  // Another ID than the hold below uses, so nothing the refused request might leave can get in its
  // way.
  RootHelperRequest byHostPath = mac_.hold(plist, "1F5A4C7E-2B7D-4E3A-9C1B-6D8E2F4A1B3C");
  byHostPath.path = mac_.host(plist);
  EXPECT_EQ(handle(byHostPath).refusal, Refusal::outsideAllowed);
  EXPECT_TRUE(mac_.exists(plist));

  // The same file by the Mac's own path is accepted, so the refusal above was for the form of the
  // path.
  const RootHelperReply reply = handle(mac_.hold(plist));
  EXPECT_EQ(reply.held, held("item"));
  EXPECT_FALSE(mac_.exists(plist));
}

// The root chain: a folder on the way that another user owns, or that others may write in,
// makes the Mac's folders not the helper's.
struct ChainCase {
  // Becomes part of the test's name, so it may hold letters and digits but no spaces.
  const char* name;
  const char* folder;  // relative to the Mac, "" for the folder holding the Mac
  uid_t owner;
  mode_t mode;
  RootHelperReply expected;
};

// Takes the root check, the test Mac and handle() from the service's fixture, and adds the folder
// to spoil.
class RootChainTest : public RootHelperServiceTest,
                      public ::testing::WithParamInterface<ChainCase> {};

TEST_P(RootChainTest, AFolderOnTheWayThatIsNotRootsRefuses) {
  const ChainCase& test = GetParam();
  const std::string plist = mac_.write("/Library/LaunchDaemons/a.plist", "<plist/>");
  // Made beforehand so that the case that changes this folder has one to change. In the other
  // cases it is simply there.
  std::filesystem::create_directory(mac_.host("/Library/Application Support"));
  const std::string folder = *test.folder == '\0' ? mac_.outside() : mac_.host(test.folder);
  // Asserted, because with a change that didn't happen the hold would meet an intact chain.
  ASSERT_EQ(::chown(folder.c_str(), test.owner, 0), 0);
  ASSERT_EQ(::chmod(folder.c_str(), test.mode), 0);

  EXPECT_EQ(handle(mac_.hold(plist)), test.expected);
  EXPECT_TRUE(mac_.exists(plist));
}

// Two refusals, by which path is broken. /Library and what lies above it are on the way to the
// file itself, so the file counts as outside. Application Support is on the way to the holding
// folder alone.
const RootHelperReply kOutside{.refusal = Refusal::outsideAllowed};
const RootHelperReply kNotTheHelpers{.refusal = Refusal::failed,
                                     .detail = "the holding folder isn't the helper's"};

// Each case spoils one thing, either the owner with the mode left at 0755 or the mode with root as
// owner, so a refusal can be put down to that one.
INSTANTIATE_TEST_SUITE_P(
    Folders, RootChainTest,
    ::testing::Values(ChainCase{"LibraryOfAnotherUser", "/Library", 65534, 0755, kOutside},
                      ChainCase{"LibraryGroupWritable", "/Library", 0, 0775, kOutside},
                      ChainCase{"MacInAnotherUsersFolder", "", 65534, 0755, kOutside},
                      ChainCase{"ApplicationSupportOfAnotherUser", "/Library/Application Support",
                                65534, 0755, kNotTheHelpers}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarvik::helper::testing
