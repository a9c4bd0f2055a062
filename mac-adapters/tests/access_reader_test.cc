/*
 * Follows the privacy files from their opening to a finished GrantRead, and checks how the Mac's
 * major version is read. PrivacyFiles first decides whether a file may be opened at all and only
 * then calls an opening function; the tests supply a recorder for it, or the real reader over an
 * in-memory file system. readAccess asks for the three stores and turns each answer into a
 * coverage.
 */
#include "mac-adapters/access/access_reader.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "RimvaleCore/files/memory_file_system.h"
#include "mac-adapters/access/privacy_files.h"
#include "mac-adapters/mac/system_version.h"

namespace tarvik {
namespace {

using rimvale::ItemPath;
using Got = PrivacyFiles::Got;
using File = PrivacyFiles::File;

const ItemPath kReaderBase("/mac");
const ItemPath kReaderHome("/mac/Users/ann");

struct RecordingOpen {
  // Shared with the callback that `open` returns, so the test sees the paths recorded even though
  // the callback keeps no reference to this object.
  std::shared_ptr<std::vector<std::string>> paths = std::make_shared<std::vector<std::string>>();
  PrivacyFiles::Open open() const {
    return [paths = paths](const ItemPath& path) {
      paths->push_back(path.string());
      return Got{.state = Got::Case::bytes, .data = {1, 2, 3}};
    };
  }
};

// Both switches become callbacks with a fixed answer, and files are looked for under kReaderBase
// and kReaderHome.
PrivacyFiles liveFiles(bool on, bool fullDiskAccess, int macOS, bool scripted,
                       const RecordingOpen& recording) {
  return PrivacyFiles::live([on] { return on; }, [fullDiskAccess] { return fullDiskAccess; }, macOS,
                            kReaderHome, scripted, recording.open(), kReaderBase);
}

TEST(PrivacyFiles, GatesComeBeforeAnyOpening) {
  struct Case {
    bool on, fullDiskAccess, scripted;
    Got::Case expected;
  };
  // A scripted run counts as off even with both switches on. Missing disk access is reported only
  // when reading is on and the run is not scripted.
  const Case cases[] = {{true, true, true, Got::Case::off},
                        {false, true, false, Got::Case::off},
                        {true, false, false, Got::Case::noFullDiskAccess}};
  for (const Case& c : cases) {
    RecordingOpen recording;
    const PrivacyFiles files = liveFiles(c.on, c.fullDiskAccess, 14, c.scripted, recording);
    for (File file : PrivacyFiles::kAllFiles) EXPECT_EQ(files.get(file).state, c.expected);
    // An empty record shows that the answer came from the gates and not from an attempt to open a
    // file.
    EXPECT_TRUE(recording.paths->empty());
  }
}

TEST(PrivacyFiles, PathsAndTheVersionGate) {
  RecordingOpen recording;
  const PrivacyFiles files = liveFiles(true, true, 26, false, recording);
  for (File file : PrivacyFiles::kAllFiles) {
    EXPECT_EQ(files.get(file), (Got{.state = Got::Case::bytes, .data = {1, 2, 3}}));
  }
  // The paths follow the order of kAllFiles; the account's store lies in the home folder, the
  // other two directly under the base.
  EXPECT_EQ(*recording.paths, (std::vector<std::string>{
                                  "/mac/Library/Application Support/com.apple.TCC/TCC.db",
                                  "/mac/Users/ann/Library/Application Support/com.apple.TCC/TCC.db",
                                  "/mac/private/var/db/locationd/clients.plist"}));
  RecordingOpen later;
  // Version 26 above opens all three files, while 27 locks the account's store and leaves the
  // Mac-wide one readable.
  const PrivacyFiles locked = liveFiles(true, true, 27, false, later);
  EXPECT_EQ(locked.get(File::account).state, Got::Case::locked);
  EXPECT_EQ(locked.get(File::macWide).state, Got::Case::bytes);
  // Two files were asked for but one was opened, since the locked one is turned away before the
  // recorder is called.
  EXPECT_EQ(later.paths->size(), 1u);
}

TEST(PrivacyFiles, ReadTakesRegularFilesUpTo16MiB) {
  auto fs = std::make_shared<rimvale::MemoryFileSystem>(base::Date(0));
  // Two files one byte apart fix the limit as inclusive: exactly kLargest bytes are read, one more
  // is refused.
  fs->file(ItemPath("/exact"), base::Bytes(PrivacyFiles::kLargest, 7));
  fs->file(ItemPath("/over"), base::Bytes(PrivacyFiles::kLargest + 1, 7));
  fs->file("/empty", "");
  fs->link("/link", "/empty");
  const PrivacyFiles::Open open = PrivacyFiles::read(fs);
  EXPECT_EQ(open(ItemPath("/exact")).data.size(), PrivacyFiles::kLargest);
  EXPECT_EQ(open(ItemPath("/over")).state, Got::Case::refused);
  // An empty file is a successful read of no bytes, which must stay distinct from a refusal.
  EXPECT_EQ(open(ItemPath("/empty")), (Got{.state = Got::Case::bytes, .data = {}}));
  // A link is never read through, and says so.
  EXPECT_EQ(open(ItemPath("/link")).state, Got::Case::link);
  EXPECT_EQ(open(ItemPath("/missing")).state, Got::Case::refused);
}

TEST(AccessReader, AsksEachStoreOnceInOrder) {
  std::vector<File> asked;
  // Each store gets a different answer, so stores swapped on the way to the result would show.
  const PrivacyFiles files{.get = [&](File file) {
    asked.push_back(file);
    switch (file) {
      case File::macWide:
        return Got{.state = Got::Case::bytes, .data = {1}};
      case File::account:
        return Got{.state = Got::Case::locked, .data = {}};
      case File::location:
        return Got{.state = Got::Case::link, .data = {}};
    }
    // The switch returns for each of the three stores; this gives the lambda a value on the path
    // after it.
    return Got{.state = Got::Case::off, .data = {}};
  }};
  const GrantRead read = readAccess(files, base::Date(42));
  EXPECT_EQ(asked, (std::vector<File>{File::macWide, File::account, File::location}));
  EXPECT_EQ(read.at, base::Date(42));
  // The single byte arrives as a successful read but cannot be a database, so the coverage reports
  // an unknown layout.
  EXPECT_EQ(read.macWide.state, GrantCoverage::Case::unknownLayout);
  EXPECT_EQ(read.account.state, GrantCoverage::Case::locked);
  EXPECT_EQ(read.location.state, GrantCoverage::Case::link);
}

TEST(SystemVersion, MajorNumberOfProductVersion) {
  struct Case {
    std::optional<std::string> version;
    int major;
  };
  // The number before the first dot counts: "14.5" gives 14, and "11" gives 11 with no dot at all.
  // Text that is no number gives 0, as does a missing file.
  const Case cases[] = {{"14.5", 14}, {"27.0", 27}, {"11", 11}, {"beta", 0}, {std::nullopt, 0}};
  for (const Case& c : cases) {
    rimvale::MemoryFileSystem fs(base::Date(0));
    fs.folder("/mac/System/Library/CoreServices");
    // Without a version the folder stays empty, which tests the missing plist.
    if (c.version) {
      fs.plistFile("/mac/System/Library/CoreServices/SystemVersion.plist",
                   {{"ProductVersion", *c.version}});
    }
    EXPECT_EQ(macMajorVersion(fs, kReaderBase), c.major) << c.version.value_or("none");
  }
}

}  // namespace
}  // namespace tarvik
