// File reading answered from a file system: heads and tails, stamps, volumes and real paths.

#include "TarvikCore/testing/file_system_reader.h"

#include <gtest/gtest.h>

#include "RimvaleCore/files/memory_file_system.h"

namespace tarvik {
namespace {

using rimvale::ItemPath;

// A small tree on two devices, shared by the tests. Each test makes its readers through reader(),
// with or without volume names, and can still change the tree itself.
class FileSystemReaderTest : public ::testing::Test {
 protected:
  FileSystemReaderTest() {
    tree->file("/v/a/b", "abcdef");
    tree->file("/v/four", "1234");
    tree->file("/v/empty", "");
    tree->link("/v/link", "four");
    tree->file("/w/x", "x");
    // A device number chosen here lets a test expect the text "77" as the volume of /w/x.
    tree->mountVolume(ItemPath("/w"), 77);
  }

  FileSystemReader reader(std::map<ItemPath, std::string> volumes = {}) const {
    return FileSystemReader(tree, std::move(volumes));
  }

  // The date is the modification time of files added without one of their own, which the stamp
  // test relies on.
  std::shared_ptr<rimvale::MemoryFileSystem> tree =
      std::make_shared<rimvale::MemoryFileSystem>(base::Date(800'000'000));
};

TEST_F(FileSystemReaderTest, HeadsAndTailsOfContents) {
  const FileSystemReader files = reader();
  const ItemPath six("/v/a/b");
  EXPECT_EQ(files.head(six, 3), base::bytesOf("abc"));
  EXPECT_EQ(files.tail(six, 3), base::bytesOf("def"));
  // Asking for more than the file holds gives all of it: 10 of 4 bytes is "1234".
  EXPECT_EQ(files.tail(ItemPath("/v/four"), 10), base::bytesOf("1234"));
  EXPECT_EQ(files.head(six, 100), base::bytesOf("abcdef"));
  EXPECT_EQ(files.tail(six, 0), base::Bytes());
  // A negative count acts like zero and gives empty bytes, not a missing value.
  EXPECT_EQ(files.head(six, -1), base::Bytes());
  EXPECT_EQ(files.tail(six, -1), base::Bytes());
  EXPECT_EQ(files.head(ItemPath("/v/empty"), 10), base::Bytes());
  // A folder, a link and a missing path give no value, which keeps them apart from an empty file,
  // whose head is empty bytes.
  for (const std::string_view absent : {"/v", "/v/link", "/v/missing"}) {
    SCOPED_TRACE(absent);
    EXPECT_EQ(files.head(ItemPath(absent), 10), std::nullopt);
    EXPECT_EQ(files.tail(ItemPath(absent), 10), std::nullopt);
  }
}

TEST_F(FileSystemReaderTest, TheStampIsTheModificationTimeSince1970) {
  tree->file("/v/old", "x", 2.0);
  const FileSystemReader files = reader();
  EXPECT_EQ(files.stamp(ItemPath("/v/old")),
            tree->node(ItemPath("/v/old"))->modified.unixSeconds());
  EXPECT_EQ(files.stamp(ItemPath("/v/a/b")), base::Date(800'000'000).unixSeconds());
  EXPECT_EQ(files.stamp(ItemPath("/v/missing")), std::nullopt);
  EXPECT_FALSE(files.inCloud(ItemPath("/v/a/b")));
}

TEST_F(FileSystemReaderTest, VolumesComeFromTheNearestNamedFolderElseTheDevice) {
  const FileSystemReader named = reader({{ItemPath("/v"), "V"}, {ItemPath("/"), "Root"}});
  // Both /v and / lie above this path, and the nearer one wins.
  EXPECT_EQ(named.volume(ItemPath("/v/a/b")), "V");
  EXPECT_EQ(named.volume(ItemPath("/v")), "V");
  // A name goes before the device: /w is mounted as 77, yet the name of / applies.
  EXPECT_EQ(named.volume(ItemPath("/w/x")), "Root");
  EXPECT_EQ(named.volume(ItemPath("/v/missing")), "V");  // a name needs no node

  const FileSystemReader unnamed = reader();
  EXPECT_EQ(unnamed.volume(ItemPath("/w/x")), "77");
  EXPECT_EQ(unnamed.volume(ItemPath("/v/a/b")),
            std::to_string(tree->node(ItemPath("/v/a/b"))->device));
  // Without names the device has to come from a node, and there is none here.
  EXPECT_EQ(unnamed.volume(ItemPath("/v/missing")), std::nullopt);
}

TEST_F(FileSystemReaderTest, RealIsThePathItselfWhereSomethingIsThere) {
  const FileSystemReader files = reader();
  EXPECT_EQ(files.real(ItemPath("/v/a/b")), ItemPath("/v/a/b"));
  EXPECT_EQ(files.real(ItemPath("/v/link")), ItemPath("/v/link"));  // links are not resolved
  EXPECT_EQ(files.real(ItemPath("/v/missing")), std::nullopt);
}

}  // namespace
}  // namespace tarvik
