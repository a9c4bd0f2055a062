// The Trash of items that need root: the requests each item becomes and what their replies
// make of it.

#include "rimvale-adapters/trash/helper_trash.h"

#include <gtest/gtest.h>

#include <deque>

#include "RimvaleCore/files/memory_file_system.h"

namespace rimvale {
namespace {

using Failure = HelperTrash::Failure;

// Fills both fields, so a test compares the whole failure, its kind as well as its text.
Failure refused(std::string text) {
  return {.kind = Failure::Kind::refused, .text = std::move(text)};
}

// The one node the plan answers with. Its fileID, bytes and modified are what a trash request must
// carry, and the half second in modified shows that the fraction survives the way into the
// request.
const Node kPlanned{.path = ItemPath("/Library/Caches/com.example.tool"),
                    .kind = Node::Kind::file,
                    .bytes = 42,
                    .fileID = 77,
                    .modified = base::Date::fromUnix(1'700'000'000.5),
                    .created = base::Date(0),
                    .owner = 0,
                    .mode = 0644,
                    .device = 1};

// Stands in for the helper's connection: requests land in sent_ and replies come from replies_ in
// order, so a test scripts the replies, calls move and then reads what was sent.
class HelperTrashTest : public ::testing::Test {
 protected:
  // Each call builds a new HelperTrash, but its closures hold the fixture, so sent_, replies_ and
  // plannedAsked_ carry on from one call to the next within a test. The two flags take away the
  // app's identifier or the planned node.
  HelperTrash trash(bool withID = true, bool planned = true) {
    return HelperTrash(
        ItemPath("/var/db/receipts"),
        [withID](const ItemPath&) -> std::optional<std::string> {
          if (!withID) return std::nullopt;
          return "com.example.tool";
        },
        [this, planned](const ItemPath&) -> std::optional<Node> {
          ++plannedAsked_;
          if (!planned) return std::nullopt;
          return kPlanned;
        },
        [this](const HelperRequest& request) {
          sent_.push_back(request);
          // With no reply scripted the answer is an empty one, with neither a refusal nor a
          // trashed path.
          HelperReply reply = replies_.empty() ? HelperReply{} : replies_.front();
          if (!replies_.empty()) replies_.pop_front();
          return reply;
        },
        fs_);
  }

  std::shared_ptr<MemoryFileSystem> fs_ = std::make_shared<MemoryFileSystem>(base::Date(0));
  std::deque<HelperReply> replies_;
  std::vector<HelperRequest> sent_;
  int plannedAsked_ = 0;
};

TEST_F(HelperTrashTest, ForgetsAReceiptWithoutMovingIt) {
  const ItemPath receipt("/var/db/receipts/com.example.tool.plist");
  // Nothing was moved, so success gives back the path that was asked for.
  EXPECT_EQ(std::get<ItemPath>(trash().move(receipt)), receipt);
  EXPECT_EQ(sent_, (std::vector<HelperRequest>{{.verb = HelperVerb::forgetReceipt,
                                                .bundleID = "com.example.tool",
                                                .receipt = "com.example.tool"}}));
  // Fields that were not set are left out of the wire text, and the verb comes first.
  EXPECT_EQ(
      sent_[0].toWire(),
      R"({"verb":"forgetReceipt","bundleID":"com.example.tool","receipt":"com.example.tool"})");
  // A receipt is forgotten by name, so the plan's facts are not asked for.
  EXPECT_EQ(plannedAsked_, 0);
  // A bill of materials is no receipt: its cut name would name another package.
  EXPECT_EQ(
      std::get<Failure>(trash().move(ItemPath("/var/db/receipts/com.example.tool.helper.bom"))),
      refused("not a receipt"));
  // A refusal without a detail is reported by its own name.
  replies_.push_back({.refusal = HelperRefusal::noMatch});
  EXPECT_EQ(std::get<Failure>(trash().move(receipt)), refused("noMatch"));
  // Two requests for three moves: the bill of materials was turned down before anything was sent.
  EXPECT_EQ(sent_.size(), 2u);
}

TEST_F(HelperTrashTest, RefusesBeforeSendingWithoutAnAppOrAPlannedNode) {
  EXPECT_EQ(std::get<Failure>(trash(false).move(ItemPath("/var/db/receipts/x.plist"))),
            refused("no app"));
  EXPECT_EQ(std::get<Failure>(trash(true, false).move(kPlanned.path)), refused("not in the plan"));
  EXPECT_TRUE(sent_.empty());
}

TEST_F(HelperTrashTest, StopsALaunchDaemonsJobFirst) {
  // A string under Label is what makes the stop request come before the trash request.
  fs_->plistFile("/Library/LaunchDaemons/x.plist", {{"Label", "com.example.helperd"}});
  replies_.push_back({.refusal = HelperRefusal::failed, .detail = "launchctl 5"});
  EXPECT_EQ(std::get<Failure>(trash().move(ItemPath("/Library/LaunchDaemons/x.plist"))),
            refused("could not stop com.example.helperd: launchctl 5"));
  // One request only: after a failed stop the file must stay, so no trash request follows.
  ASSERT_EQ(sent_.size(), 1u);
  EXPECT_EQ(sent_[0], (HelperRequest{.verb = HelperVerb::stopService,
                                     .bundleID = "com.example.tool",
                                     .label = "com.example.helperd"}));

  sent_.clear();
  // The empty first reply counts as a stopped job, and the second answers the trash request with
  // the item's new place.
  replies_ = {{}, {.trashed = "/Users/ann/.Trash/x.plist"}};
  EXPECT_EQ(std::get<ItemPath>(trash().move(ItemPath("/Library/LaunchDaemons/x.plist"))),
            ItemPath("/Users/ann/.Trash/x.plist"));
  EXPECT_EQ(sent_.size(), 2u);
}

TEST_F(HelperTrashTest, TrashesWithThePlannedFacts) {
  // A Label that is a number names no job, so the trash request is the only one sent.
  fs_->plistFile("/Library/LaunchDaemons/y.plist", {{"Label", 5}});
  replies_.push_back({.trashed = "/Users/ann/.Trash/y.plist"});
  EXPECT_EQ(std::get<ItemPath>(trash().move(ItemPath("/Library/LaunchDaemons/y.plist"))),
            ItemPath("/Users/ann/.Trash/y.plist"));
  // The path is the one asked for while fileID, bytes and modified are kPlanned's, because the
  // fixture's plan gives that node for any path.
  EXPECT_EQ(sent_, (std::vector<HelperRequest>{{.verb = HelperVerb::trash,
                                                .bundleID = "com.example.tool",
                                                .path = "/Library/LaunchDaemons/y.plist",
                                                .fileID = 77,
                                                .bytes = 42,
                                                .modified = 1'700'000'000.5}}));
  // A reply that neither refuses nor says where the item went is a failure, here with an empty
  // text.
  replies_.push_back({});
  EXPECT_EQ(std::get<Failure>(trash().move(kPlanned.path)), refused(""));
  replies_.push_back({.refusal = HelperRefusal::changed});
  HelperTrash asTrash = trash();
  // Through trash() the same refusal comes out as a FileFailure that keeps the refusal's name as
  // its detail.
  EXPECT_EQ(std::get<FileFailure>(asTrash.trash(kPlanned.path)),
            (FileFailure{FileError::fileWriteUnknown, "changed"}));
}

TEST_F(HelperTrashTest, PutsNothingBackAndHasATrashEverywhere) {
  HelperTrash helper = trash();
  EXPECT_TRUE(helper.hasTrash(ItemPath("/Volumes/Other/x")));
  EXPECT_EQ(helper.restore(ItemPath("/a"), ItemPath("/b")),
            FileFailure::of(FileError::featureUnsupported));
  EXPECT_TRUE(sent_.empty());
}

}  // namespace
}  // namespace rimvale
