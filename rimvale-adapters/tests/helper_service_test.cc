// The removal tool's root helper service: the policy first, then each verb, with the move into
// the caller's Trash made on the Mac folder itself.

#include "rimvale-adapters/helper/helper_service.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/tests/temporary_folder.h"
#include "rimvale-adapters/helper/root_trash_move.h"

namespace rimvale {
namespace {

// The uid that most requests come from. It owns the Trash folder, and it is the one uid the
// service's `trashFolder` has an answer for.
constexpr std::uint32_t kCaller = 501;
const std::string kItem = "/Library/Application Support/com.example.tool";

class HelperServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Handing the Trash to another uid takes root, and the files made here must belong to root
    // themselves.
    if (geteuid() != 0) GTEST_SKIP() << "the helper's checks need root's folders";
    mac_.folder("Library/Application Support/com.example.tool");
    // The contents let a test see that the folder moved, or stayed, as a whole.
    mac_.file("Library/Application Support/com.example.tool/data", "kept");
    mac_.folder("Users/ann/.Trash");
    own("Users/ann/.Trash", kCaller, 0700);
  }

  void own(const std::string& relative, uid_t owner, mode_t mode) const {
    // Changes the owner of a link itself, whereas `chmod` below follows links, so this helper is
    // meant for real files and folders.
    ASSERT_EQ(::lchown(mac_.at(relative).c_str(), owner, owner), 0);
    ASSERT_EQ(::chmod(mac_.at(relative).c_str(), mode), 0);
  }

  // Each call builds a new service over the same disk, run list and status, so a test can change
  // `status_` between requests. `beforeRename` is called with the chosen place just before the
  // rename.
  HelperService service(std::function<void(const ItemPath&)> beforeRename = {}) {
    return HelperService{
        .policy = HelperPolicy(Roots::live("/Users/ann", "/tmp", {}), true),
        .fs = disk_,
        .run =
            [this](const std::string& tool, const std::vector<std::string>& arguments) {
              // No system tool is started; the call is noted and the status the test has set is
              // given back.
              runs_.push_back({tool, arguments});
              return status_;
            },
        .trashFolder = [](const ItemPath&, std::uint32_t uid) -> std::optional<ItemPath> {
          if (uid != kCaller) return std::nullopt;
          return ItemPath("/Users/ann/.Trash");
        },
        .move = rootTrashMove(disk_, mac_.path(), std::move(beforeRename))};
  }

  // Describes the item as it is at this moment, so a test that swaps the item later holds a
  // request that no longer fits.
  HelperRequest trashRequest(const std::string& path) const {
    const Node node = disk_->node(ItemPath(path)).value();
    return HelperRequest{.verb = HelperVerb::trash,
                         .bundleID = "com.example.tool",
                         .path = path,
                         .fileID = node.fileID,
                         .bytes = node.bytes,
                         .modified = node.modified.unixSeconds()};
  }

  platform::testing::TemporaryFolder mac_;
  // Must follow `mac_`, whose path it is mounted on.
  std::shared_ptr<DiskFileSystem> disk_ = DiskFileSystem::mountedMac(mac_.path());
  std::vector<std::pair<std::string, std::vector<std::string>>> runs_;
  int status_ = 0;
};

TEST_F(HelperServiceTest, ThePolicyComesFirstForEveryVerb) {
  EXPECT_EQ(service().handle({.verb = HelperVerb::version, .bundleID = "com.example.tool"}, 501),
            (HelperReply{.version = "1"}));
  // The requests carry no label or receipt, which some verbs need, and still every verb gives the
  // Apple refusal: the policy is asked before the rest of the request matters.
  for (const HelperVerb verb : kAllHelperVerbs) {
    EXPECT_EQ(service().handle({.verb = verb, .bundleID = "COM.APPLE.x.y", .path = kItem}, 501),
              (HelperReply{.refusal = HelperRefusal::appleID}));
  }
  EXPECT_TRUE(runs_.empty());
}

TEST_F(HelperServiceTest, TrashesIntoTheCallersTrashUnderAFreeName) {
  // Takes the item's name in the Trash beforehand, so a free one has to be found.
  mac_.folder("Users/ann/.Trash/com.example.tool");
  const HelperReply reply = service().handle(trashRequest(kItem), kCaller);
  // The number goes in front of the last extension: "com.example.tool" is split into "com.example"
  // and ".tool", giving "com.example 2.tool".
  EXPECT_EQ(reply, (HelperReply{.trashed = "/Users/ann/.Trash/com.example 2.tool"}))
      << reply.toWire();
  EXPECT_EQ(mac_.contents("Users/ann/.Trash/com.example 2.tool/data"), "kept");
  EXPECT_FALSE(std::filesystem::exists(mac_.at("Library/Application Support/com.example.tool")));
}

TEST_F(HelperServiceTest, TheTrashFolderMustBeTheCallersOwn) {
  const HelperReply notTheCallers{.refusal = HelperRefusal::failed,
                                  .detail = "the Trash folder is not the caller's"};
  // The folder is there, but it now belongs to root and not to the caller.
  own("Users/ann/.Trash", 0, 0700);
  EXPECT_EQ(service().handle(trashRequest(kItem), kCaller), notTheCallers);
  std::filesystem::remove(mac_.at("Users/ann/.Trash"));
  EXPECT_EQ(service().handle(trashRequest(kItem), kCaller), notTheCallers);
  // A missing Trash is refused and not created on the caller's behalf.
  EXPECT_FALSE(std::filesystem::exists(mac_.at("Users/ann/.Trash")));
  mac_.folder("Users/ann/Elsewhere");
  own("Users/ann/Elsewhere", kCaller, 0700);
  // The link leads to a folder that is the caller's own, with the right mode, and is refused all
  // the same.
  mac_.link("Users/ann/.Trash", "Elsewhere");
  EXPECT_EQ(service().handle(trashRequest(kItem), kCaller), notTheCallers);
  // Another uid gets a different detail, because `trashFolder` has no answer for it and the folder
  // itself is not looked at.
  EXPECT_EQ(service().handle(trashRequest(kItem), 502),
            (HelperReply{.refusal = HelperRefusal::failed, .detail = "no Trash on that volume"}));
  EXPECT_TRUE(std::filesystem::exists(mac_.at("Library/Application Support/com.example.tool")));
}

TEST_F(HelperServiceTest, ANameTakenBeforeTheRenameReplacesNothing) {
  // Called after a free name was chosen and before the rename, this takes that very name.
  const auto taken = [this](const ItemPath& chosen) {
    mac_.file("Users/ann/.Trash/" + chosen.name(), "the hook's");
  };
  // The move fails with the system's own text and does not try another number.
  EXPECT_EQ(service(taken).handle(trashRequest(kItem), kCaller),
            (HelperReply{.refusal = HelperRefusal::failed, .detail = "File exists"}));
  EXPECT_EQ(mac_.contents("Users/ann/.Trash/com.example.tool"), "the hook's");
  EXPECT_EQ(mac_.contents("Library/Application Support/com.example.tool/data"), "kept");
}

TEST_F(HelperServiceTest, AnItemPutInPlaceAfterThePolicyCheckIsNotMoved) {
  // Made before the swap, so it carries the file id of the first folder.
  const HelperRequest request = trashRequest(kItem);
  HelperService swapping = service();
  // The service asks for the Trash folder after the policy check and before the move, which makes
  // this the place to swap the item in between.
  swapping.trashFolder = [this](const ItemPath&, std::uint32_t) -> std::optional<ItemPath> {
    std::filesystem::rename(mac_.at("Library/Application Support/com.example.tool"),
                            mac_.at("Library/Application Support/checked"));
    // The first folder still exists under its new name, so this one cannot be given the same
    // inode, and the two can be told apart.
    mac_.folder("Library/Application Support/com.example.tool");
    return ItemPath("/Users/ann/.Trash");
  };
  EXPECT_EQ(swapping.handle(request, kCaller), (HelperReply{.refusal = HelperRefusal::changed}));
  EXPECT_TRUE(std::filesystem::exists(mac_.at("Library/Application Support/com.example.tool")));
  EXPECT_TRUE(std::filesystem::is_empty(mac_.at("Users/ann/.Trash")));
}

TEST_F(HelperServiceTest, TheMoveTakesOnlyTheCheckedItemAndNumbersTakenNames) {
  mac_.file("Library/report.pdf", "r");
  mac_.folder("Library/notes");
  mac_.file("Users/ann/.Trash/report.pdf");
  mac_.folder("Users/ann/.Trash/notes");
  // The move is called directly here, without the policy or the request checks in front of it.
  const auto move = rootTrashMove(disk_, mac_.path());
  const ItemPath trash("/Users/ann/.Trash");
  // With an extension the number goes before it, as in "report 2.pdf"; without one it goes at the
  // end, as in "notes 2".
  for (const auto& [item, expected] : std::vector<std::pair<std::string, std::string>>{
           {"/Library/report.pdf", "/Users/ann/.Trash/report 2.pdf"},
           {"/Library/notes", "/Users/ann/.Trash/notes 2"}}) {
    const auto moved = move(ItemPath(item), disk_->node(ItemPath(item)).value(), trash, kCaller);
    ASSERT_TRUE(std::holds_alternative<ItemPath>(moved)) << std::get<std::string>(moved);
    EXPECT_EQ(std::get<ItemPath>(moved), ItemPath(expected));
  }
  // Another file put at the checked place is not moved.
  mac_.file("Library/swapped", "old");
  const Node checked = disk_->node(ItemPath("/Library/swapped")).value();
  mac_.file("Library/other", "new");
  // Both files existed at once, so their inodes differ, and `checked` still describes the one that
  // has just been replaced.
  std::filesystem::rename(mac_.at("Library/other"), mac_.at("Library/swapped"));
  EXPECT_EQ(std::get<std::string>(move(ItemPath("/Library/swapped"), checked, trash, kCaller)),
            "Stale file handle");
  // A link on the way to the item is never followed.
  mac_.link("Linked", "Library");
  // The node passed is the right one for the file, so the link in the path is the only thing left
  // to refuse.
  EXPECT_TRUE(std::holds_alternative<std::string>(
      move(ItemPath("/Linked/swapped"), disk_->node(ItemPath("/Library/swapped")).value(), trash,
           kCaller)));
  EXPECT_EQ(mac_.contents("Library/swapped"), "new");
}

TEST_F(HelperServiceTest, RunsTheSystemToolsAndSaysTheirStatus) {
  const HelperRequest stop{.verb = HelperVerb::stopService,
                           .bundleID = "com.example.tool",
                           .label = "com.example.tool.agent"};
  // Status 0 from the tool gives a reply with nothing set.
  EXPECT_EQ(service().handle(stop, kCaller), HelperReply{});
  status_ = 3;
  // A status other than 0 becomes a failure whose detail is the tool's name and the number, here
  // "launchctl 3".
  EXPECT_EQ(service().handle(stop, kCaller),
            (HelperReply{.refusal = HelperRefusal::failed, .detail = "launchctl 3"}));
  // A negative status is reported in the same way, as it stands.
  status_ = -1;
  EXPECT_EQ(service().handle({.verb = HelperVerb::forgetReceipt,
                              .bundleID = "com.example.tool",
                              .receipt = "com.example.tool"},
                             kCaller),
            (HelperReply{.refusal = HelperRefusal::failed, .detail = "pkgutil -1"}));
  using Run = std::pair<std::string, std::vector<std::string>>;
  // Each request ran its tool once, the failed ones included. The label is put behind "system/" to
  // name the service for launchctl.
  EXPECT_EQ(runs_,
            (std::vector<Run>{{"/bin/launchctl", {"bootout", "system/com.example.tool.agent"}},
                              {"/bin/launchctl", {"bootout", "system/com.example.tool.agent"}},
                              {"/usr/sbin/pkgutil", {"--forget", "com.example.tool"}}}));
  // The size comes from the disk itself and must match what `disk_` counts for the same folder.
  EXPECT_EQ(service()
                .handle({.verb = HelperVerb::size, .bundleID = "com.example.tool", .path = kItem},
                        kCaller)
                .size,
            disk_->size(ItemPath(kItem)));
}

}  // namespace
}  // namespace rimvale
