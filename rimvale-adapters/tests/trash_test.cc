// The system Trash and the folder Trash on temporary folders of the host, with volumes of their
// own mounted where the test may mount.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/tests/temporary_folder.h"
#include "rimvale-adapters/disk/disk_file_system.h"
#include "rimvale-adapters/tests/test_volume.h"
#include "rimvale-adapters/trash/folder_trash.h"
#include "rimvale-adapters/trash/system_trash.h"

namespace rimvale {
namespace {

using platform::testing::TemporaryFolder;
namespace fs = std::filesystem;

using test_volume::Volume;

// Moves real files into a Trash and back, and checks both the answer and what is then on disk. The
// folder Trash is told its target folder, while the system Trash works it out from the home and
// the item's volume. Trashing answers with the path where the item landed or with a failure; a
// refusal must not lose the item or touch what is already there. Checks that need another device
// or a read-only mount are skipped where the test may not mount.
std::string contentsOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// lstat looks at the entry itself, so a link whose target is missing still counts as there.
bool lexists(const std::string& path) {
  struct stat found {};
  return ::lstat(path.c_str(), &found) == 0;
}

class TrashTest : public ::testing::Test {
 protected:
  ItemPath at(std::string_view relative) const { return ItemPath(folder.at(relative)); }

  TemporaryFolder folder;
  std::shared_ptr<DiskFileSystem> disk = DiskFileSystem::host();
};

TEST_F(TrashTest, FolderTrashTakesTheFirstFreeName) {
  struct Case {
    std::string item;
    std::vector<std::string> taken;
    std::string landed;
  };
  // The number goes before the extension and starts at 2. With "report.pdf" and "report 2.pdf"
  // taken, the item becomes "report 3.pdf"; "notes" has no extension, so the number ends the name.
  const Case cases[] = {
      {"report.pdf", {"report.pdf", "report 2.pdf"}, "report 3.pdf"},
      {"notes", {"notes"}, "notes 2"},
      {"fresh.txt", {}, "fresh.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    // A folder for each case keeps the names taken in one from counting in the next.
    TemporaryFolder here;
    here.file("items/" + c.item, "mine");
    here.folder("bin");
    for (const std::string& name : c.taken) here.file("bin/" + name, "taken");
    FolderTrash trash(disk, ItemPath(here.at("bin")));

    const TrashResult result = trash.trash(ItemPath(here.at("items/" + c.item)));
    // std::get throws if the result holds a failure, which also fails the test.
    ASSERT_EQ(std::get<ItemPath>(result), ItemPath(here.at("bin/" + c.landed)));
    EXPECT_EQ(contentsOf(here.at("bin/" + c.landed)), "mine");
    EXPECT_FALSE(lexists(here.at("items/" + c.item)));
    // A plain rename replaces an existing file without a word, so the content of the items already
    // there is checked too.
    for (const std::string& name : c.taken) EXPECT_EQ(contentsOf(here.at("bin/" + name)), "taken");
  }
}

TEST_F(TrashTest, FolderTrashCountsADanglingLinkAsTaken) {
  folder.file("items/a.txt", "mine");
  folder.folder("bin");
  // A check that follows links would find nothing here and call the name free, and the move would
  // then replace the link.
  folder.link("bin/a.txt", "nowhere");
  FolderTrash trash(disk, at("bin"));

  EXPECT_EQ(std::get<ItemPath>(trash.trash(at("items/a.txt"))), at("bin/a 2.txt"));
  EXPECT_EQ(fs::read_symlink(folder.at("bin/a.txt")), "nowhere");
}

TEST_F(TrashTest, FolderTrashRefusesWhatItCannotRename) {
  folder.file("items/a.txt", "mine");
  folder.folder("bin");
  FolderTrash trash(disk, at("bin"));
  FolderTrash noFolder(disk, at("missing"));

  // There is no Trash for an item that does not exist, nor, in the next check, one in a folder
  // that does not exist.
  EXPECT_FALSE(trash.hasTrash(at("items/none")));
  EXPECT_FALSE(noFolder.hasTrash(at("items/a.txt")));
  // The read-only code does not mean that the disk is read-only: it also answers for a missing
  // Trash folder, an item on another device and, in trashAll, a missing item.
  EXPECT_EQ(std::get<FileFailure>(noFolder.trash(at("items/a.txt"))).code,
            FileError::fileWriteVolumeReadOnly);
  EXPECT_TRUE(trash.hasTrash(at("items/a.txt")));

  // A tmpfs is a device of its own, and a rename cannot cross devices. Being a local, it is
  // unmounted before the fixture's folder goes away.
  const Volume other(folder.at("other"));
  if (!other.mounted()) GTEST_SKIP() << "no mount here";
  // Written after the mount, which would hide a file put there earlier.
  folder.file("other/b.txt", "there");
  EXPECT_FALSE(trash.hasTrash(at("other/b.txt")));
  const TrashResult result = trash.trash(at("other/b.txt"));
  EXPECT_EQ(std::get<FileFailure>(result), FileFailure::of(FileError::fileWriteVolumeReadOnly));
  EXPECT_EQ(contentsOf(folder.at("other/b.txt")), "there");
  // An empty bin shows that the item was not copied in place of the rename.
  EXPECT_TRUE(fs::is_empty(folder.at("bin")));
}

TEST_F(TrashTest, TrashAllGoesOnPastAFailure) {
  folder.file("items/one", "1");
  folder.file("items/three", "3");
  folder.folder("bin");
  FolderTrash trash(disk, at("bin"));

  // "two" was never made, so the failure falls in the middle. The results keep the order of the
  // items, one for each.
  const auto results = trash.trashAll({at("items/one"), at("items/two"), at("items/three")});
  ASSERT_EQ(results.size(), 3u);
  EXPECT_EQ(std::get<ItemPath>(results[0]), at("bin/one"));
  EXPECT_EQ(std::get<FileFailure>(results[1]).code, FileError::fileWriteVolumeReadOnly);
  EXPECT_EQ(std::get<ItemPath>(results[2]), at("bin/three"));
  EXPECT_EQ(contentsOf(folder.at("bin/three")), "3");
}

TEST_F(TrashTest, PutBackMakesTheMissingFolders) {
  folder.file("items/report.pdf", "mine");
  folder.folder("bin");
  FolderTrash trash(disk, at("bin"));
  const ItemPath trashed = std::get<ItemPath>(trash.trash(at("items/report.pdf")));
  // With the old folder gone, putting back has to make both "items" and "deeper".
  fs::remove_all(folder.at("items"));

  // For a restore, no value means success; a value is the failure.
  EXPECT_EQ(trash.restore(trashed, at("items/deeper/report.pdf")), std::nullopt);
  EXPECT_EQ(contentsOf(folder.at("items/deeper/report.pdf")), "mine");
  EXPECT_FALSE(lexists(trashed.string()));
}

TEST_F(TrashTest, PutBackRefusesAnOccupiedPlaceEvenByADanglingLink) {
  folder.file("bin/report.pdf", "mine");
  folder.link("items/report.pdf", "nowhere");
  FolderTrash trash(disk, at("bin"));

  const RestoreResult result = trash.restore(at("bin/report.pdf"), at("items/report.pdf"));
  // The dangling link counts as an occupant, so the trashed file stays in the bin and the link is
  // left as it was.
  EXPECT_EQ(result, FileFailure::of(FileError::fileWriteFileExists));
  EXPECT_EQ(contentsOf(folder.at("bin/report.pdf")), "mine");
  EXPECT_EQ(fs::read_symlink(folder.at("items/report.pdf")), "nowhere");
}

TEST_F(TrashTest, SystemTrashUsesTheHomesTrashAndAnswersThePathItGot) {
  folder.folder("home");
  folder.file("home/Documents/a.txt", "first");
  folder.file("elsewhere/a.txt", "second");
  SystemTrash trash(disk, at("home"));

  EXPECT_TRUE(trash.hasTrash(at("home/Documents/a.txt")));
  // The test never made this folder: asking hasTrash was enough to create it, with access for its
  // owner alone.
  EXPECT_EQ(fs::status(folder.at("home/.Trash")).permissions(), fs::perms::owner_all);
  EXPECT_EQ(std::get<ItemPath>(trash.trash(at("home/Documents/a.txt"))), at("home/.Trash/a.txt"));
  // Another folder of the home's device shares the home's Trash, so the name changes.
  EXPECT_EQ(std::get<ItemPath>(trash.trash(at("elsewhere/a.txt"))), at("home/.Trash/a 2.txt"));
  EXPECT_EQ(contentsOf(folder.at("home/.Trash/a 2.txt")), "second");

  // Moving the item out left its old place free, so this restore meets no occupant.
  EXPECT_EQ(trash.restore(at("home/.Trash/a.txt"), at("home/Documents/a.txt")), std::nullopt);
  EXPECT_EQ(contentsOf(folder.at("home/Documents/a.txt")), "first");
}

TEST_F(TrashTest, SystemTrashRefusesAHomeTrashThatIsALink) {
  folder.folder("home");
  folder.folder("decoy");
  // The target is a real folder, so the refusal comes from .Trash being a link and not from a
  // missing target.
  folder.link("home/.Trash", folder.at("decoy"));
  folder.file("home/a.txt", "mine");
  SystemTrash trash(disk, at("home"));

  EXPECT_FALSE(trash.hasTrash(at("home/a.txt")));
  EXPECT_EQ(std::get<FileFailure>(trash.trash(at("home/a.txt"))).code,
            FileError::fileWriteVolumeReadOnly);
  EXPECT_TRUE(fs::is_empty(folder.at("decoy")));
}

TEST_F(TrashTest, SystemTrashRefusesAReadOnlyVolumeBeforeTouchingAnything) {
  folder.folder("home");
  folder.file("home/a.txt", "mine");
  // The third argument answers whether the item's volume is read-only. One Trash hears yes and the
  // other hears that it is unknown; both must refuse.
  SystemTrash readOnly(disk, at("home"), [](const ItemPath&) { return std::optional(true); });
  SystemTrash unknown(disk, at("home"), [](const ItemPath&) { return std::optional<bool>(); });

  for (SystemTrash* trash : {&readOnly, &unknown}) {
    EXPECT_FALSE(trash->hasTrash(at("home/a.txt")));
    EXPECT_EQ(std::get<FileFailure>(trash->trash(at("home/a.txt"))),
              FileFailure::of(FileError::fileWriteVolumeReadOnly));
  }
  // On a writable home hasTrash would have made this folder, so its absence shows that the volume
  // is checked first.
  EXPECT_FALSE(lexists(folder.at("home/.Trash")));

  // The same home is mounted a second time as read-only, so the Trash's own check meets a real
  // volume, with no answer handed to it.
  const Volume view(folder.at("home"), folder.at("view"));
  if (!view.mounted()) GTEST_SKIP() << "no mount here";
  SystemTrash live(disk, at("view"));
  EXPECT_EQ(std::get<FileFailure>(live.trash(at("view/a.txt"))).code,
            FileError::fileWriteVolumeReadOnly);
  // Read through the writable path, which shows the same file as the view.
  EXPECT_EQ(contentsOf(folder.at("home/a.txt")), "mine");
}

TEST_F(TrashTest, SystemTrashUsesTheVolumesTrashesFolder) {
  folder.folder("home");
  const Volume volume(folder.at("volume"));
  if (!volume.mounted()) GTEST_SKIP() << "no mount here";
  folder.file("volume/deep/x.txt", "mine");
  SystemTrash trash(disk, at("home"));
  const std::string uid = std::to_string(::getuid());

  // Without ".Trashes" the volume has no Trash for anyone.
  EXPECT_FALSE(trash.hasTrash(at("volume/deep/x.txt")));
  // A ".Trashes" that is a link is no Trash either.
  folder.folder("decoy");
  fs::create_symlink(folder.at("decoy"), folder.at("volume/.Trashes"));
  EXPECT_FALSE(trash.hasTrash(at("volume/deep/x.txt")));
  EXPECT_TRUE(fs::is_empty(folder.at("decoy")));
  // This removes the link itself and leaves the decoy, making room for a real folder of that name.
  fs::remove(folder.at("volume/.Trashes"));

  // Only .Trashes has to be there beforehand; the folder inside it, named after the user's uid, is
  // made when an item is trashed, with access for its owner alone.
  fs::create_directory(folder.at("volume/.Trashes"));
  EXPECT_EQ(std::get<ItemPath>(trash.trash(at("volume/deep/x.txt"))),
            at("volume/.Trashes/" + uid + "/x.txt"));
  EXPECT_EQ(fs::status(folder.at("volume/.Trashes/" + uid)).permissions(), fs::perms::owner_all);
  EXPECT_EQ(contentsOf(folder.at("volume/.Trashes/" + uid + "/x.txt")), "mine");
  // An item on another volume stays on it, so the home's Trash is not even created.
  EXPECT_FALSE(lexists(folder.at("home/.Trash")));
}

}  // namespace
}  // namespace rimvale
