// Putting a removal run back from the Trash.

#include <gtest/gtest.h>

#include <memory>

#include "RimvaleCore/removal/put_back.h"

namespace rimvale {
namespace {

// A Trash that records what it is asked and fails the originals it is told.
class RecordingTrash final : public Trash {
 public:
  // The real moves happen in a memory Trash at /T, on the same file system the test looks at.
  explicit RecordingTrash(std::shared_ptr<MemoryFileSystem> fs)
      : inner_(std::move(fs), ItemPath("/T")) {}
  std::set<ItemPath> failing;
  std::vector<ItemPath> asked;
  int batches = 0;

  bool hasTrash(const ItemPath& path) const override { return inner_.hasTrash(path); }
  TrashResult trash(const ItemPath& path) override { return inner_.trash(path); }
  RestoreResult restore(const ItemPath& trashed, const ItemPath& original) override {
    // The request is recorded before the failure check, so asked also lists originals whose
    // restore fails.
    asked.push_back(original);
    if (failing.contains(original)) return FileFailure::of(FileError::fileWriteVolumeReadOnly);
    return inner_.restore(trashed, original);
  }
  bool answersShort = false;
  std::vector<RestoreResult> restoreAll(const std::vector<Return>& items) override {
    ++batches;
    // The results are worked out in full first and the last one is dropped afterwards, which gives
    // a batch with fewer answers than items.
    std::vector<RestoreResult> results = Trash::restoreAll(items);
    if (answersShort) results.pop_back();
    return results;
  }

 private:
  MemoryTrash inner_;
};

// Both trashes share one file system but keep separate records, so a test can tell whether the
// user's own Trash or the root one was asked.
class PutBackTest : public testing::Test {
 protected:
  std::shared_ptr<MemoryFileSystem> fs = std::make_shared<MemoryFileSystem>(base::Date(0));
  std::shared_ptr<RecordingTrash> trash = std::make_shared<RecordingTrash>(fs);
  std::shared_ptr<RecordingTrash> rootTrash = std::make_shared<RecordingTrash>(fs);

  // An entry for a file put in the Trash folder now.
  JournalEntry trashed(const std::string& name, bool viaHelper = false) {
    // The file's text is its own name, so a test can see which file came back.
    fs->file("/T/" + name, name);
    return JournalEntry{.original = ItemPath("/Users/me/Library/" + name),
                        .trashed = ItemPath("/T/" + name),
                        .owner = 501,
                        .mode = 0644,
                        .size = 1,
                        .fileID = fs->node(ItemPath("/T/" + name))->fileID,
                        .kind = Kind::caches,
                        .viaHelper = viaHelper};
  }

  static JournalRun runOf(std::vector<JournalEntry> entries) {
    return JournalRun::make(Purpose::uninstall, {}, {}, std::move(entries), {}, base::Date(),
                            std::nullopt);
  }

  PutBack::Result putBack(const JournalRun& run, bool withRoot = true) {
    // A null root trash stands for having no helper available.
    return PutBack(fs, trash, withRoot ? rootTrash : nullptr).run(run);
  }
};

TEST_F(PutBackTest, RestoresTheLastMovedFirst) {
  fs->folder("/Users/me/Library");
  const JournalEntry a = trashed("a"), b = trashed("b"), c = trashed("c");
  const PutBack::Result result = putBack(runOf({a, b, c}));
  // The run lists a, b, c in the order they were moved, and they come back as c, b, a.
  EXPECT_EQ(result.restored, (std::vector<JournalEntry>{c, b, a}));
  EXPECT_TRUE(result.refused.empty());
  EXPECT_EQ(fs->text("/Users/me/Library/a"), "a");
  // A run without entries is valid and gives an empty result.
  EXPECT_EQ(putBack(runOf({})), PutBack::Result{});
}

TEST_F(PutBackTest, OccupiedAndMissingItemsStay) {
  const JournalEntry occupied = trashed("a");
  fs->file("/Users/me/Library/a", "new");
  JournalEntry swapped = trashed("b");
  // The file at this path is replaced after its ID was recorded, so the entry no longer describes
  // what lies in the Trash.
  fs->swap("/T/b", "other");
  JournalEntry anyID = trashed("c");
  fs->swap("/T/c", "other");
  // An ID of 0 means that none is known, so the identity check is passed over and the swapped file
  // is restored.
  anyID.fileID = 0;
  JournalEntry gone = trashed("d");
  gone.trashed = ItemPath("/T/none");
  const PutBack::Result result = putBack(runOf({occupied, swapped, anyID, gone}));
  EXPECT_EQ(result.restored, std::vector<JournalEntry>{anyID});
  // Refusals also follow the reversed order, from gone back to occupied.
  EXPECT_EQ(result.refused, (std::vector<PutBack::Refused>{{gone, PutBack::Why::notInTrash},
                                                           {swapped, PutBack::Why::notInTrash},
                                                           {occupied, PutBack::Why::occupied}}));
  // The newer file at the original place must not be overwritten.
  EXPECT_EQ(fs->text("/Users/me/Library/a"), "new");
}

TEST_F(PutBackTest, HelperEntriesGoInOneBatchOrToTheFinder) {
  fs->folder("/Users/me/Library");
  const JournalEntry mine = trashed("mine");
  const JournalEntry root1 = trashed("r1", true), root2 = trashed("r2", true);
  rootTrash->failing.insert(root2.original);
  const PutBack::Result result = putBack(runOf({root1, mine, root2}));
  EXPECT_EQ(result.restored, (std::vector<JournalEntry>{mine, root1}));
  // A helper entry that fails is left to the Finder, where an ordinary entry would count as
  // failed.
  EXPECT_EQ(result.refused, (std::vector<PutBack::Refused>{{root2, PutBack::Why::inFinder}}));
  // Both root entries went in a single call although an ordinary entry stood between them in the
  // run.
  EXPECT_EQ(rootTrash->batches, 1);

  const JournalEntry again = trashed("r3", true);
  const PutBack::Result noRoot = putBack(runOf({again}), false);
  EXPECT_EQ(noRoot.refused, (std::vector<PutBack::Refused>{{again, PutBack::Why::inFinder}}));
  // With no root trash, the helper entry is not tried through the user's own Trash; that one was
  // asked only for the ordinary entry.
  EXPECT_EQ(trash->asked, std::vector<ItemPath>{mine.original});
}

TEST_F(PutBackTest, AnEntryTheRootBatchGaveNoAnswerForIsLeftToTheFinder) {
  fs->folder("/Users/me/Library");
  const JournalEntry first = trashed("r1", true), second = trashed("r2", true);
  rootTrash->answersShort = true;
  // The batch runs in reverse, second then first, so the missing last answer is the one for first.
  // An item without an answer must not be reported as restored.
  const PutBack::Result result = putBack(runOf({first, second}));
  EXPECT_EQ(result.restored, std::vector<JournalEntry>{second});
  EXPECT_EQ(result.refused, (std::vector<PutBack::Refused>{{first, PutBack::Why::inFinder}}));
}

TEST_F(PutBackTest, UnsafeEntriesFailBeforeAnyTrashIsAsked) {
  fs->folder("/Users/me/Real");
  fs->link("/Users/me/Library", "/Users/me/Real");
  const JournalEntry throughLink = trashed("a");
  JournalEntry dotted = trashed("b");
  // Resolved, this path is /etc/b, far outside the folder it seems to start in.
  dotted.original = ItemPath("/Users/me/x/../../../etc/b");
  JournalEntry dottedTrash = trashed("c");
  // This original avoids the linked Library folder, so only the dotted Trash path can be the
  // reason for the refusal.
  dottedTrash.original = ItemPath("/Users/me/c");
  // The path leads to the same file as /T/c, so the entry is refused for its form and not because
  // the file is gone.
  dottedTrash.trashed = ItemPath("/T/../T/c");
  const PutBack::Result result = putBack(runOf({throughLink, dotted, dottedTrash}));
  EXPECT_TRUE(result.restored.empty());
  EXPECT_EQ(result.refused, (std::vector<PutBack::Refused>{{dottedTrash, PutBack::Why::failed},
                                                           {dotted, PutBack::Why::failed},
                                                           {throughLink, PutBack::Why::failed}}));
  // The checks come before any move, so the Trash receives no request, not even one that would
  // fail.
  EXPECT_TRUE(trash->asked.empty());
  // Nothing was written through the link into the folder it points to.
  EXPECT_FALSE(fs->exists(ItemPath("/Users/me/Real/a")));
}

TEST_F(PutBackTest, ATrashErrorFailsTheEntry) {
  fs->folder("/Users/me/Library");
  const JournalEntry entry = trashed("a");
  // The file is in the Trash and its place is free, so the error from the Trash is all that can
  // fail this entry.
  trash->failing.insert(entry.original);
  EXPECT_EQ(putBack(runOf({entry})).refused,
            (std::vector<PutBack::Refused>{{entry, PutBack::Why::failed}}));
}

}  // namespace
}  // namespace rimvale
