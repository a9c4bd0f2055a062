// The stand-ins of ditto and hdiutil, run as programs the way the update door runs them.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/process_runner.h"
#include "platform/tests/archive_maker.h"
#include "platform/tests/temporary_folder.h"

namespace platform::archive_tools {
namespace {

using platform::testing::ArchiveEntry;
using platform::testing::ArchiveFormat;
using platform::testing::TemporaryFolder;
namespace fs = std::filesystem;
using Kind = ArchiveEntry::Kind;

// Gives the exit status of a tool from TARVIK_TOOL_FOLDER, so that tests can tell success (0),
// refusal (not 0) and a wrong command line (64) apart.
int run(std::string_view tool, std::vector<std::string> arguments) {
  return base::runProcess({.executable = std::string(TARVIK_TOOL_FOLDER) + "/" + std::string(tool),
                           .arguments = std::move(arguments),
                           .limit = 60})
      .status;
}

// A file that cannot be opened gives "", so a comparison with real contents fails rather than
// throws.
std::string contentsOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Reads the mode of the entry itself, not of a link's target. The mask keeps the set-id bits
// beside the nine permission bits, so 06755 would show as such. When lstat fails the test is
// marked failed and the result is 0, since the struct starts zeroed.
mode_t modeOf(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
  return status.st_mode & 07777;
}

// Every entry below `folder`, as paths relative to it, in order.
std::vector<std::string> treeOf(const std::string& folder) {
  // The walk does not go through links to folders, so a link counts as one entry and nothing
  // behind it is listed.
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    found.push_back(entry.path().lexically_relative(folder).string());
  std::sort(found.begin(), found.end());
  return found;
}

// GoogleTest builds a new fixture for each test, so each one works with a TemporaryFolder object
// of its own.
class ArchiveToolsTest : public ::testing::Test {
 protected:
  TemporaryFolder folder;
};

TEST_F(ArchiveToolsTest, DittoUnzipsWithoutTheAppleDoubleFiles) {
  // No folder has an entry of its own here, so the tool has to make the parents of each file
  // itself.
  platform::testing::writeArchive(folder.at("x.zip"), ArchiveFormat::zip,
                                  {{"Folder/X.app/Contents/MacOS/X", Kind::file, "code", 0755},
                                   {"Folder/X.app/Contents/Info.plist", Kind::file, "plist"},
                                   {"Folder/X.app/Contents/Current", Kind::link, "MacOS"},
                                   {"__MACOSX/Folder/._X.app", Kind::file, "fork"}});
  folder.folder("dest");

  ASSERT_EQ(run("ditto", {"-x", "-k", folder.at("x.zip"), folder.at("dest")}), 0);
  // Comparing the whole tree catches leftovers as well as losses: a "__MACOSX" folder would show
  // up as an extra entry.
  EXPECT_EQ(
      treeOf(folder.at("dest")),
      (std::vector<std::string>{"Folder", "Folder/X.app", "Folder/X.app/Contents",
                                "Folder/X.app/Contents/Current", "Folder/X.app/Contents/Info.plist",
                                "Folder/X.app/Contents/MacOS", "Folder/X.app/Contents/MacOS/X"}));
  EXPECT_EQ(modeOf(folder.at("dest/Folder/X.app/Contents/MacOS/X")), 0755u);
  EXPECT_EQ(fs::read_symlink(folder.at("dest/Folder/X.app/Contents/Current")), "MacOS");
}

// Three ways out of the destination: a step up with "..", an absolute name, and a link to the
// outside followed by a file written through it.
TEST_F(ArchiveToolsTest, DittoRefusesEntriesThatLeaveTheDestination) {
  const std::string outside = folder.at("outside");
  folder.folder("outside");
  const std::vector<std::vector<ArchiveEntry>> archives{
      {{"../evil", Kind::file, "x"}},
      {{outside + "/abs-evil", Kind::file, "x"}},
      {{"lnk", Kind::link, outside}, {"lnk/through", Kind::file, "x"}},
  };
  for (std::size_t i = 0; i < archives.size(); ++i) {
    // The last entry of each list is the one that would land outside, so its name tells the cases
    // apart in a failure.
    SCOPED_TRACE(archives[i].back().name);
    const std::string archive = folder.at("bad" + std::to_string(i) + ".zip");
    // Each archive gets a destination of its own, so that what one leaves behind cannot change how
    // the next is met.
    const std::string dest = folder.at("dest" + std::to_string(i));
    platform::testing::writeArchive(archive, ArchiveFormat::zip, archives[i]);
    fs::create_directories(dest);
    EXPECT_NE(run("ditto", {"-x", "-k", archive, dest}), 0);
    // A failing status alone would not show that nothing was written first. From "dest0" the name
    // "../evil" would land at "evil" beside it, the other two in "outside".
    EXPECT_TRUE(fs::is_empty(outside));
    EXPECT_FALSE(fs::exists(folder.at("evil")));
  }
}

TEST_F(ArchiveToolsTest, DittoNeverKeepsSetIdBitsOfItsOwnUser) {
  // Owned by the user unpacking (root too), the bits would be restored as they stand.
  const int self = static_cast<int>(::geteuid());
  // 06755 is set-user-id (04000) and set-group-id (02000) on top of 0755, so only the lower 0755
  // may be left after unpacking.
  platform::testing::writeArchive(folder.at("x.zip"), ArchiveFormat::zip,
                                  {{"Zipped", Kind::file, "code", 06755, self}});
  // The same bits met by a plain copy, without an archive. They are set after the contents are
  // written, because Linux may clear them when a file is written to.
  folder.file("Copied", "code");
  ::chmod(folder.at("Copied").c_str(), 06755);
  folder.folder("dest");

  ASSERT_EQ(run("ditto", {"-x", "-k", folder.at("x.zip"), folder.at("dest")}), 0);
  ASSERT_EQ(run("ditto", {folder.at("Copied"), folder.at("dest/Copied")}), 0);
  EXPECT_EQ(modeOf(folder.at("dest/Zipped")), 0755u);
  EXPECT_EQ(modeOf(folder.at("dest/Copied")), 0755u);
}

TEST_F(ArchiveToolsTest, DittoCopiesATreeWithLinksAsLinks) {
  folder.file("X.app/Contents/MacOS/X", "code");
  ::chmod(folder.at("X.app/Contents/MacOS/X").c_str(), 0751);
  // The target does not exist, so a copy that followed links would have nothing to read here.
  folder.link("X.app/Contents/Frameworks", "/nowhere/at/all");
  folder.link("X.app/Contents/Current", "MacOS");
  // The seconds count from the file clock's own epoch, which need not be that of Unix time; the
  // test needs only that the same value comes back.
  const auto modified = fs::file_time_type(std::chrono::seconds(1600000000));
  fs::last_write_time(folder.at("X.app/Contents/MacOS/X"), modified);
  folder.folder("dest");

  ASSERT_EQ(run("ditto", {folder.at("X.app"), folder.at("dest/X.app")}), 0);
  EXPECT_EQ(contentsOf(folder.at("dest/X.app/Contents/MacOS/X")), "code");
  EXPECT_EQ(modeOf(folder.at("dest/X.app/Contents/MacOS/X")), 0751u);
  EXPECT_EQ(fs::last_write_time(folder.at("dest/X.app/Contents/MacOS/X")), modified);
  EXPECT_EQ(fs::read_symlink(folder.at("dest/X.app/Contents/Frameworks")), "/nowhere/at/all");
  EXPECT_EQ(fs::read_symlink(folder.at("dest/X.app/Contents/Current")), "MacOS");

  // A copy never lands over something already there.
  EXPECT_NE(run("ditto", {folder.at("X.app"), folder.at("dest/X.app")}), 0);
  // With "-x" but no "-k" and no destination the command line itself is wrong, which has its own
  // status, while the refused copy above need only differ from 0.
  EXPECT_EQ(run("ditto", {"-x", folder.at("X.app")}), 64);
}

TEST_F(ArchiveToolsTest, HdiutilAttachesAnImageReadOnlyAndDetachesIt) {
  platform::testing::writeArchive(folder.at("x.dmg"), ArchiveFormat::tar,
                                  {{"X.app/Contents/MacOS/X", Kind::file, "code", 0755},
                                   {"Applications", Kind::link, "/Applications"}});
  folder.folder("mount");
  const std::string mount = folder.at("mount");

  ASSERT_EQ(run("hdiutil", {"attach", "-nobrowse", "-readonly", "-noautoopen", "-noverify",
                            "-mountpoint", mount, folder.at("x.dmg")}),
            0);
  EXPECT_EQ(contentsOf(mount + "/X.app/Contents/MacOS/X"), "code");
  // The image holds 0755; without its write bits (0222) that leaves 0555.
  EXPECT_EQ(modeOf(mount + "/X.app/Contents/MacOS/X"), 0555u);
  // This folder has no entry in the archive and is only made on the way to the file, yet it must
  // be read-only too.
  EXPECT_EQ(modeOf(mount + "/X.app"), 0555u);
  EXPECT_TRUE(fs::is_symlink(mount + "/Applications"));

  ASSERT_EQ(run("hdiutil", {"detach", mount, "-force"}), 0);
  // Detaching clears the mount point but must leave the folder itself, as is_empty throws on a
  // path that does not exist.
  EXPECT_TRUE(fs::is_empty(mount));
  EXPECT_EQ(run("hdiutil", {"attach", mount}), 64);
}

TEST_F(ArchiveToolsTest, HdiutilKeepsEveryEntryInsideTheMountPoint) {
  const std::string outside = folder.at("outside");
  folder.folder("outside");
  // All the ways out stand in one image here, so the tool may stop at the first; the checks on
  // "outside" and "evil" hold however far it gets.
  platform::testing::writeArchive(folder.at("bad.dmg"), ArchiveFormat::tar,
                                  {{"../evil", Kind::file, "x"},
                                   {outside + "/abs-evil", Kind::file, "x"},
                                   {"lnk", Kind::link, outside},
                                   {"lnk/through", Kind::file, "x"}});
  folder.folder("mount");

  EXPECT_NE(run("hdiutil", {"attach", "-nobrowse", "-readonly", "-noautoopen", "-noverify",
                            "-mountpoint", folder.at("mount"), folder.at("bad.dmg")}),
            0);
  EXPECT_TRUE(fs::is_empty(outside));
  EXPECT_FALSE(fs::exists(folder.at("evil")));
  // Detaching must work after a refused attach too, and clearing the mount point must not disturb
  // the folder that "lnk" points to.
  ASSERT_EQ(run("hdiutil", {"detach", folder.at("mount"), "-force"}), 0);
  EXPECT_TRUE(fs::is_empty(outside));
}

}  // namespace
}  // namespace platform::archive_tools
