// Resolution below a rooted folder: what each mode lets out, and that final links stay put.

#include "platform/rooted_folder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/folder_entries.h"
#include "platform/network_volume.h"
#include "platform/tests/temporary_folder.h"

namespace platform {
namespace {

using testing::TemporaryFolder;

class RootedFolderTest : public ::testing::Test {
 protected:
  RootedFolderTest() {
    outside.file("secret", "host");
    mac.file("Library/Preferences/a.plist", "inside");
    mac.file("secret", "mac");
    mac.link("Users/up", "../..");
    mac.link("Users/to-library", "/Library");
    mac.link("Users/to-secret", "/secret");
    mac.link("Users/to-host", outside.at("secret"));
    mac.link("Users/escape", "../../" + std::filesystem::path(outside.path()).filename().string());
    mac.link("Users/sibling", "../Library");
  }

  RootedFolder open(Resolution resolution) const {
    auto folder = RootedFolder::open(mac.path(), resolution);
    EXPECT_TRUE(folder.has_value());
    return *folder;
  }

  static std::optional<std::string> read(const RootedFolder& folder, std::string_view relative) {
    const UniqueFd file = folder.openRegularFile(relative);
    if (!file) return std::nullopt;
    char text[64];
    const ssize_t length = ::read(file.get(), text, sizeof text);
    return std::string(text, std::max<ssize_t>(length, 0));
  }

  TemporaryFolder outside;
  TemporaryFolder mac;
};

TEST_F(RootedFolderTest, BeneathLetsNothingOut) {
  const RootedFolder folder = open(Resolution::beneath);
  EXPECT_EQ(read(folder, "Library/Preferences/a.plist"), "inside");
  EXPECT_EQ(read(folder, "Users/sibling/Preferences/a.plist"), "inside");
  for (const std::string_view escape :
       {"../secret", "Users/../../secret", "Users/up/secret", "Users/to-library/Preferences",
        "Users/to-secret", "Users/to-host", "Users/escape/secret", "/secret"}) {
    SCOPED_TRACE(escape);
    EXPECT_EQ(read(folder, escape), std::nullopt);
    EXPECT_FALSE(folder.openFolder(escape).valid());
  }
  EXPECT_FALSE(folder.status("Users/up/secret").has_value());
  EXPECT_FALSE(folder.status("Users/to-library/Preferences").has_value());
}

TEST_F(RootedFolderTest, InRootResolvesEverythingInsideTheFolder) {
  const RootedFolder folder = open(Resolution::inRoot);
  EXPECT_EQ(read(folder, "Users/to-library/Preferences/a.plist"), "inside");
  EXPECT_EQ(read(folder, "../../secret"), "mac");
  EXPECT_EQ(read(folder, "Users/up/secret"), "mac");
  EXPECT_EQ(read(folder, "/secret"), "mac");
  EXPECT_EQ(read(folder, "Users/escape/secret"), std::nullopt);  // no such folder inside
  // Final links are never followed, whatever they point to.
  EXPECT_EQ(read(folder, "Users/to-secret"), std::nullopt);
}

TEST_F(RootedFolderTest, TheLastComponentIsNeverFollowed) {
  const RootedFolder folder = open(Resolution::anywhere);
  const auto link = folder.status("Users/to-host");
  ASSERT_TRUE(link.has_value());
  EXPECT_TRUE(link->isLink());
  EXPECT_EQ(link->size, static_cast<std::int64_t>(outside.at("secret").size()));
  EXPECT_EQ(folder.linkText("Users/to-host"), outside.at("secret"));
  EXPECT_EQ(folder.linkText("secret"), std::nullopt);
  EXPECT_FALSE(folder.openFolder("Users/sibling").valid());
  EXPECT_EQ(read(folder, "Users/to-host"), std::nullopt);
  EXPECT_TRUE(folder.status("").value().isFolder());
}

TEST_F(RootedFolderTest, APathHoldingANulNamesNothing) {
  // The system would read such a path only up to the NUL, and so act on another entry: the
  // file before it, or the folder above it.
  using namespace std::string_literals;
  for (const Resolution resolution :
       {Resolution::anywhere, Resolution::beneath, Resolution::inRoot}) {
    const RootedFolder folder = open(resolution);
    for (const std::string& path : {"secret\0/other"s, "Library/\0x"s, "\0"s}) {
      SCOPED_TRACE(path);
      EXPECT_FALSE(folder.status(path).has_value());
      EXPECT_EQ(read(folder, path), std::nullopt);
      EXPECT_FALSE(folder.openFolder(path).valid());
      EXPECT_EQ(folder.linkText(path), std::nullopt);
    }
  }
  const UniqueFd start(::open(mac.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  EXPECT_FALSE(openFolderBelow(start.get(), "Library/\0x"s).valid());
}

TEST_F(RootedFolderTest, OnlyRegularFilesOpenForReadingAndAPipeAnswersAtOnce) {
  mac.fifo("pipe");
  const RootedFolder folder = open(Resolution::beneath);
  const auto started = std::chrono::steady_clock::now();
  EXPECT_FALSE(folder.openRegularFile("pipe").valid());
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
  EXPECT_FALSE(folder.openRegularFile("Library").valid());
  EXPECT_FALSE(folder.openRegularFile("missing").valid());
  // A device node is looked at, never opened.
  if (::mknod(mac.at("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
    EXPECT_FALSE(folder.openRegularFile("null").valid());
  }
}

// Inside a mount namespace of its own (false where this process may not make one): a volume
// mounted without devices at `folder`, and one mounted with them at `folder`/inner.
bool mountVolumes(const std::string& folder) {
  return ::unshare(CLONE_NEWNS) == 0 &&
         ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         ::mount("tarvik-test", folder.c_str(), "tmpfs", MS_NODEV, nullptr) == 0 &&
         ::mkdir((folder + "/inner").c_str(), 0755) == 0 &&
         ::mount("tarvik-test", (folder + "/inner").c_str(), "tmpfs", 0, nullptr) == 0;
}

// Whether `writer`, opening a pipe for writing, got through within a moment: only a reader's
// open lets it.
bool aReaderOpened(pid_t writer) {
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  int status = 0;
  const bool through = ::waitpid(writer, &status, WNOHANG) == writer;
  if (!through) ::kill(writer, SIGKILL);
  ::waitpid(writer, &status, 0);
  return through;
}

// A process that opens the pipe at `pipe` for writing, returned once it waits there for a
// reader (or after two seconds).
pid_t writerOf(const std::string& pipe) {
  const pid_t writer = ::fork();
  if (writer == 0) _exit(::open(pipe.c_str(), O_WRONLY) >= 0 ? 0 : 1);
  const std::string wchan = "/proc/" + std::to_string(writer) + "/wchan";
  for (int wait = 0; wait < 200; ++wait) {
    std::string waits;
    std::getline(std::ifstream(wchan), waits);
    if (waits.find("partner") != std::string::npos || waits.find("fifo") != std::string::npos)
      break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return writer;
}

TEST_F(RootedFolderTest, WhereDevicesAreInertFilesOpenAtOnceAndNothingElseEverActs) {
  const std::string volume = mac.at("volume");
  std::filesystem::create_directory(volume);
  const pid_t child = ::fork();
  if (child == 0) {
    if (!mountVolumes(volume)) _exit(77);
    int failures = 0;
    const auto check = [&](bool holds, const char* what) {
      if (!holds) std::fprintf(stderr, "failed: %s\n", what), ++failures;
    };
    std::ofstream(volume + "/file") << "plain";
    std::ofstream(volume + "/inner/file") << "inner";
    ::mkfifo((volume + "/pipe").c_str(), 0644);
    ::mkfifo((volume + "/inner/pipe").c_str(), 0644);
    ::mknod((volume + "/null").c_str(), S_IFCHR | 0666, makedev(1, 3));
    ::mknod((volume + "/inner/null").c_str(), S_IFCHR | 0666, makedev(1, 3));
    ::symlink("/inner/file", (volume + "/to-inner").c_str());
    const auto folder = RootedFolder::open(volume, Resolution::inRoot);
    check(folder.has_value(), "the volume opens");
    if (!folder) _exit(1);
    for (const RootedFolder& each : {*folder, folder->keepingFolders(8)}) {
      check(read(each, "file") == "plain", "a file of the volume reads");
      check(read(each, "inner/file") == "inner", "a file past its mount reads");
      check(!each.openRegularFile("to-inner").valid(), "a final link is not followed");
      check(!each.openRegularFile("null").valid(), "a device is refused");
      check(!each.openRegularFile("inner/null").valid(), "a device past the mount is refused");
      check(!each.openRegularFile("pipe").valid(), "a pipe is refused at once");
      // Past the mount a pipe is looked at and never opened, so its writer waits on.
      const pid_t writer = writerOf(volume + "/inner/pipe");
      check(!each.openRegularFile("inner/pipe").valid(), "a pipe past the mount is refused");
      check(!aReaderOpened(writer), "a pipe past the mount is never opened");
    }
    _exit(failures);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no mount namespace of its own for this test";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "failed checks, as printed above";
}

TEST_F(RootedFolderTest, ReadsWholeFilesUpToALimit) {
  const std::string large(40000, 'x');  // past the first buffer, so that it grows
  mac.file("large", large);
  mac.fifo("pipe");
  const RootedFolder folder = open(Resolution::beneath);
  EXPECT_EQ(folder.readFile("large", large.size()), base::bytesOf(large));
  EXPECT_EQ(folder.readFile("large", large.size() - 1), std::nullopt);
  EXPECT_EQ(folder.readFile("Library/Preferences/a.plist", 6), base::bytesOf("inside"));
  EXPECT_EQ(folder.readFile("Library/Preferences/a.plist", 5), std::nullopt);
  mac.file("empty");
  EXPECT_EQ(folder.readFile("empty", 0), base::Bytes());
  for (const std::string_view refused : {"pipe", "Library", "missing", "Users/to-host"}) {
    EXPECT_EQ(folder.readFile(refused, 100), std::nullopt) << refused;
  }
}

// What this process has read through read calls so far, by /proc/self/io.
std::uint64_t bytesReadSoFar() {
  std::ifstream io("/proc/self/io");
  std::string key;
  std::uint64_t value = 0;
  while (io >> key >> value)
    if (key == "rchar:") return value;
  return 0;
}

TEST_F(RootedFolderTest, AFileLargerThanTheLimitIsRefusedUnread) {
  mac.file("huge.bom", "");
  ASSERT_EQ(::truncate(mac.at("huge.bom").c_str(), std::int64_t{3} << 30), 0);  // sparse
  const RootedFolder folder = open(Resolution::inRoot);
  const std::uint64_t before = bytesReadSoFar();
  EXPECT_EQ(folder.readFile("huge.bom", std::size_t{64} << 20), std::nullopt);
  EXPECT_LT(bytesReadSoFar() - before, std::uint64_t{1} << 20);
}

TEST_F(RootedFolderTest, DeepFoldersOpenBelowAStartInPieces) {
  // Made, and removed again, one folder at a time: no single path may name the deepest one.
  const std::string name(200, 'd');
  const UniqueFd start(::open(mac.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  std::vector<UniqueFd> levels;
  levels.emplace_back(::dup(start.get()));
  std::string deep;
  while (deep.size() < 2 * PATH_MAX) {
    ASSERT_EQ(::mkdirat(levels.back().get(), name.c_str(), 0755), 0);
    levels.emplace_back(::openat(levels.back().get(), name.c_str(), O_PATH | O_DIRECTORY));
    deep += (deep.empty() ? "" : "/") + name;
  }
  EXPECT_TRUE(openFolderBelow(start.get(), deep).valid());
  EXPECT_TRUE(openFolderBelow(start.get(), "Library/Preferences").valid());
  EXPECT_FALSE(openFolderBelow(start.get(), "Users/sibling").valid());
  EXPECT_FALSE(openFolderBelow(start.get(), "..").valid());
  for (levels.pop_back(); !levels.empty(); levels.pop_back())
    ::unlinkat(levels.back().get(), name.c_str(), AT_REMOVEDIR);
}

TEST_F(RootedFolderTest, ListingLeavesOutTheDotEntries) {
  const RootedFolder folder = open(Resolution::beneath);
  const UniqueFd users = folder.openFolder("Users");
  std::vector<std::string> names;
  for (const ListedEntry& entry : listFolder(users.get())) names.push_back(entry.name);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"escape", "sibling", "to-host", "to-library",
                                             "to-secret", "up"}));
}

TEST_F(RootedFolderTest, ResolvedFollowsEveryLinkAsTheFolderResolvesThem) {
  mac.fifo("pipe");
  const RootedFolder beneath = open(Resolution::beneath);
  const RootedFolder inRoot = open(Resolution::inRoot);
  const RootedFolder anywhere = open(Resolution::anywhere);
  using Expected = std::optional<std::string>;
  const struct {
    const RootedFolder& folder;
    std::string_view path;
    Expected where;
  } cases[]{
      {beneath, "", ""},
      {beneath, "Users/sibling", "Library"},
      {beneath, "Users/sibling/Preferences/a.plist", "Library/Preferences/a.plist"},
      {beneath, "Users/../secret", "secret"},
      {beneath, "pipe", "pipe"},
      {beneath, "Users/to-library", std::nullopt},  // absolute links leave a confined folder
      {beneath, "Users/up", std::nullopt},
      {beneath, "Users/escape", std::nullopt},
      {beneath, "missing", std::nullopt},
      {inRoot, "Users/to-library", "Library"},
      {inRoot, "Users/to-secret", "secret"},
      {inRoot, "Users/up", ""},
      {inRoot, "Users/to-host", std::nullopt},  // names nothing inside the folder
      {anywhere, "Users/sibling", "Library"},
      {anywhere, "Users/to-host", std::nullopt},  // real, but outside the folder
  };
  for (const auto& [folder, path, where] : cases) {
    SCOPED_TRACE(path);
    EXPECT_EQ(folder.resolved(path), where);
  }
}

// What a request answers of an entry, for comparing two folders' answers.
struct Answers {
  std::optional<mode_t> type;
  std::optional<std::string> contents;
  bool listable = false;
  std::optional<std::string> linkText;
  bool operator==(const Answers&) const = default;
};

Answers answersOf(const RootedFolder& folder, std::string_view relative) {
  const auto status = folder.status(relative);
  const UniqueFd file = folder.openRegularFile(relative);
  std::optional<std::string> contents;
  if (const auto bytes = folder.readFile(relative, 64))
    contents.emplace(bytes->begin(), bytes->end());
  EXPECT_EQ(file.valid(), contents.has_value()) << relative;
  return Answers{.type = status ? std::optional(status->mode & S_IFMT) : std::nullopt,
                 .contents = contents,
                 .listable = folder.openFolder(relative).valid(),
                 .linkText = folder.linkText(relative)};
}

TEST_F(RootedFolderTest, AFolderKeepingCopyAnswersAsTheFolderDoes) {
  using namespace std::string_literals;
  mac.fifo("Library/pipe");
  mac.file("Users/fixture/notes.txt", "notes");
  const std::string paths[] = {"",
                               "secret",
                               "Library",
                               "Library/pipe",
                               "Library/Preferences",
                               "Library/Preferences/a.plist",
                               "Library/Preferences/missing",
                               "missing/a.plist",
                               "Users/fixture/notes.txt",
                               "Users/sibling/Preferences/a.plist",
                               "Users/sibling",
                               "Users/to-host",
                               "Users/to-library",
                               "Users/to-library/Preferences/a.plist",
                               "Users/to-secret",
                               "Users/up/secret",
                               "Users/escape/secret",
                               "Users/../secret",
                               "Users/../../secret",
                               "../secret",
                               "/secret",
                               "Library/Preferences/.",
                               "Library/Preferences/..",
                               "Library/Preferences/",
                               "Library/Preferences/a.plist/x",
                               "Library/\0x"s,
                               "Library/Preferences/a.plist\0"s};
  for (const Resolution resolution :
       {Resolution::anywhere, Resolution::beneath, Resolution::inRoot}) {
    const RootedFolder folder = open(resolution);
    // One folder kept makes every other request open its folder again; many keep them all.
    for (const std::size_t most : {1, 64})
      for (const FolderKeeping keeping :
           {FolderKeeping::atFirstRequest, FolderKeeping::atSecondRequest}) {
        const RootedFolder copy = folder.keepingFolders(most, NamesReading::onMiss, keeping);
        for (int round = 0; round < 2; ++round)
          for (const std::string& path : paths) {
            SCOPED_TRACE(::testing::Message() << static_cast<int>(resolution) << " " << most << " "
                                              << static_cast<int>(keeping) << " " << path);
            EXPECT_EQ(answersOf(copy, path), answersOf(folder, path));
          }
      }
  }
}

TEST_F(RootedFolderTest, AFolderBelowAKeptOneIsKeptAtTheSecondReadOfItsFiles) {
  mac.file("Library/Preferences/b.plist", "b");
  mac.file("Library/Preferences/c.plist", "c");
  const RootedFolder folder = open(Resolution::inRoot);
  const RootedFolder keeping =
      folder.keepingFolders(8, NamesReading::onMiss, FolderKeeping::atSecondRequest);
  ASSERT_TRUE(keeping.status("Library/Preferences").has_value());  // keeps Library
  EXPECT_EQ(read(keeping, "Library/Preferences/a.plist"), "inside");
  EXPECT_FALSE(keeping.keptWithoutLinks("Library/Preferences", 1));
  EXPECT_EQ(read(keeping, "Library/Preferences/b.plist"), "b");
  EXPECT_TRUE(keeping.keptWithoutLinks("Library/Preferences", 2));
  // Kept from then on: moved away, it is still the folder read.
  std::filesystem::rename(mac.at("Library/Preferences"), mac.at("Library/Old"));
  EXPECT_EQ(read(keeping, "Library/Preferences/c.plist"), "c");
  EXPECT_EQ(read(folder, "Library/Preferences/c.plist"), std::nullopt);
  // Copies that keep folders at the first request keep one at its first read.
  const RootedFolder atFirst = folder.keepingFolders(8);
  ASSERT_TRUE(atFirst.status("Library/Old").has_value());
  EXPECT_EQ(read(atFirst, "Library/Old/a.plist"), "inside");
  EXPECT_TRUE(atFirst.keptWithoutLinks("Library/Old", 2));

  // Read by their whole paths first and through the folder kept at the second read, files
  // reached through links below a kept folder are the ones the folder itself reads, and a
  // missing folder's files are missing.
  mac.file("Library/x.plist", "x");
  mac.file("Library/y.plist", "y");
  const RootedFolder linked =
      folder.keepingFolders(8, NamesReading::onMiss, FolderKeeping::atSecondRequest);
  ASSERT_TRUE(linked.status("Users/up").has_value());  // keeps Users
  for (const auto& [first, second] :
       {std::pair{"Users/sibling/x.plist", "Users/sibling/y.plist"},
        std::pair{"Users/to-library/x.plist", "Users/to-library/y.plist"},
        std::pair{"Users/up/secret", "Users/up/Library"},
        std::pair{"Users/escape/secret", "Users/escape/Library"},
        std::pair{"Users/missing/a.plist", "Users/missing/b.plist"}}) {
    SCOPED_TRACE(first);
    EXPECT_EQ(read(linked, first), read(folder, first));
    EXPECT_EQ(read(linked, second), read(folder, second));
  }
}

TEST_F(RootedFolderTest, AKeptFolderIsNeverFollowedToANewPlace) {
  mac.file("Elsewhere/a.plist", "elsewhere");
  outside.file("Preferences/a.plist", "host");
  const RootedFolder folder = open(Resolution::beneath);
  const RootedFolder keeping = folder.keepingFolders(8);
  EXPECT_EQ(read(keeping, "Library/Preferences/a.plist"), "inside");

  // Moved away, with a link inside the Mac in its place: the folder itself is still read.
  std::filesystem::rename(mac.at("Library/Preferences"), mac.at("Library/Old"));
  mac.link("Library/Preferences", "../Elsewhere");
  EXPECT_EQ(read(folder, "Library/Preferences/a.plist"), "elsewhere");
  EXPECT_EQ(read(keeping, "Library/Preferences/a.plist"), "inside");
  EXPECT_FALSE(keeping.status("Library/Preferences/other").has_value());

  // Removed, with a link out of the Mac in its place: nothing is there any more.
  std::filesystem::remove_all(mac.at("Library/Old"));
  std::filesystem::remove(mac.at("Library/Preferences"));
  mac.link("Library/Preferences", outside.at("Preferences"));
  for (const RootedFolder& each : {folder, keeping}) {
    EXPECT_EQ(read(each, "Library/Preferences/a.plist"), std::nullopt);
    EXPECT_FALSE(each.status("Library/Preferences/a.plist").has_value());
    EXPECT_FALSE(each.openFolder("Library/Preferences").valid());
  }
  // A fresh copy resolves the path anew, and the link still leads nowhere.
  EXPECT_EQ(read(folder.keepingFolders(8), "Library/Preferences/a.plist"), std::nullopt);
}

TEST_F(RootedFolderTest, AKeptFolderAnswersNamesItLackedAsMissingWithoutAsking) {
  const RootedFolder folder = open(Resolution::beneath);
  const RootedFolder keeping = folder.keepingFolders(8);
  EXPECT_EQ(read(keeping, "Library/Preferences/a.plist"), "inside");
  // Until an entry of the kept folder is found missing, its names are not read.
  mac.file("Library/Preferences/b.plist", "b");
  EXPECT_TRUE(keeping.status("Library/Preferences/b.plist").has_value());
  errno = 0;
  EXPECT_FALSE(keeping.status("Library/Preferences/missing").has_value());
  EXPECT_EQ(errno, ENOENT);

  // Made after that: the kept folder does not show them, nor anything below them.
  mac.file("Library/Preferences/c.plist", "c");
  mac.file("Library/Preferences/sub/d.plist", "d");
  for (const std::string_view path : {"Library/Preferences/c.plist", "Library/Preferences/sub",
                                      "Library/Preferences/sub/d.plist"}) {
    SCOPED_TRACE(path);
    errno = 0;
    EXPECT_FALSE(keeping.status(path).has_value());
    EXPECT_EQ(errno, ENOENT);
    EXPECT_TRUE(folder.status(path).has_value());
  }
  EXPECT_EQ(read(keeping, "Library/Preferences/c.plist"), std::nullopt);
  EXPECT_FALSE(keeping.openFolder("Library/Preferences/sub").valid());
  EXPECT_EQ(read(folder.keepingFolders(8), "Library/Preferences/sub/d.plist"), "d");

  // A name it held is still asked about: removed since, it is missing.
  std::filesystem::remove(mac.at("Library/Preferences/b.plist"));
  EXPECT_FALSE(keeping.status("Library/Preferences/b.plist").has_value());
  EXPECT_EQ(read(keeping, "Library/Preferences/a.plist"), "inside");
}

TEST_F(RootedFolderTest, AFolderAskedAboutAgainReadsItsNamesWhereAShortBatchEndsAListing) {
  const RootedFolder folder = open(Resolution::beneath);
  const RootedFolder keeping = folder.keepingFolders(8, NamesReading::onSecondRequest);
  if (keeping.folderEnd() != FolderEnd::shortBatch)
    GTEST_SKIP() << "the test folder's file system hands out batches";
  EXPECT_EQ(read(keeping, "Library/Preferences/a.plist"), "inside");
  // The second request reads the names, and sees what was made before it.
  mac.file("Library/Preferences/b.plist", "b");
  EXPECT_EQ(read(keeping, "Library/Preferences/b.plist"), "b");
  mac.file("Library/Preferences/c.plist", "c");
  errno = 0;
  EXPECT_FALSE(keeping.status("Library/Preferences/c.plist").has_value());
  EXPECT_EQ(errno, ENOENT);
  // Kept folders that read their names only on a miss still find what is made later.
  const RootedFolder onMiss = folder.keepingFolders(8);
  EXPECT_EQ(read(onMiss, "Library/Preferences/a.plist"), "inside");
  EXPECT_EQ(read(onMiss, "Library/Preferences/b.plist"), "b");
  mac.file("Library/Preferences/d.plist", "d");
  EXPECT_EQ(read(onMiss, "Library/Preferences/d.plist"), "d");
}

TEST_F(RootedFolderTest, TheNamesOfAFolderOutliveItsBeingLetGo) {
  mac.file("Library/Other/o.plist", "o");
  const RootedFolder folder = open(Resolution::beneath);
  const RootedFolder keeping = folder.keepingFolders(1);
  EXPECT_FALSE(keeping.status("Library/Preferences/missing").has_value());
  // Keeping another folder lets Preferences go.
  EXPECT_EQ(read(keeping, "Library/Other/o.plist"), "o");
  mac.file("Library/Preferences/late.plist", "late");
  mac.file("Library/Preferences/new/x.plist", "x");
  for (const std::string_view path : {"Library/Preferences/late.plist", "Library/Preferences/new",
                                      "Library/Preferences/new/x.plist"}) {
    SCOPED_TRACE(path);
    errno = 0;
    EXPECT_FALSE(keeping.status(path).has_value());
    EXPECT_EQ(errno, ENOENT);
    EXPECT_TRUE(folder.status(path).has_value());
  }
  // A name it held is opened again.
  EXPECT_EQ(read(keeping, "Library/Preferences/a.plist"), "inside");
}

TEST_F(RootedFolderTest, AFileItsFolderListedIsStillCheckedWhenOpened) {
  const RootedFolder keeping = open(Resolution::beneath).keepingFolders(8);
  EXPECT_FALSE(keeping.status("Library/Preferences/missing").has_value());
  const std::string file = "Library/Preferences/a.plist";
  // Swapped since the names were read: a pipe, a link and a folder are never read.
  std::filesystem::remove(mac.at(file));
  mac.fifo(file);
  const auto started = std::chrono::steady_clock::now();
  EXPECT_FALSE(keeping.openRegularFile(file).valid());
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
  std::filesystem::remove(mac.at(file));
  mac.link(file, "../../secret");
  EXPECT_FALSE(keeping.openRegularFile(file).valid());
  std::filesystem::remove(mac.at(file));
  mac.folder(file);
  EXPECT_FALSE(keeping.openRegularFile(file).valid());
}

// Where devices act, an entry is opened only through a look at the entry itself: a pipe that
// took a listed file's name since is never opened, nor is a device, whatever the open asks for.
TEST_F(RootedFolderTest, WhereDevicesActOnlyTheEntryLookedAtIsOpened) {
  struct statvfs facts {};
  ASSERT_EQ(::statvfs(mac.path().c_str(), &facts), 0);
  if ((facts.f_flag & ST_NODEV) != 0) GTEST_SKIP() << "the test folder's volume has no devices";
  const RootedFolder folder = open(Resolution::beneath);
  const RootedFolder keeping = folder.keepingFolders(8);
  EXPECT_FALSE(keeping.status("Library/Preferences/missing").has_value());
  const std::string file = "Library/Preferences/a.plist";
  std::filesystem::remove(mac.at(file));
  mac.fifo(file);
  const pid_t writer = writerOf(mac.at(file));
  EXPECT_FALSE(keeping.openRegularFile(file).valid());
  EXPECT_FALSE(aReaderOpened(writer)) << "the pipe in the listed file's place was opened";
  if (::mknod(mac.at("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) return;  // not root
  for (const RootedFolder& each : {folder, keeping}) {
    errno = 0;
    EXPECT_FALSE(each.openEntry("null", O_RDONLY | O_NONBLOCK | O_NOCTTY).valid());
    EXPECT_EQ(errno, ENXIO);
    EXPECT_FALSE(each.openRegularFile("null").valid());
  }
}

TEST_F(RootedFolderTest, AFolderKeptForItsOwnPathAnswersThatEntrysStatus) {
  const RootedFolder folder = open(Resolution::beneath);
  const RootedFolder keeping = folder.keepingFolders(8);
  EXPECT_EQ(read(keeping, "Library/Preferences/a.plist"), "inside");
  const auto kept = keeping.status("Library/Preferences");
  ASSERT_TRUE(kept.has_value());
  EXPECT_TRUE(kept->isFolder());
  EXPECT_TRUE(kept->sameEntryAs(*folder.status("Library/Preferences")));
  // Moved away, with another folder in its place: the kept folder still answers for the path.
  std::filesystem::rename(mac.at("Library/Preferences"), mac.at("Library/Old"));
  mac.folder("Library/Preferences");
  EXPECT_TRUE(keeping.status("Library/Preferences")->sameEntryAs(*kept));
  EXPECT_FALSE(folder.status("Library/Preferences")->sameEntryAs(*kept));

  // A folder kept through a link at the end of its path does not answer for the link.
  EXPECT_EQ(read(keeping, "Users/sibling/Preferences/a.plist"), std::nullopt);
  EXPECT_EQ(read(keeping, "Users/sibling/Old/a.plist"), "inside");
  EXPECT_FALSE(keeping.status("Users/sibling/missing").has_value());
  EXPECT_TRUE(keeping.status("Users/sibling")->isLink());
}

TEST_F(RootedFolderTest, AKeptFolderTellsHowManyStepsOfItsPathHeldNoLink) {
  mac.folder("Library/Preferences/sub");
  const RootedFolder folder = open(Resolution::beneath);
  const RootedFolder keeping = folder.keepingFolders(8);
  EXPECT_FALSE(keeping.keptWithoutLinks("Library/Preferences/sub", 1));
  // The first folder kept on the way is resolved as a whole path, of which only its own last
  // step is known; each folder below it is opened as one name from the one kept before.
  ASSERT_NE(keeping.openFolderToList("Library/Preferences"), nullptr);
  ASSERT_NE(keeping.openFolderToList("Library/Preferences/sub"), nullptr);
  ASSERT_NE(keeping.openFolderToList("Users/sibling/Preferences"), nullptr);
  struct Case {
    std::string_view path;
    std::size_t steps;
    bool known;
  };
  for (const Case& each :
       {Case{"Library/Preferences/sub", 3, true}, Case{"Library/Preferences/sub", 4, false},
        Case{"Library/Preferences", 2, true}, Case{"Library", 1, true}, Case{"Library", 2, false},
        // Reached through the link "sibling": only its last step held none.
        Case{"Users/sibling/Preferences", 1, true}, Case{"Users/sibling/Preferences", 2, false},
        Case{"Users/sibling", 1, false}, Case{"Users", 1, false}}) {
    SCOPED_TRACE(each.path);
    EXPECT_EQ(keeping.keptWithoutLinks(each.path, each.steps), each.known) << each.steps;
    EXPECT_FALSE(folder.keptWithoutLinks(each.path, each.steps));
  }

  // A link put in place of a folder on the way is followed by a copy that opens the way anew,
  // and that copy does not count the link as a plain step.
  std::filesystem::rename(mac.at("Library/Preferences"), mac.at("Library/Old"));
  mac.link("Library/Preferences", "Old");
  const RootedFolder fresh = folder.keepingFolders(8);
  ASSERT_NE(fresh.openFolderToList("Library/Preferences/sub"), nullptr);
  EXPECT_TRUE(fresh.keptWithoutLinks("Library/Preferences/sub", 1));
  EXPECT_FALSE(fresh.keptWithoutLinks("Library/Preferences/sub", 2));
  EXPECT_FALSE(fresh.keptWithoutLinks("Library/Preferences", 1));
  // The first copy keeps to the folders it opened, none of them a link.
  EXPECT_TRUE(keeping.keptWithoutLinks("Library/Preferences/sub", 3));
}

TEST(NetworkVolumeTest, TellsNetworkClientsFromLocalVolumes) {
  for (const auto& [type, network] : {std::pair{"fuse.sshfs", true},
                                      {"fuse.rclone", true},
                                      {"fuse.ntfs-3g", false},
                                      {"fuseblk", false},
                                      {"fuse", false},
                                      {"sshfs", false}})
    EXPECT_EQ(isNetworkFuseType(type), network) << type;
  TemporaryFolder local;
  EXPECT_FALSE(RootedFolder::open(local.path(), Resolution::beneath)->onNetworkVolume(""));
  EXPECT_FALSE(RootedFolder::open(local.path(), Resolution::beneath)->onNetworkVolume("missing"));
}

}  // namespace
}  // namespace platform
