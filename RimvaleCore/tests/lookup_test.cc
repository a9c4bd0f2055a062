// The lookup in front of the matcher: newest wins, and single looks are kept.

#include "RimvaleCore/leftovers/lookup.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "RimvaleCore/tests/matcher_fixture.h"

namespace rimvale {
namespace {

using test_doubles::appAt;
using test_doubles::MatcherMac;

// Delegates to a tree, but the first look-up of one path waits until released.
class LatchedFileSystem final : public FileSystem {
 public:
  LatchedFileSystem(std::shared_ptr<const FileSystem> base, ItemPath latch)
      : base_(std::move(base)), latch_(std::move(latch)) {}

  // Call this once per object: a promise hands out its future a single time and throws on a second
  // request. The same holds for release, which may set its value once.
  std::future<void> reached() { return reached_.get_future(); }
  void release() { release_.set_value(); }

  std::optional<Node> node(const ItemPath& path) const override {
    // The path is compared first, so other paths do not use up the latch. The exchange lets
    // exactly one caller in, even with two threads here; a second one would set reached_ again,
    // which throws. Later look-ups of the latched path go straight through.
    if (path == latch_ && !waited_.exchange(true)) {
      reached_.set_value();
      released_.wait();
    }
    return base_->node(path);
  }
  std::vector<Node> children(const ItemPath& path) const override { return base_->children(path); }
  bool canList(const ItemPath& path) const override { return base_->canList(path); }
  std::int64_t size(const ItemPath& path) const override { return base_->size(path); }
  std::optional<base::Bytes> contents(const ItemPath& path, std::size_t limit) const override {
    return base_->contents(path, limit);
  }
  std::optional<ItemPath> linkTarget(const ItemPath& path) const override {
    return base_->linkTarget(path);
  }

 private:
  std::shared_ptr<const FileSystem> base_;
  ItemPath latch_;
  mutable std::atomic<bool> waited_ = false;
  mutable std::promise<void> reached_;
  std::promise<void> release_;
  // Initialised from release_, so it must stay declared after it.
  std::shared_future<void> released_ = release_.get_future().share();
};

// The second app has a folder in the tree but is not put into others, so the matcher does not
// count it as installed.
struct LookupMac : MatcherMac {
  LookupMac() {
    fs->file(user("Preferences/com.example.app.plist"), "x");
    second = appAt("/Applications/Second.app", "com.example.second");
    fs->folder(second.path.string());
  }
  AppIdentity second;
};

TEST(LookupTest, KeepsTheFindingsOfASingleLook) {
  const LookupMac mac;
  Lookup lookup(mac.matcher());
  // Looking at no apps is a finished look with an empty result, not a stopped one, and leaves
  // nothing remembered.
  EXPECT_EQ(lookup.look({}), std::vector<Findings>{});
  EXPECT_EQ(lookup.remembered(mac.app.path), std::nullopt);

  const auto one = lookup.look({mac.app});
  ASSERT_TRUE(one);
  ASSERT_EQ(one->size(), 1u);
  EXPECT_EQ(lookup.remembered(mac.app.path), one->front());

  // A new leftover makes the two results differ, which shows that a repeated look walks again and
  // replaces what was remembered.
  mac.fs->file(mac.user("Caches/com.example.app"), "x");
  const auto again = lookup.look({mac.app});
  ASSERT_TRUE(again);
  EXPECT_NE(again->front(), one->front());
  EXPECT_EQ(lookup.remembered(mac.app.path), again->front());

  // Results come in the order asked for. A look at several apps is not remembered and leaves the
  // earlier single look in place.
  const auto two = lookup.look({mac.second, mac.app});
  ASSERT_TRUE(two);
  ASSERT_EQ(two->size(), 2u);
  EXPECT_EQ((*two)[0].app.path, mac.second.path);
  EXPECT_EQ((*two)[1].app.path, mac.app.path);
  EXPECT_EQ(lookup.remembered(mac.second.path), std::nullopt);
  EXPECT_EQ(lookup.remembered(mac.app.path), again->front());
}

TEST(LookupTest, AStoppedLookGivesNothing) {
  const LookupMac mac;
  const ItemPath latch(mac.user("Preferences/com.example.app.plist"));
  auto latched = std::make_shared<LatchedFileSystem>(mac.fs, latch);
  Lookup lookup(mac.matcher().reading(latched, base::Date(0)));
  auto reached = latched->reached();
  auto running = std::async(std::launch::async, [&] { return lookup.look({mac.app}); });
  // Waiting here makes sure that the stop arrives in the middle of the walk and not before it has
  // begun. The release has to follow, or get would block for good.
  reached.wait();
  lookup.stop();
  latched->release();
  EXPECT_EQ(running.get(), std::nullopt);
  EXPECT_EQ(lookup.remembered(mac.app.path), std::nullopt);
  // A stop ends the look that is running, not the lookup itself: the next one gives findings.
  EXPECT_TRUE(lookup.look({mac.app}));
}

TEST(LookupTest, OfTwoOverlappingLooksTheFirstGivesNothing) {
  const LookupMac mac;
  const ItemPath latch(mac.user("Preferences/com.example.app.plist"));
  auto latched = std::make_shared<LatchedFileSystem>(mac.fs, latch);
  Lookup lookup(mac.matcher().reading(latched, base::Date(0)));
  auto reached = latched->reached();
  auto first = std::async(std::launch::async, [&] { return lookup.look({mac.app}); });
  reached.wait();
  // Runs to its end on this thread while the first look is still held. The latch is already used
  // up, so this walk cannot get stuck on it.
  const auto second = lookup.look({mac.second});
  latched->release();
  EXPECT_EQ(first.get(), std::nullopt);
  ASSERT_TRUE(second);
  EXPECT_EQ(lookup.remembered(mac.second.path), second->front());
  EXPECT_EQ(lookup.remembered(mac.app.path), std::nullopt);
}

}  // namespace
}  // namespace rimvale
