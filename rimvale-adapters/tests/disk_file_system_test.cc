// The live disk on a temporary folder of the host.

#include "rimvale-adapters/disk/disk_file_system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <thread>

#include "platform/tests/temporary_folder.h"

namespace rimvale {
namespace {

using platform::testing::TemporaryFolder;

// Runs the disk file system on entries made in a temporary folder and compares its answers with
// lstat, with a separate walk of the tree or with its own other methods. Many tests change an
// entry between two requests, to pin down what a node seen earlier is still good for. They also
// set the plain disk beside a picture, the form that holds on to folders it has opened: the two
// must agree while nothing changes, and differ once a folder is replaced. Nodes and stamps come
// from the entry itself, so the helper here does not follow links either.
struct stat lstatOf(const std::string& path) {
  struct stat found {};
  EXPECT_EQ(::lstat(path.c_str(), &found), 0) << path;
  return found;
}

// The allocated bytes of every entry below `folder` that is not a folder, by the test's own walk.
std::int64_t allocatedBelow(const std::string& folder) {
  std::int64_t total = 0;
  // The iterator does not descend into linked folders by default. The link test has to come first,
  // because `is_directory` looks at the target and would leave out a link to a folder. `st_blocks`
  // counts units of 512 bytes.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    if (entry.is_symlink() || !entry.is_directory())
      total += lstatOf(entry.path().string()).st_blocks * 512;
  return total;
}

// Each test has its own folder, and the disk is the host's own, so paths are made absolute through
// `at`.
class DiskFileSystemTest : public ::testing::Test {
 protected:
  ItemPath at(std::string_view relative) const { return ItemPath(folder.at(relative)); }

  TemporaryFolder folder;
  std::shared_ptr<DiskFileSystem> disk = DiskFileSystem::host();
};

TEST_F(DiskFileSystemTest, LinksAreNeverFollowed) {
  folder.file("dir/f", "hello");
  folder.link("to-dir", "dir");
  folder.link("to-file", "dir/f");

  const auto link = disk->node(at("to-dir"));
  ASSERT_TRUE(link.has_value());
  EXPECT_EQ(link->kind, Node::Kind::link);
  // The size of a link is the length of its target text, here the three letters of "dir".
  EXPECT_EQ(link->bytes, 3);
  EXPECT_EQ(link->path, at("to-dir"));
  EXPECT_TRUE(disk->children(at("to-dir")).empty());
  EXPECT_FALSE(disk->canList(at("to-dir")));
  EXPECT_EQ(disk->contents(at("to-file"), 100), std::nullopt);
  // A link counts with its own allocation, not with that of the file it points to.
  EXPECT_EQ(disk->size(at("to-file")), lstatOf(folder.at("to-file")).st_blocks * 512);

  EXPECT_TRUE(disk->canList(at("dir")));
  EXPECT_FALSE(disk->canList(at("dir/f")));
  EXPECT_EQ(disk->contents(at("dir/f"), 100), base::bytesOf("hello"));
}

TEST_F(DiskFileSystemTest, NodesKeepSetIDBitsAndNeverTakeTheChangeTime) {
  folder.file("tool", "#!");
  const std::string tool = folder.at("tool");
  // The first entry is the access time and the second the modification time, half a second apart,
  // so taking the wrong one would show.
  const struct timespec old[2] = {{.tv_sec = 1'000'000'000, .tv_nsec = 0},
                                  {.tv_sec = 1'000'000'000, .tv_nsec = 500'000'000}};
  ASSERT_EQ(::utimensat(AT_FDCWD, tool.c_str(), old, 0), 0);
  // The pause followed by chmod moves the change time at least 20 ms past the creation of the
  // file, while the modification time stays in the past.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_EQ(::chmod(tool.c_str(), 04755), 0);

  const auto node = disk->node(at("tool"));
  ASSERT_TRUE(node.has_value());
  const struct stat found = lstatOf(tool);
  EXPECT_EQ(node->kind, Node::Kind::file);
  // The leading 4 is the set-user-ID bit, which must survive beside the usual permissions.
  EXPECT_EQ(node->mode, 04755);
  EXPECT_EQ(node->bytes, 2);
  EXPECT_EQ(node->fileID, found.st_ino);
  EXPECT_EQ(node->owner, found.st_uid);
  // The device number is packed with the major number from bit 20 upward and the minor number
  // below it: major 8 and minor 1 give 8,388,608 + 1 = 8,388,609.
  EXPECT_EQ(node->device,
            static_cast<std::int32_t>((major(found.st_dev) << 20) | minor(found.st_dev)));
  EXPECT_EQ(node->modified, base::Date::fromUnix(1'000'000'000.5));
  const double changed = static_cast<double>(found.st_ctim.tv_sec) + found.st_ctim.tv_nsec / 1e9;
  // The margin of 10 ms is half the pause, so a creation time filled from the change time fails
  // here.
  EXPECT_LT(node->created.unixSeconds(), changed - 0.01);

  const auto dir = disk->node(ItemPath(folder.path()));
  ASSERT_TRUE(dir.has_value());
  EXPECT_EQ(dir->kind, Node::Kind::folder);
  // A folder's node reports no bytes of its own, whatever lstat gives as its size.
  EXPECT_EQ(dir->bytes, 0);
  EXPECT_EQ(disk->node(at("missing")), std::nullopt);
}

TEST_F(DiskFileSystemTest, ListingsAreSortedByPathWithoutDotEntries) {
  for (const std::string_view name : {"b", "a", "C", "\xC3\xA9", "a b", ".hidden"})
    folder.file("list/" + std::string(name));
  folder.folder("list/sub");
  folder.folder("empty");
  // A name that is not UTF-8 is left out, even beside a sibling that bears its repaired form,
  // which is listed once.
  folder.file("list/bad\xFFname");
  folder.file("list/bad\xEF\xBF\xBDname");

  std::vector<ItemPath> listed;
  for (const Node& node : disk->children(at("list"))) listed.push_back(node.path);
  std::vector<ItemPath> expected;
  // The order is by bytes and not by the rules of a language: "." comes before "C", capitals
  // before small letters, "b" before "bad", and the non-ASCII name last.
  for (const std::string_view name :
       {".hidden", "C", "a", "a b", "b", "bad\xEF\xBF\xBDname", "sub", "\xC3\xA9"})
    expected.push_back(at("list").appending(name));
  EXPECT_EQ(listed, expected);
  EXPECT_TRUE(disk->children(at("empty")).empty());
  EXPECT_TRUE(disk->children(at("missing")).empty());
  // Listing a missing path or a file gives an empty list, the same as an empty folder, so the list
  // alone cannot tell them apart.
  EXPECT_TRUE(disk->children(at("list/a")).empty());
}

TEST_F(DiskFileSystemTest, ContentsReadRegularFilesUpToTheLimit) {
  folder.file("empty");
  const std::string large(100'000, 'x');
  // The file has 100,001 bytes, and the single "y" at offset 100,000 shows whether a read reached
  // the very end.
  folder.file("large", large + "y");
  folder.fifo("pipe");

  // An empty file gives empty bytes, while something that cannot be read gives no value; callers
  // have to keep the two apart.
  EXPECT_EQ(disk->contents(at("empty"), 10), base::Bytes());
  EXPECT_EQ(disk->contents(at("large"), 70'000), base::Bytes(70'000, 'x'));
  EXPECT_EQ(disk->contents(at("large"), 0), base::Bytes());
  EXPECT_EQ(disk->contents(at("large"), 1 << 20)->size(), large.size() + 1);
  EXPECT_EQ(disk->contents(at("."), 10), std::nullopt);
  EXPECT_EQ(disk->contents(at("missing"), 10), std::nullopt);
  // A pipe without a writer would block a plain read forever.
  EXPECT_EQ(disk->contents(at("pipe"), 10), std::nullopt);
  // The kind of a pipe is `file`, so the kind alone does not say that an entry can be read.
  EXPECT_EQ(disk->node(at("pipe"))->kind, Node::Kind::file);

  // Ranges are read from their offset alone.
  EXPECT_EQ(disk->readRange(at("large"), 99'990, 100), base::bytesOf(std::string(10, 'x') + "y"));
  EXPECT_EQ(disk->readRange(at("large"), 10, 9'000), base::Bytes(9'000, 'x'));
  // The offset equals the length of the file, the first position with nothing behind it.
  EXPECT_EQ(disk->readRange(at("large"), 100'001, 10), base::Bytes());
  EXPECT_EQ(disk->readRange(at("large"), UINT64_MAX, 10), base::Bytes());
  // Offsets so far on that the range would pass the largest offset are past the end too.
  constexpr auto kLast = static_cast<std::uint64_t>(std::numeric_limits<off_t>::max());
  // With the offset five below the largest, a range of 10 would end five past it. Adding the two
  // without a check would overflow a signed offset.
  for (const std::uint64_t offset : {kLast, kLast - 5})
    EXPECT_EQ(disk->readRange(at("large"), offset, 10), base::Bytes()) << offset;
  EXPECT_EQ(disk->readRange(at("pipe"), 0, 10), std::nullopt);
  EXPECT_EQ(disk->readRange(at("."), 0, 10), std::nullopt);
}

TEST_F(DiskFileSystemTest, FolderTotalsAreTheAllocationBelow) {
  folder.file("tree/a", std::string(5000, 'a'));
  folder.file("tree/sub/b", std::string(70'000, 'b'));
  folder.file("tree/sub/deeper/c", "c");
  folder.file("tree/sub/empty-file");
  folder.folder("tree/empty-folder");
  // This link leads back up to the tree, so a walk that followed it would go round in circles.
  folder.link("tree/sub/back", "..");
  // This one leads to the folder that also holds the 90,000 bytes of "elsewhere", which would
  // enter the total if it were followed.
  folder.link("tree/outside", folder.path());
  folder.file("elsewhere", std::string(90'000, 'e'));
  // A file linked twice inside the tree counts once for each link.
  std::filesystem::create_hard_link(folder.at("tree/sub/b"), folder.at("tree/b-again"));

  const std::int64_t total = disk->size(at("tree"));
  // The two names of the hard-linked file bring 70,000 bytes each, so a total that counted the
  // inode once would fall short of 140,000.
  EXPECT_GT(total, 2 * 70'000);
  EXPECT_EQ(total, allocatedBelow(folder.at("tree")));
  // The blocks of the folders themselves are left out, so an empty folder comes to zero.
  EXPECT_EQ(disk->size(at("tree/empty-folder")), 0);
  EXPECT_EQ(disk->size(at("tree/a")), lstatOf(folder.at("tree/a")).st_blocks * 512);
  EXPECT_EQ(disk->size(at("missing")), 0);
}

TEST_F(DiskFileSystemTest, LinkTargetsJoinTheLinksParent) {
  folder.link("a/b/l", "x/y");
  folder.link("a/b/up", "../z");
  folder.link("a/b/abs", "/usr//bin/");
  folder.file("a/plain");
  // The target "x/y" is joined to a/b, the folder that holds the link, and need not exist.
  EXPECT_EQ(disk->linkTarget(at("a/b/l")), at("a/b/x/y"));
  // The ".." is kept in the path and not worked out. Dropping it together with the component
  // before it would give another place if that component were a link.
  EXPECT_EQ(disk->linkTarget(at("a/b/up")), at("a/b/../z"));
  // An absolute target replaces the parent, and its doubled and trailing slashes are gone from the
  // result.
  EXPECT_EQ(disk->linkTarget(at("a/b/abs")), ItemPath("/usr/bin"));
  EXPECT_EQ(disk->linkTarget(at("a/plain")), std::nullopt);
  EXPECT_EQ(disk->linkTarget(at("missing")), std::nullopt);
}

TEST_F(DiskFileSystemTest, ASeenFileIsReadAsContentsReadsIt) {
  const std::string large(100'000, 'z');
  folder.file("small", "seven b");
  folder.file("large", large);
  folder.fifo("pipe");
  folder.folder("sub");
  folder.link("link", "small");
  const std::vector<Node> listing = disk->children(ItemPath(folder.path()));
  ASSERT_EQ(listing.size(), 5u);
  // The listing holds two files, a pipe, a folder and a link, so the comparison covers refusals as
  // well as contents.
  for (const Node& seen : listing)
    EXPECT_EQ(disk->contentsOfSeen(seen, 1 << 20), disk->contents(seen.path, 1 << 20)) << seen.path;
  // Devices, pipes and sockets are marked, and nothing of theirs is read.
  EXPECT_TRUE(disk->node(at("pipe"))->special);
  EXPECT_FALSE(disk->node(at("small"))->special);
  EXPECT_EQ(disk->contentsOfSeen(*disk->node(at("large")), 10), base::Bytes(10, 'z'));
}

TEST_F(DiskFileSystemTest, AFileChangedSinceItWasSeenIsReadAsItIsNow) {
  folder.file("plist", "old");
  // The node is taken before the changes and used after each of them, so its size and file number
  // are out of date from then on.
  const Node seen = *disk->node(at("plist"));
  // Replaced by another file: the new one is read, as `contents` reads it.
  folder.file("other", "new contents");
  // Renaming puts a file with another inode under the old name at one stroke.
  ASSERT_EQ(::rename(folder.at("other").c_str(), folder.at("plist").c_str()), 0);
  EXPECT_EQ(disk->contentsOfSeen(seen, 100), base::bytesOf("new contents"));
  // Grown or cut in place: the whole file as it is.
  folder.file("grows", "12345");
  const Node small = *disk->node(at("grows"));
  folder.file("grows", "1234567890");
  // The node says five bytes and the file now has ten. Trusting the old size would have cut the
  // result to "12345".
  EXPECT_EQ(disk->contentsOfSeen(small, 100), base::bytesOf("1234567890"));
  folder.file("grows", "12");
  // The other way round, only two of the five expected bytes are there, and the short read is the
  // right answer.
  EXPECT_EQ(disk->contentsOfSeen(small, 100), base::bytesOf("12"));
  // Replaced by a pipe, or gone: nothing.
  ASSERT_EQ(::unlink(folder.at("plist").c_str()), 0);
  folder.fifo("plist");
  EXPECT_EQ(disk->contentsOfSeen(seen, 100), std::nullopt);
  ASSERT_EQ(::unlink(folder.at("plist").c_str()), 0);
  EXPECT_EQ(disk->contentsOfSeen(seen, 100), std::nullopt);
}

TEST_F(DiskFileSystemTest, APictureKeepsItsFoldersAndFollowsNoLinkPutInTheirPlace) {
  folder.file("d/f", "old");
  folder.file("d/sub/g", "deep");
  folder.file("e/f", "new");
  const auto picture = disk->forOnePicture();
  ASSERT_NE(picture, nullptr);
  // Kept for later: its first entry is d/f, which is read again after the folder has been
  // replaced.
  const std::vector<Node> listing = picture->children(at("d"));
  EXPECT_EQ(listing, disk->children(at("d")));
  // These requests also make the picture open the folders it is to hold on to, which has to happen
  // before they are replaced.
  for (const char* path : {"d", "d/f", "d/sub", "d/sub/g", "d/missing", "e/f"})
    EXPECT_EQ(picture->node(at(path)), disk->node(at(path))) << path;
  EXPECT_EQ(picture->contents(at("d/f"), 10), base::bytesOf("old"));
  EXPECT_EQ(picture->stamp(at("d/f")), disk->stamp(at("d/f")));

  // Replaced by a link to another folder between two requests: the disk follows the link,
  // the picture keeps to the folder it saw, which is gone.
  std::filesystem::remove_all(folder.at("d"));
  folder.link("d", "e");
  // The disk refuses a link only at the end of a path; here the link is on the way, so d/f leads
  // to e/f.
  EXPECT_EQ(disk->contents(at("d/f"), 10), base::bytesOf("new"));
  EXPECT_EQ(picture->contents(at("d/f"), 10), std::nullopt);
  EXPECT_EQ(picture->contentsOfSeen(listing[0], 10), std::nullopt);
  // e/f does exist behind the link, so a node here would mean that the picture had looked up the
  // name "d" afresh.
  EXPECT_EQ(picture->node(at("d/f")), std::nullopt);
  EXPECT_EQ(picture->stamp(at("d/f")), std::nullopt);
  EXPECT_EQ(picture->node(at("d/sub/g")), std::nullopt);
  // A new picture sees the disk as it is now.
  EXPECT_EQ(disk->forOnePicture()->contents(at("d/f"), 10), base::bytesOf("new"));
}

// Two questions are kept apart here. `openedWithoutLinks` tells what a picture already knows from
// folders it opened, so false may just mean that it does not know. `reachedWithoutLinks` gives the
// answer on the disk as well.
TEST_F(DiskFileSystemTest, APictureTellsAWayHeldNoLinkOnlyForFoldersItOpenedAsNames) {
  folder.file("A.app/Contents/MacOS/a");
  folder.file("Other/MacOS/b");
  folder.link("A.app/Linked", "../Other");
  const ItemPath app = at("A.app");
  const std::vector<std::string> macOS{"Contents", "MacOS"};
  const std::vector<std::string> linked{"Linked", "MacOS"};
  const auto picture = disk->forOnePicture();
  // Nothing is known of a way before a listing opened it, nor by the disk itself.
  EXPECT_FALSE(picture->openedWithoutLinks(app, macOS));
  // The listing is what opens Contents and MacOS one after the other; the answers below rest on
  // it.
  ASSERT_FALSE(picture->children(app.appending(macOS)).empty());
  ASSERT_FALSE(picture->children(app.appending(linked)).empty());
  EXPECT_TRUE(picture->openedWithoutLinks(app, macOS));
  EXPECT_FALSE(disk->openedWithoutLinks(app, macOS));
  EXPECT_FALSE(picture->openedWithoutLinks(app, linked));
  // The link is now the starting point and no longer a step of the way. Only the names below the
  // start are judged, and MacOS is a real folder.
  EXPECT_TRUE(picture->openedWithoutLinks(app.appending("Linked"), {"MacOS"}));
  for (const FileSystem* form : {static_cast<const FileSystem*>(disk.get()), picture.get()}) {
    EXPECT_TRUE(form->reachedWithoutLinks(app, macOS));
    EXPECT_FALSE(form->reachedWithoutLinks(app, linked));
  }

  // A link swapped in for a folder on the way is refused by a picture that lists through it.
  std::filesystem::rename(folder.at("A.app/Contents"), folder.at("A.app/Old"));
  folder.link("A.app/Contents", "Old");
  // A new picture is needed, since the earlier one holds the folder it opened before the swap.
  const auto fresh = disk->forOnePicture();
  ASSERT_FALSE(fresh->children(app.appending(macOS)).empty());
  EXPECT_FALSE(fresh->openedWithoutLinks(app, macOS));
  EXPECT_FALSE(fresh->reachedWithoutLinks(app, macOS));
}

TEST_F(DiskFileSystemTest, StampedNodesAreTheNodesWithTheirStamps) {
  folder.file("d/f", "file");
  folder.folder("d/sub");
  folder.link("d/link", "f");
  const auto picture = disk->forOnePicture();
  // The cast gives both elements of the braced list the same type, which the loop needs. The same
  // checks then run on the plain disk and on the picture.
  for (const FileSystem* form : {static_cast<const FileSystem*>(disk.get()), picture.get()}) {
    const std::vector<StampedNode> listed = form->stampedChildren(at("d"));
    const std::vector<Node> children = form->children(at("d"));
    // The loop indexes both lists in step, so their lengths have to match first.
    ASSERT_EQ(listed.size(), children.size());
    for (std::size_t index = 0; index < listed.size(); ++index) {
      const ItemPath& path = children[index].path;
      EXPECT_EQ(listed[index].node, children[index]) << path;
      EXPECT_EQ(listed[index].stamp, form->stamp(path)) << path;
      const auto one = form->stampedNode(path);
      ASSERT_TRUE(one) << path;
      EXPECT_EQ(one->node, form->node(path)) << path;
      EXPECT_EQ(one->stamp, form->stamp(path)) << path;
    }
    EXPECT_FALSE(form->stampedNode(at("d/missing")));
    EXPECT_TRUE(form->stampedChildren(at("d/f")).empty());
  }
}

// The stamp joins the size, the inode and the seconds and nanoseconds of the change time with "|".
// A file of 100,000 bytes with inode 42, changed at second 1000 and nanosecond 5, has the stamp
// "100000|42|1000|5". A write in place or a replacement under the same name therefore shows,
// within the resolution of the clock.
TEST_F(DiskFileSystemTest, AStampIsTheSizeInodeAndChangeTimeOfTheEntry) {
  folder.file("empty", "");
  folder.file("some", std::string(100000, 'x'));
  folder.folder("d");
  for (const char* name : {"empty", "some", "d"}) {
    const struct stat status = lstatOf(folder.at(name));
    const std::string expected =
        std::to_string(status.st_size) + "|" + std::to_string(status.st_ino) + "|" +
        std::to_string(status.st_ctim.tv_sec) + "|" + std::to_string(status.st_ctim.tv_nsec);
    EXPECT_EQ(disk->stamp(at(name)), expected) << name;
  }
}

TEST_F(DiskFileSystemTest, StampedListingsGiveTheFolderTheyListedWithItsStamp) {
  folder.file("d/f", "file");
  // This name is not UTF-8, so it must turn up among the misnamed entries and not among the items.
  folder.file("d/bad\xFFname", "misnamed");
  folder.folder("empty");
  folder.link("to-d", "d");
  const auto picture = disk->forOnePicture();
  for (const FileSystem* form : {static_cast<const FileSystem*>(disk.get()), picture.get()}) {
    for (const char* listed : {"d", "empty"}) {
      const StampedListing listing = form->stampedListing(at(listed));
      // `folder` is set for the empty folder too. It is what tells a folder with nothing in it
      // from a path that was not listed.
      ASSERT_TRUE(listing.folder) << listed;
      EXPECT_EQ(listing.folder->node, form->node(at(listed))) << listed;
      EXPECT_EQ(listing.folder->stamp, form->stamp(at(listed))) << listed;
      const std::vector<StampedNode> items = form->stampedChildren(at(listed));
      ASSERT_EQ(listing.items.size(), items.size()) << listed;
      for (std::size_t index = 0; index < items.size(); ++index)
        EXPECT_EQ(listing.items[index].node, items[index].node) << listed;
      const StampedKinds kinds = form->stampedKinds(at(listed));
      ASSERT_TRUE(kinds.folder) << listed;
      EXPECT_EQ(kinds.folder->node, listing.folder->node) << listed;
      EXPECT_EQ(kinds.folder->stamp, listing.folder->stamp) << listed;
      // The one combined request must give the same kinds and misnamed entries as the separate
      // requests for them.
      EXPECT_EQ(kinds.items, form->listing(at(listed))) << listed;
      EXPECT_EQ(kinds.misnamed, form->misnamed(at(listed))) << listed;
    }
    EXPECT_EQ(form->misnamed(at("d")).size(), 1u);
    // A link is not listed, nor its target looked at.
    for (const char* unlisted : {"to-d", "d/f", "missing"}) {
      const StampedListing listing = form->stampedListing(at(unlisted));
      EXPECT_FALSE(listing.folder) << unlisted;
      EXPECT_TRUE(listing.items.empty()) << unlisted;
      const StampedKinds kinds = form->stampedKinds(at(unlisted));
      EXPECT_FALSE(kinds.folder) << unlisted;
      EXPECT_TRUE(kinds.items.empty()) << unlisted;
    }
  }
}

TEST_F(DiskFileSystemTest, AListingOfKindsGivesTheKindsOfTheListingOfNodes) {
  folder.file("d/f", "file");
  folder.folder("d/sub");
  folder.link("d/link", "f");
  folder.link("d/dangling", "missing");
  folder.fifo("d/pipe");
  folder.file("d/bad\xFFname");
  const auto picture = disk->forOnePicture();
  for (const FileSystem* form : {static_cast<const FileSystem*>(disk.get()), picture.get()}) {
    std::vector<ListedItem> fromNodes;
    for (const Node& node : form->children(at("d")))
      fromNodes.push_back(
          ListedItem{.path = node.path, .kind = node.kind, .special = node.special});
    // The five are the file, the folder, the two links and the pipe. The dangling link is listed
    // like the other one, since its target is not looked at, and the misnamed file is left out.
    ASSERT_EQ(fromNodes.size(), 5u);
    EXPECT_EQ(form->listing(at("d")), fromNodes);
    EXPECT_TRUE(form->listing(at("d/f")).empty());
    EXPECT_TRUE(form->listing(at("d/link")).empty());
    EXPECT_TRUE(form->listing(at("missing")).empty());
  }
}

TEST_F(DiskFileSystemTest, TheKindsReadOfAKeptFolderAreThoseOfItsListing) {
  folder.file("d/f", "file");
  folder.folder("d/sub");
  folder.link("d/link", "f");
  folder.fifo("d/pipe");
  folder.file("d/bad\xFFname");
  folder.link("e", "d");
  const auto picture = disk->keepingFolders();
  // Nothing read yet, and nothing by a disk that keeps no folders.
  EXPECT_EQ(picture->kindsRead(at("d")), std::nullopt);
  // The answer is expected to be nothing; the request is made for its side effect of having the
  // picture read the names in d.
  EXPECT_EQ(picture->node(at("d/missing")), std::nullopt);
  EXPECT_EQ(disk->kindsRead(at("d")), std::nullopt);
  // The miss read the names of the folder it kept; they give its listing (without the misnamed
  // entry), as the listing of kinds gives it.
  const auto read = picture->kindsRead(at("d"));
  ASSERT_TRUE(read);
  // Of the five entries made, the misnamed one is missing.
  EXPECT_EQ(read->size(), 4u);
  EXPECT_EQ(*read, disk->listing(at("d")));
  // The names of a folder kept through a link at the end of its path are not the listing of the
  // link.
  EXPECT_EQ(picture->node(at("e/missing")), std::nullopt);
  EXPECT_EQ(picture->kindsRead(at("e")), std::nullopt);
  EXPECT_TRUE(picture->listing(at("e")).empty());
}

TEST_F(DiskFileSystemTest, AReadGivesTheNodeAndStampOfTheFileItRead) {
  folder.file("d/f", "contents");
  folder.folder("d/sub");
  folder.link("d/link", "f");
  folder.fifo("d/pipe");
  const auto picture = disk->forOnePicture();
  const std::vector<ListedItem> listed = picture->listing(at("d"));
  ASSERT_EQ(listed.size(), 4u);
  // The listing is sorted, so the file comes first and the link, the pipe and the folder follow;
  // the loop at the end relies on this.
  ASSERT_EQ(listed[0].path, at("d/f"));
  // The same file is read by path, from a listed item through the picture, and from that item
  // through the plain disk, which did not make the listing.
  for (const auto& read :
       {picture->stampedContents(at("d/f"), 100), picture->contentsOfListed(listed[0], 100),
        disk->contentsOfListed(listed[0], 100)}) {
    ASSERT_TRUE(read);
    EXPECT_EQ(read->bytes, base::bytesOf("contents"));
    EXPECT_EQ(read->node, disk->node(at("d/f")));
    EXPECT_EQ(read->stamp, disk->stamp(at("d/f")));
  }
  // A folder, a link and a pipe listed are not opened at all.
  for (const ListedItem& item : std::vector(listed.begin() + 1, listed.end())) {
    EXPECT_EQ(picture->contentsOfListed(item, 100), std::nullopt) << item.path;
    EXPECT_EQ(picture->stampedContents(item.path, 100), std::nullopt) << item.path;
  }
}

// The listed item stays the same while the entry under its name is changed four times, so the kind
// noted in the listing cannot be relied on when the file is opened.
TEST_F(DiskFileSystemTest, AFileListedIsReadOnlyWhileItIsStillARegularFile) {
  folder.file("d/f", "old");
  const auto picture = disk->forOnePicture();
  const std::vector<ListedItem> listed = picture->listing(at("d"));
  ASSERT_EQ(listed.size(), 1u);
  // Rewritten in place since: read as it is now.
  folder.file("d/f", "rewritten");
  const auto read = picture->contentsOfListed(listed[0], 100);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->bytes, base::bytesOf("rewritten"));
  // The node belongs to the file as it was read, so its size is that of the new text.
  EXPECT_EQ(read->node, disk->node(at("d/f")));
  // Replaced by a pipe: refused at once, without waiting for a writer; gone: nothing.
  ASSERT_EQ(::unlink(folder.at("d/f").c_str()), 0);
  folder.fifo("d/f");
  EXPECT_EQ(picture->contentsOfListed(listed[0], 100), std::nullopt);
  EXPECT_EQ(disk->contentsOfListed(listed[0], 100), std::nullopt);
  ASSERT_EQ(::unlink(folder.at("d/f").c_str()), 0);
  EXPECT_EQ(picture->contentsOfListed(listed[0], 100), std::nullopt);
  // Replaced by a link: not followed.
  folder.file("d/target", "target");
  folder.link("d/f", "target");
  // The target is a regular file in the same folder and could be read by its own name, so nothing
  // but the link accounts for the refusal.
  EXPECT_EQ(picture->contentsOfListed(listed[0], 100), std::nullopt);
}

TEST_F(DiskFileSystemTest, ALocalOrMissingPathIsNotOnTheNetwork) {
  EXPECT_FALSE(disk->isNetwork(ItemPath(folder.path())));
  // A path that does not exist gives false and no error.
  EXPECT_FALSE(disk->isNetwork(at("missing")));
}

}  // namespace
}  // namespace rimvale
