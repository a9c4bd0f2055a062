// Free names in a Trash and the in-memory Trash, the reference form of the protocol.

#include <gtest/gtest.h>

#include <memory>

#include "RimvaleCore/removal/trash.h"

namespace rimvale {
namespace {

// The set is captured by value, so the returned function stays valid after the argument is gone.
// It compares the last path component only and ignores the folder.
std::function<bool(const ItemPath&)> takenAmong(std::set<std::string> names) {
  return [names](const ItemPath& path) { return names.contains(path.name()); };
}

TEST(TrashNamesTest, NumbersTakenNames) {
  const ItemPath trash("/Users/me/.Trash");
  struct Case {
    const char* name;
    std::set<std::string> taken;
    const char* free;
  };
  // The plain name is tried first and numbering starts at 2. The number goes before the last
  // extension, so archive.tar.gz becomes archive.tar 2.gz. A leading dot does not start an
  // extension, which is why .profile gets its number at the end.
  const Case cases[] = {
      {"Editor.app", {"Editor.app", "Editor 2.app"}, "Editor 3.app"},
      {"Editor.app", {}, "Editor.app"},
      {"Notes", {"Notes"}, "Notes 2"},
      {".profile", {".profile"}, ".profile 2"},
      {"archive.tar.gz", {"archive.tar.gz"}, "archive.tar 2.gz"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TrashNames::free(c.name, trash, takenAmong(c.taken)), trash.appending(c.free))
        << c.name;
  }
}

TEST(TrashNamesTest, GivesUpAfterTenThousandTakenNames) {
  int asked = 0;
  // Every candidate is reported as taken, so the search can end only at its limit. The counter
  // shows that the plain name is included in that limit.
  const auto always = [&](const ItemPath&) {
    ++asked;
    return true;
  };
  EXPECT_EQ(TrashNames::free("a.txt", ItemPath("/T"), always), std::nullopt);
  EXPECT_EQ(asked, TrashNames::kCandidateLimit);
}

class MemoryTrashTest : public testing::Test {
 protected:
  std::shared_ptr<MemoryFileSystem> fs = std::make_shared<MemoryFileSystem>(base::Date(5000));
  // Volume 9 is listed as having no Trash. The member must stay below fs, because members are
  // initialised in the order of their declaration and this one uses fs.
  MemoryTrash trash{fs, ItemPath("/Users/me/.Trash"), {9}};

  void SetUp() override { fs->folder("/Users/me/.Trash"); }
};

TEST_F(MemoryTrashTest, ItemsWithoutATrashFailAndStay) {
  fs->file("/Volumes/Nine/a.txt", "a");
  fs->mountVolume(ItemPath("/Volumes/Nine"), 9);
  const auto before = fs->allPaths();
  // A file on a volume without a Trash and a path that does not exist get the same error, and
  // neither attempt changes the file system.
  for (const char* path : {"/Volumes/Nine/a.txt", "/missing"}) {
    EXPECT_FALSE(trash.hasTrash(ItemPath(path)));
    EXPECT_EQ(trash.trash(ItemPath(path)),
              TrashResult(FileFailure::of(FileError::fileWriteVolumeReadOnly)));
  }
  EXPECT_EQ(fs->allPaths(), before);
}

TEST_F(MemoryTrashTest, SameNamesLandUnderFreeNamesAndFoldersMoveWhole) {
  fs->file("/Users/me/one/a.txt", "1");
  fs->file("/Users/me/two/a.txt", "2");
  fs->file("/Users/me/Library/Caches/c/deep/x", "x");
  EXPECT_EQ(trash.trash(ItemPath("/Users/me/one/a.txt")),
            TrashResult(ItemPath("/Users/me/.Trash/a.txt")));
  // The first a.txt already holds the name, so the second lands as "a 2.txt". Its text, 2, shows
  // that the newcomer was renamed and the earlier file left alone.
  EXPECT_EQ(trash.trash(ItemPath("/Users/me/two/a.txt")),
            TrashResult(ItemPath("/Users/me/.Trash/a 2.txt")));
  EXPECT_EQ(fs->text("/Users/me/.Trash/a 2.txt"), "2");
  EXPECT_EQ(trash.trash(ItemPath("/Users/me/Library/Caches/c")),
            TrashResult(ItemPath("/Users/me/.Trash/c")));
  EXPECT_EQ(fs->text("/Users/me/.Trash/c/deep/x"), "x");
  EXPECT_FALSE(fs->exists(ItemPath("/Users/me/Library/Caches/c/deep")));
}

TEST_F(MemoryTrashTest, BatchGoesOnPastAFailure) {
  fs->file("/Users/me/a", "a");
  fs->file("/Users/me/c", "c");
  // The middle path was never created. There is still one result for each path, in the order
  // given, and the last item moves after the failure.
  const std::vector<TrashResult> results =
      trash.trashAll({ItemPath("/Users/me/a"), ItemPath("/Users/me/b"), ItemPath("/Users/me/c")});
  ASSERT_EQ(results.size(), 3u);
  EXPECT_EQ(results[0], TrashResult(ItemPath("/Users/me/.Trash/a")));
  EXPECT_TRUE(std::holds_alternative<FileFailure>(results[1]));
  EXPECT_EQ(results[2], TrashResult(ItemPath("/Users/me/.Trash/c")));
  EXPECT_TRUE(fs->exists(ItemPath("/Users/me/.Trash/c")));
}

TEST_F(MemoryTrashTest, RestoreNeverOverwrites) {
  fs->file("/Users/me/a", "old");
  // std::get throws if the result holds a failure, so the test cannot go on with an item that
  // never reached the Trash.
  const ItemPath trashed = std::get<ItemPath>(trash.trash(ItemPath("/Users/me/a")));
  fs->file("/Users/me/a", "new");
  EXPECT_EQ(trash.restore(trashed, ItemPath("/Users/me/a")),
            RestoreResult(FileFailure::of(FileError::fileWriteFileExists)));
  EXPECT_EQ(fs->text("/Users/me/a"), "new");
  EXPECT_EQ(fs->text(trashed.string()), "old");
  EXPECT_EQ(trash.restore(ItemPath("/Users/me/.Trash/none"), ItemPath("/Users/me/b")),
            RestoreResult(FileFailure::of(FileError::fileNoSuchFile)));
  // The same trashed item appears twice. The first pair fails because the place is taken and
  // leaves the item in the Trash, so the second pair can still restore it elsewhere. An empty
  // optional means success.
  const std::vector<RestoreResult> batch =
      trash.restoreAll({{trashed, ItemPath("/Users/me/a")}, {trashed, ItemPath("/Users/me/b")}});
  EXPECT_EQ(batch, (std::vector<RestoreResult>{FileFailure::of(FileError::fileWriteFileExists),
                                               std::nullopt}));
  EXPECT_EQ(fs->text("/Users/me/b"), "old");
}

}  // namespace
}  // namespace rimvale
