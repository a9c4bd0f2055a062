// The helper's service on a Mac folder: the system tools run as the Mac's stand-ins on that
// folder, and each served user's Trash found on that user's home.

#include "rimvale-adapters/helper/live_helper_service.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/tests/temporary_folder.h"
#include "rimvale-adapters/tests/test_volume.h"

namespace rimvale {
namespace live_helper_service_test {

// The only user with a home in the service's table. The tests also expect this number as the name
// of the user's folder in ".Trashes".
constexpr std::uint32_t kServed = 501;
// Relative to the Mac folder, as mac_.at takes it. kItem is a path as the Mac sees it, so checks
// on the host cut its leading slash with substr(1).
const std::string kReceipts = "private/var/db/receipts/";
const std::string kItem = "/Library/Application Support/com.example.tool";

// Lays out a small Mac in a temporary folder and drives the service through handle, as a request
// from a given user would. The state between calls is on the disk, so the tests check the files as
// well as the replies.
class LiveHelperServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mac_.folder("Users/ann/.Trash");
    mac_.folder("Library/Application Support/com.example.tool");
    mac_.file("Library/Application Support/com.example.tool/data", "kept");
    mac_.file(kReceipts + "com.example.tool.plist", "receipt");
    mac_.file(kReceipts + "com.example.tool.bom", "bill");
    // Another package's receipt, there to show that forgetting one leaves the others alone.
    mac_.file(kReceipts + "com.example.other.plist", "receipt");
  }

  // Builds a new service on the same folder each time. What an earlier one changed is still seen,
  // since it lies on the disk.
  std::optional<HelperService> service() const {
    return liveHelperService(
        {.folder = mac_.path(), .user = "ann", .homes = {{kServed, ItemPath("/Users/ann")}}},
        "/tmp", platform::MacTools(TARVIK_TOOL_FOLDER));
  }

  // Takes for granted that the service can be made, so a test asserts service() before calling
  // this.
  HelperReply forget(const std::string& receipt) const {
    return service()->handle(
        {.verb = HelperVerb::forgetReceipt, .bundleID = "com.example.tool", .receipt = receipt},
        kServed);
  }

  // Follows links, so a link whose target is gone counts as absent.
  bool present(const std::string& relative) const {
    return std::filesystem::exists(mac_.at(relative));
  }

  platform::testing::TemporaryFolder mac_;
};

TEST_F(LiveHelperServiceTest, NoServiceWithoutTheMacFolder) {
  EXPECT_FALSE(liveHelperService({.folder = mac_.at("missing"), .user = "ann"}, "/tmp"));
}

TEST_F(LiveHelperServiceTest, ForgetsAReceiptThroughThePackageTool) {
  ASSERT_TRUE(service());
  // An empty reply is success: no refusal, and no trashed path because nothing went to a Trash.
  EXPECT_EQ(forget("com.example.tool"), HelperReply{});
  EXPECT_FALSE(present(kReceipts + "com.example.tool.plist"));
  EXPECT_FALSE(present(kReceipts + "com.example.tool.bom"));
  EXPECT_TRUE(present(kReceipts + "com.example.other.plist"));
  // The receipt is gone by now, so the tool ends with 1. The detail is the tool's name and its
  // status.
  EXPECT_EQ(forget("com.example.tool"),
            (HelperReply{.refusal = HelperRefusal::failed, .detail = "pkgutil 1"}));
}

TEST_F(LiveHelperServiceTest, AToolTheMacHasNoStandInForFails) {
  // The tools are looked for in a folder that does not exist. The service is made all the same,
  // and the lack shows only when a request needs a tool.
  const auto withoutTools = liveHelperService({.folder = mac_.path(), .user = "ann"}, "/tmp",
                                              platform::MacTools(mac_.at("no tools")));
  ASSERT_TRUE(withoutTools);
  // A tool that did not start counts as status -1, which tells it apart from the 1 of a tool that
  // ran and failed.
  EXPECT_EQ(withoutTools->handle({.verb = HelperVerb::forgetReceipt,
                                  .bundleID = "com.example.tool",
                                  .receipt = "com.example.tool"},
                                 kServed),
            (HelperReply{.refusal = HelperRefusal::failed, .detail = "pkgutil -1"}));
  EXPECT_TRUE(present(kReceipts + "com.example.tool.plist"));
}

TEST_F(LiveHelperServiceTest, TrashesIntoTheServedUsersTrashOnly) {
  // Giving a folder to another user takes root, so without it the setup below could not be made.
  if (geteuid() != 0) GTEST_SKIP() << "the helper's checks need root's folders";
  // The temporary folder belongs to root here, and the helper accepts a home Trash only if it is
  // the caller's own.
  ASSERT_EQ(::chown(mac_.at("Users/ann/.Trash").c_str(), kServed, kServed), 0);
  ASSERT_EQ(::chmod(mac_.at("Users/ann/.Trash").c_str(), 0700), 0);
  const auto live = service();
  ASSERT_TRUE(live);
  // The request repeats the item's facts as they are on the disk now, read through the service's
  // own file system.
  const Node node = live->fs->node(ItemPath(kItem)).value();
  const HelperRequest request{.verb = HelperVerb::trash,
                              .bundleID = "com.example.tool",
                              .path = kItem,
                              .fileID = node.fileID,
                              .bytes = node.bytes,
                              .modified = node.modified.unixSeconds()};
  // User 502 has no home in the table, so no Trash is found and the item stays. That is why the
  // same request can be sent again for the served user.
  EXPECT_EQ(live->handle(request, 502).detail, "no Trash on that volume");
  EXPECT_TRUE(present(kItem.substr(1)));
  const HelperReply reply = live->handle(request, kServed);
  EXPECT_EQ(reply.refusal, std::nullopt) << reply.detail.value_or("");
  EXPECT_FALSE(present(kItem.substr(1)));
  EXPECT_TRUE(present("Users/ann/.Trash/com.example.tool/data"));

  // A missing home ".Trash" is not made: it is not the caller's.
  mac_.file("Library/Application Support/com.example.tool/data", "kept");
  std::filesystem::remove_all(mac_.at("Users/ann/.Trash"));
  // The item was made anew, so its facts are read again and the first request cannot be reused.
  const Node again = live->fs->node(ItemPath(kItem)).value();
  EXPECT_EQ(live->handle({.verb = HelperVerb::trash,
                          .bundleID = "com.example.tool",
                          .path = kItem,
                          .fileID = again.fileID,
                          .bytes = again.bytes,
                          .modified = again.modified.unixSeconds()},
                         kServed)
                .detail,
            "the Trash folder is not the caller's");
  EXPECT_FALSE(present("Users/ann/.Trash"));
}

TEST_F(LiveHelperServiceTest, OnAnotherVolumeRootMakesTheUsersTrashesFolder) {
  if (geteuid() != 0) GTEST_SKIP() << "the helper's checks need root's folders";
  const std::string support = "Library/Application Support";
  // The volume is mounted over the folder that SetUp filled and hides what was there. The decoy
  // and the item are therefore written after the mount, and the service is opened after it too.
  const test_volume::Volume volume(mac_.at(support));
  if (!volume.mounted()) GTEST_SKIP() << "no mount here";
  mac_.folder(support + "/decoy");
  const auto live = service();
  ASSERT_TRUE(live);
  // Puts the item in place before each try and reads its facts after writing, since the writing
  // can change them. It works whether or not the last try moved the item away.
  const auto trash = [&] {
    mac_.file(support + "/com.example.tool/data", "kept");
    const Node node = live->fs->node(ItemPath(kItem)).value();
    return live->handle({.verb = HelperVerb::trash,
                         .bundleID = "com.example.tool",
                         .path = kItem,
                         .fileID = node.fileID,
                         .bytes = node.bytes,
                         .modified = node.modified.unixSeconds()},
                        kServed);
  };
  const HelperReply none{.refusal = HelperRefusal::failed, .detail = "no Trash on that volume"};

  // A ".Trashes" that is a link, or not root's, is no Trash; nothing is made through it.
  std::filesystem::create_directory_symlink(mac_.at(support + "/decoy"),
                                            mac_.at(support + "/.Trashes"));
  EXPECT_EQ(trash(), none);
  EXPECT_TRUE(std::filesystem::is_empty(mac_.at(support + "/decoy")));
  std::filesystem::remove(mac_.at(support + "/.Trashes"));
  mac_.folder(support + "/.Trashes");
  // A real folder this time, but owned by the served user where root is required.
  ASSERT_EQ(::chown(mac_.at(support + "/.Trashes").c_str(), kServed, kServed), 0);
  EXPECT_EQ(trash(), none);
  EXPECT_FALSE(present(support + "/.Trashes/501"));
  // This removes only an empty folder, so it would throw if the refused try had left anything
  // inside.
  std::filesystem::remove(mac_.at(support + "/.Trashes"));

  const HelperReply reply = trash();
  EXPECT_EQ(reply.refusal, std::nullopt) << reply.detail.value_or("");
  // The reply names the place as the Mac sees it, without the temporary folder in front.
  EXPECT_EQ(reply.trashed, "/" + support + "/.Trashes/501/com.example.tool");
  struct stat trashes {
  }, mine{};
  // lstat looks at the entry itself, so a link in place of the folder could not pass with its
  // target's owner and mode.
  ASSERT_EQ(::lstat(mac_.at(support + "/.Trashes").c_str(), &trashes), 0);
  ASSERT_EQ(::lstat(mac_.at(support + "/.Trashes/501").c_str(), &mine), 0);
  EXPECT_EQ(trashes.st_uid, 0u);
  // 01333 is the sticky bit 01000 with write and search for everyone, 0333, and no read: users can
  // reach their own folder there but cannot list the others.
  EXPECT_EQ(trashes.st_mode & 07777, 01333u);
  EXPECT_EQ(mine.st_uid, kServed);
  // The folder inside is the user's own and closed to everyone else.
  EXPECT_EQ(mine.st_mode & 07777, 0700u);
  EXPECT_TRUE(present(support + "/.Trashes/501/com.example.tool/data"));
  // A second item of that name gets a free name in the same folder.
  const HelperReply second = trash();
  // The first item still lies in that folder under the plain name, so the second must differ in
  // its last part and keep the same parent.
  ASSERT_TRUE(second.trashed);
  EXPECT_NE(second.trashed, reply.trashed);
  EXPECT_EQ(ItemPath(*second.trashed).parent(), ItemPath("/" + support + "/.Trashes/501"));
  EXPECT_TRUE(present(second.trashed->substr(1) + "/data"));
}

}  // namespace live_helper_service_test
}  // namespace rimvale
