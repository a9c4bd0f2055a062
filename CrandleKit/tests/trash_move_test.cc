// Moves to the Trash or a folder and back: free names, refusals, and the freedesktop Trash.

#include "CrandleKit/utilities/trash_move.h"

#include <errno.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/tests/temporary_folder.h"
#include "testing/scoped_env.h"

namespace crandle {
namespace {

namespace fs = std::filesystem;
using platform::testing::TemporaryFolder;
using FailureKind = TrashMove::Failure::Kind;

// Runs the move and returns its refusal as a value that can be compared, or nothing when the move
// went through. Exceptions of other types pass on and fail the test.
template <class F>
std::optional<TrashMove::Failure> refusalOf(F&& move) {
  try {
    move();
  } catch (const TrashMove::Failure& failure) {
    return failure;
  }
  return std::nullopt;
}

TEST(TrashMoveTest, FreeNames) {
  const TemporaryFolder temporary;
  temporary.file("from/notes.txt", "n");
  temporary.file("from/README", "r");
  temporary.file("to/notes.txt");
  temporary.file("to/notes 2.txt");
  temporary.file("to/README");
  // Numbering starts at 2 and goes on to the first free name: "notes.txt" and "notes 2.txt" are
  // taken, so 3 is next. Without an extension, as in README, the number goes at the end.
  EXPECT_EQ(TrashMove::toFolder(temporary.at("from/notes.txt"), temporary.at("to")),
            temporary.at("to/notes 3.txt"));
  EXPECT_EQ(TrashMove::toFolder(temporary.at("from/README"), temporary.at("to")),
            temporary.at("to/README 2"));
  // The source has gone, so this was a move and not a copy.
  EXPECT_FALSE(TrashMove::lexists(temporary.at("from/notes.txt")));
  // The predicate stands in for the disk. Only the last extension is split off, so the number
  // lands between ".tar" and ".gz".
  EXPECT_EQ(
      TrashMove::freeName("archive.tar.gz", "/d",
                          [](const std::string& path) { return path == "/d/archive.tar.gz"; }),
      "/d/archive.tar 2.gz");
}

TEST(TrashMoveTest, AcrossVolumesNothingMoves) {
  const TemporaryFolder temporary;
  temporary.file("item.txt", "x");
  std::error_code error;
  // The test needs a second volume. The overload with an error code answers false for a missing
  // folder and does not throw, so the test is skipped there, as it is when both paths share a
  // volume.
  if (!fs::is_directory("/dev/shm", error) ||
      TrashMove::sameVolume(temporary.at("item.txt"), "/dev/shm")) {
    GTEST_SKIP() << "no second volume";
  }
  EXPECT_EQ(refusalOf([&] { TrashMove::toFolder(temporary.at("item.txt"), "/dev/shm"); }),
            TrashMove::Failure(FailureKind::otherVolume));
  // The refusal leaves the item in its place; it is not copied across and deleted.
  EXPECT_TRUE(TrashMove::lexists(temporary.at("item.txt")));
}

TEST(TrashMoveTest, PutBack) {
  const TemporaryFolder temporary;
  temporary.file("held/item.txt", "x");
  // The folders "gone/a" do not exist, so `putBack` has to create them before it moves the item.
  EXPECT_NO_THROW(
      TrashMove::putBack(temporary.at("held/item.txt"), temporary.at("gone/a/item.txt")));
  EXPECT_TRUE(TrashMove::lexists(temporary.at("gone/a/item.txt")));
  temporary.file("held/other.txt", "y");
  // The link's target does not exist, yet its name is taken. A check that follows links would call
  // the place free, so the refusal depends on looking at the link itself.
  temporary.link("dangling", temporary.at("nowhere"));
  EXPECT_EQ(refusalOf([&] {
              TrashMove::putBack(temporary.at("held/other.txt"), temporary.at("dangling"));
            }),
            TrashMove::Failure(FailureKind::occupied));
}

TEST(TrashMoveTest, RefusalsThroughTheSeam) {
  const TemporaryFolder temporary;
  temporary.file("item.txt", "x");
  temporary.folder("to");
  // The tests start from the live file operations and replace a single one, so the rest still
  // works on the real temporary folder.
  TrashMove::Files readOnly = TrashMove::Files::live();
  readOnly.readOnly = [](const std::string&) { return std::optional(true); };
  EXPECT_FALSE(TrashMove::hasSystemTrash(temporary.at("item.txt"), readOnly));
  // On a read-only volume `hasSystemTrash` says no, and a move tried anyway is refused with the
  // same meaning.
  EXPECT_EQ(refusalOf([&] { TrashMove::toSystemTrash(temporary.at("item.txt"), readOnly); }),
            TrashMove::Failure(FailureKind::noTrash));
  TrashMove::Files refused = TrashMove::Files::live();
  refused.rename = [](const std::string&, const std::string&) { return EACCES; };
  EXPECT_EQ(refusalOf([&] {
              TrashMove::toFolder(temporary.at("item.txt"), temporary.at("to"), refused);
            }),
            TrashMove::Failure(FailureKind::failed, 13));
  EXPECT_TRUE(TrashMove::lexists(temporary.at("item.txt")));
}

TEST(TrashMoveTest, ToTheHomeTrash) {
  const TemporaryFolder temporary;
  temporary.file("docs/my notes.txt", "x");
  std::string moved;
  std::string second;
  {
    // The Trash folder is found through this variable, so both moves have to happen inside the
    // block to stay out of the user's own Trash.
    const tarvik::testing::ScopedEnv data("XDG_DATA_HOME", temporary.at("data"));
    moved = TrashMove::toSystemTrash(temporary.at("docs/my notes.txt"));
    // Creating the same path again makes the second move meet a taken name in the Trash, which
    // gives "my notes 2.txt".
    temporary.file("docs/my notes.txt", "y");
    second = TrashMove::toSystemTrash(temporary.at("docs/my notes.txt"));
  }
  EXPECT_EQ(moved, temporary.at("data/Trash/files/my notes.txt"));
  EXPECT_EQ(second, temporary.at("data/Trash/files/my notes 2.txt"));
  // The info file takes the trashed item's name plus ".trashinfo". It records the original path
  // with the space written as %20, and the deletion time varies, so the comparison stops before
  // it.
  std::ifstream info(temporary.at("data/Trash/info/my notes.txt.trashinfo"));
  const std::string text(std::istreambuf_iterator<char>(info), {});
  EXPECT_TRUE(text.starts_with("[Trash Info]\nPath=" + temporary.at("docs/my%20notes.txt") +
                               "\nDeletionDate="))
      << text;
  EXPECT_FALSE(TrashMove::lexists(temporary.at("docs/my notes.txt")));
}

}  // namespace
}  // namespace crandle
