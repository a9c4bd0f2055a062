/*
 * Drives the calls that rename, create, open, write and remove folder entries against real
 * temporary folders. A test takes an EntrySlot from the opened folder, hands it to the call, then
 * checks the outcome by ordinary paths. A second folder beside it holds a file that links point
 * to, so a write led astray shows up as a changed text. Some calls return the error number itself,
 * while those that return a descriptor or an optional leave it in errno, which has to be read
 * before another call can change it.
 */
#include "platform/entry_writes.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/testing/rename_flags_refused.h"
#include "platform/tests/temporary_folder.h"

namespace platform {
namespace {

using testing::TemporaryFolder;

// A file that cannot be opened reads as empty text, so a missing file fails the comparison with
// its expected text.
std::string entryTextOf(const std::string& path) {
  std::ifstream file(path);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

class EntryWritesTest : public ::testing::Test {
 protected:
  EntryWritesTest() {
    std::filesystem::create_directories(mac.at("inside"));
    std::filesystem::create_directories(outside.at("kept"));
    outside.file("kept/file", "outside");
  }

  // A refused path is reported with its name and an empty slot is returned, so the test goes on to
  // its other checks.
  EntrySlot slot(std::string_view relative) const {
    auto found = folder->slot(relative);
    EXPECT_TRUE(found.has_value()) << relative;
    return found ? std::move(*found) : EntrySlot{};
  }

  // Has to be declared before `folder`, whose initialiser opens its path; members are built in
  // this order and destroyed in reverse.
  TemporaryFolder mac;
  TemporaryFolder outside;
  std::optional<RootedFolder> folder = RootedFolder::open(mac.path(), Resolution::beneath);
};

TEST_F(EntryWritesTest, ASlotNeverLeavesTheFolder) {
  mac.link("away", outside.path());
  // The empty path names no entry, three paths use "..", and "away/kept" has to pass through a
  // link that leads outside.
  for (const char* relative : {"", "..", "../x", "away/kept", "inside/.."}) {
    EXPECT_FALSE(folder->slot(relative).has_value()) << relative;
  }
  // The last component itself may be a link: the slot is the folder that holds it.
  EXPECT_TRUE(folder->slot("away").has_value());
}

TEST_F(EntryWritesTest, RenamesNeverReplace) {
  mac.file("a", "a");
  mac.file("inside/b", "b");
  EXPECT_EQ(renameWithoutReplacing(slot("a"), slot("inside/b")), EEXIST);
  EXPECT_EQ(entryTextOf(mac.at("inside/b")), "b");
  // The refused rename has to leave "a" where it was, since the same source is moved here.
  EXPECT_EQ(renameWithoutReplacing(slot("a"), slot("inside/c")), 0);
  EXPECT_EQ(entryTextOf(mac.at("inside/c")), "a");
  EXPECT_EQ(makeFolderAt(slot("inside"), 0700), EEXIST);
}

TEST_F(EntryWritesTest, WhereTheDiskCannotRefuseToReplaceFilesAndLinksMoveAllTheSame) {
  mac.file("a", "a");
  mac.file("taken", "taken");
  mac.file("inside/b", "b");
  mac.link("link", "a text");
  std::filesystem::create_directories(mac.at("folder"));
  // The lambda reports by text: an empty string means every move gave its expected answer,
  // anything else names the first that did not.
  const std::string wrong = testing::whereRenameFlagsAreRefused([&]() -> std::string {
    // Proves first that the flag is refused here. "x" does not exist, so a working flag would
    // succeed and the moves below would not exercise the other way.
    if (::renameat2(AT_FDCWD, mac.at("taken").c_str(), AT_FDCWD, mac.at("x").c_str(),
                    RENAME_NOREPLACE) == 0 ||
        errno != EINVAL)
      return "the flag was taken";
    // A taken name still answers EEXIST and files and links still move, but a folder answers
    // EINVAL and stays where it is.
    const struct {
      const char* from;
      const char* to;
      int answer;
    } moves[] = {
        {"taken", "inside/b", EEXIST},
        {"a", "inside/c", 0},
        {"link", "inside/link", 0},
        {"folder", "inside/folder", EINVAL},
    };
    for (const auto& [from, to, answer] : moves) {
      const int error = renameWithoutReplacing(slot(from), slot(to));
      if (error != answer) return std::string(from) + " gave " + std::to_string(error);
    }
    return "";
  });
  ASSERT_EQ(wrong, "");
  EXPECT_EQ(entryTextOf(mac.at("inside/b")), "b");
  EXPECT_EQ(entryTextOf(mac.at("taken")), "taken");
  EXPECT_FALSE(std::filesystem::exists(mac.at("a")));
  EXPECT_EQ(entryTextOf(mac.at("inside/c")), "a");
  // A count of 1 shows that the file has no second name left over from the move.
  EXPECT_EQ(std::filesystem::hard_link_count(mac.at("inside/c")), 1u);
  EXPECT_FALSE(std::filesystem::is_symlink(mac.at("link")));
  // The link's text names nothing that exists, so only a move of the link itself, not of a target,
  // can succeed.
  EXPECT_EQ(std::filesystem::read_symlink(mac.at("inside/link")), "a text");
  EXPECT_TRUE(std::filesystem::is_directory(mac.at("folder")));
}

TEST_F(EntryWritesTest, ANewFileIsMadeOnlyWhereNothingIs) {
  mac.file("taken", "kept");
  mac.link("link", outside.at("kept/file"));
  const UniqueFd made = createFileAt(slot("inside/new"), 0600);
  ASSERT_TRUE(made.valid());
  ASSERT_EQ(::write(made.get(), "n", 1), 1);
  // Reading by path what was written through the descriptor shows that both are the same file.
  EXPECT_EQ(entryTextOf(mac.at("inside/new")), "n");
  struct stat status {};
  ::stat(mac.at("inside/new").c_str(), &status);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  // A file, a link to an existing file and a folder all count as taken. The link must be refused
  // and not followed, or the file outside would be opened.
  for (const char* relative : {"taken", "link", "inside"}) {
    EXPECT_FALSE(createFileAt(slot(relative), 0600).valid()) << relative;
    EXPECT_EQ(errno, EEXIST) << relative;
  }
  EXPECT_EQ(entryTextOf(mac.at("taken")), "kept");
  EXPECT_EQ(entryTextOf(outside.at("kept/file")), "outside");
}

TEST_F(EntryWritesTest, OnlyARegularFileIsOpenedForChanges) {
  mac.file("file", "x");
  mac.link("link", "file");
  mac.fifo("pipe");
  EXPECT_TRUE(openRegularFileAt(slot("file"), O_RDONLY | O_NOATIME).valid());
  // Each kind has its own error. A plain read-only open of a pipe waits for a writer, so an open
  // that blocked would hang the test here.
  for (const auto& [relative, error] :
       {std::pair{"link", ELOOP}, std::pair{"inside", EISDIR}, std::pair{"pipe", EINVAL}}) {
    EXPECT_FALSE(openRegularFileAt(slot(relative), O_RDONLY).valid()) << relative;
    EXPECT_EQ(errno, error) << relative;
  }
  struct stat status {};
  ::stat(mac.at("file").c_str(), &status);
  // The third argument is the inode the caller expects. One more than the real number cannot
  // match, so the open must end in ESTALE although the file is there.
  EXPECT_FALSE(openRegularFileAt(slot("file"), O_RDONLY, status.st_ino + 1).valid());
  EXPECT_EQ(errno, ESTALE);
}

TEST_F(EntryWritesTest, AnAtomicWriteReplacesTheWholeFileAndLeavesNothingElse) {
  mac.file("inside/record", "old");
  EXPECT_EQ(writeAtomicallyAt(slot("inside/record"), "new"), 0);
  EXPECT_EQ(entryTextOf(mac.at("inside/record")), "new");
  // Counts the entries of the folder: one means that only the record remains and no temporary file
  // lies beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(mac.at("inside")),
                          std::filesystem::directory_iterator()),
            1);
  // A slot needs its parent folder to exist, so a missing one already fails here, before any
  // write.
  EXPECT_FALSE(folder->slot("missing/record").has_value());
  EXPECT_EQ(errno, ENOENT);
}

TEST_F(EntryWritesTest, ANewFileIsNeverWrittenOverAnythingOrThroughALink) {
  EXPECT_EQ(writeNewFileAt(slot("inside/new"), "new", 0600), 0);
  EXPECT_EQ(entryTextOf(mac.at("inside/new")), "new");
  struct stat status {};
  ASSERT_EQ(::stat(mac.at("inside/new").c_str(), &status), 0);
  // The wider mask also covers the set-user-ID, set-group-ID and sticky bits, which must be clear.
  EXPECT_EQ(status.st_mode & 07777, 0600u);

  EXPECT_EQ(writeNewFileAt(slot("inside/new"), "again", 0600), EEXIST);
  EXPECT_EQ(entryTextOf(mac.at("inside/new")), "new");
  // The link's target exists, so following it would overwrite the outside text; the link itself
  // has to count as the taken name.
  mac.link("inside/link", outside.at("kept/file"));
  EXPECT_EQ(writeNewFileAt(slot("inside/link"), "through", 0600), EEXIST);
  EXPECT_EQ(entryTextOf(outside.at("kept/file")), "outside");
}

TEST_F(EntryWritesTest, AnAtomicWriteTakesTheModeItIsGiven) {
  // The entry is new here, so its mode can come only from the argument, not from an earlier file.
  EXPECT_EQ(writeAtomicallyAt(slot("inside/entry"), "x", 0640), 0);
  struct stat status {};
  ASSERT_EQ(::stat(mac.at("inside/entry").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
}

TEST_F(EntryWritesTest, RemovingATreeNeverFollowsALink) {
  std::filesystem::create_directories(mac.at("inside/deeper"));
  mac.file("inside/deeper/file", "x");
  // The link lies inside the tree, so the walk meets it while emptying "deeper" and must remove
  // the link, not what it leads to.
  mac.link("inside/deeper/out", outside.at("kept"));
  EXPECT_EQ(removeTreeAt(slot("inside")), 0);
  EXPECT_FALSE(std::filesystem::exists(mac.at("inside")));
  EXPECT_EQ(entryTextOf(outside.at("kept/file")), "outside");
  // The slot can still be taken because only the parent must exist; the missing entry is reported
  // by the removal itself.
  EXPECT_EQ(removeTreeAt(slot("inside")), ENOENT);
  mac.file("plain", "x");
  EXPECT_EQ(unlinkAt(slot("plain")), 0);
  EXPECT_EQ(unlinkAt(slot("plain")), ENOENT);
}

TEST_F(EntryWritesTest, FoldersOpenedWithoutLinksFollowNoneAndMakeWhatIsMissing) {
  mac.link("away", outside.path());
  // This link leads back into the same folder, so it shows that links are refused even when they
  // do not lead outside.
  mac.link("inside/back", mac.path());
  for (const char* relative : {"away", "away/kept", "inside/back", "inside/back/inside"}) {
    // Cleared so that a value left by the round before cannot pass for this one's error.
    errno = 0;
    EXPECT_FALSE(openFoldersWithoutLinks(*folder, relative, 0700).valid()) << relative;
    EXPECT_EQ(errno, ENOTDIR) << relative;
  }
  EXPECT_FALSE(std::filesystem::exists(outside.at("kept/made")));
  // Without a mode nothing is made and a missing folder is ENOENT; with 0700 below, both "a" and
  // "b" are made.
  EXPECT_FALSE(openFoldersWithoutLinks(*folder, "inside/a/b", std::nullopt).valid());
  EXPECT_EQ(errno, ENOENT);
  const UniqueFd made = openFoldersWithoutLinks(*folder, "inside/a/b", 0700);
  ASSERT_TRUE(made.valid());
  EXPECT_TRUE(std::filesystem::is_directory(mac.at("inside/a/b")));
  // The descriptor is the folder made, wherever it goes: a slot in it writes there.
  ASSERT_EQ(::rename(mac.at("inside/a").c_str(), mac.at("moved").c_str()), 0);
  // The old path now leads outside, so a write that went by path again would miss "moved/b".
  mac.link("inside/a", outside.path());
  const auto slot = slotIn(made.get(), "file");
  ASSERT_TRUE(slot.has_value());
  ASSERT_EQ(writeAtomicallyAt(*slot, "here"), 0);
  EXPECT_EQ(entryTextOf(mac.at("moved/b/file")), "here");
  // A slot in an open folder takes one plain component: nothing empty, no dot names and no slash.
  for (const char* name : {"", ".", "..", "a/b"}) EXPECT_FALSE(slotIn(made.get(), name)) << name;
}

TEST_F(EntryWritesTest, WriteTemporariesAreToldByTheirNames) {
  // The accepted form is a dot, a name, a dot, lowercase hexadecimal digits and ".tmp" at the very
  // end. ".record.json.c3d4.tmp" passes with four digits, ".settings.json.tmp" fails because
  // "json" is not hexadecimal, and "..0a1b2c3d.tmp" fails because the name between the dots is
  // empty.
  for (const auto& [name, temporary] :
       {std::pair{".settings.json.0a1b2c3d.tmp", true},
        std::pair{".record.json.deadbeef.tmp", true}, std::pair{".x.00000000.tmp", true},
        std::pair{"settings.json.0a1b2c3d.tmp", false},
        std::pair{".settings.json.0A1B2C3D.tmp", false}, std::pair{".settings.json.tmp", false},
        std::pair{".record.json.c3d4.tmp", true}, std::pair{"..0a1b2c3d.tmp", false},
        std::pair{".settings.json.0a1b2c3d.tmp.keep", false}}) {
    EXPECT_EQ(isWriteTemporary(name), temporary) << name;
  }
}

TEST_F(EntryWritesTest, OnlyWriteTemporariesFromBeforeGo) {
  const Timestamp before{.seconds = 1'700'000'000};
  // The times are set after the file is written, because writing would move its modification time
  // to now.
  const auto aged = [&](const std::string& relative, std::int64_t seconds) {
    mac.file(relative, "half");
    const timespec times[2] = {{.tv_sec = seconds, .tv_nsec = 0},
                               {.tv_sec = seconds, .tv_nsec = 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, mac.at(relative).c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
  };
  std::filesystem::create_directories(mac.at("Rules/deeper/deepest"));
  aged(".settings.json.0a1b2c3d.tmp", before.seconds - 10);
  aged("Rules/.manifest.json.deadbeef.tmp", before.seconds - 10);
  aged(".log.json.12345678.tmp", before.seconds + 10);  // this run's own, under way
  // This file and the next are old enough to go, so only their names keep them.
  aged("settings.json", before.seconds - 10);
  aged(".settings.json.tmp", before.seconds - 10);
  aged("Rules/deeper/deepest/.x.0a1b2c3d.tmp", before.seconds - 10);  // below the depth
  outside.file(".kept.json.0a1b2c3d.tmp", "outside");
  mac.link("linked", outside.path());
  const UniqueFd root = folder->openFolder("");
  // With a depth of 2 the file in "Rules" is reached and the one in "Rules/deeper/deepest" is not.
  // The result counts the files removed, here the two aged ones.
  EXPECT_EQ(removeWriteTemporaries(root.get(), before, 2), 2u);
  for (const char* gone : {".settings.json.0a1b2c3d.tmp", "Rules/.manifest.json.deadbeef.tmp"})
    EXPECT_FALSE(std::filesystem::exists(mac.at(gone))) << gone;
  for (const char* kept : {".log.json.12345678.tmp", "settings.json", ".settings.json.tmp",
                           "Rules/deeper/deepest/.x.0a1b2c3d.tmp"})
    EXPECT_TRUE(std::filesystem::exists(mac.at(kept))) << kept;
  EXPECT_TRUE(std::filesystem::exists(outside.at(".kept.json.0a1b2c3d.tmp")));
}

}  // namespace
}  // namespace platform
