// Output names beside the input, and the scratch-then-move write.

#include "CrandleKit/utilities/output_naming.h"

#include <errno.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>

#include "platform/tests/temporary_folder.h"

namespace crandle {
namespace {

namespace fs = std::filesystem;
using platform::testing::TemporaryFolder;

// Checks how an output path is chosen and how SafeWrite puts a file there. The name tests ask a
// made-up set of taken paths, which the returned function owns, so they need no disk. The write
// tests use a real temporary folder and a writer that is handed a scratch path. To steer the final
// move they copy SafeWrite::Files::live() and replace only its move function, and after failures
// they count the folder's entries to show that no scratch is left.
OutputNaming::Exists takenOf(std::set<std::string> taken) {
  return [taken = std::move(taken)](const std::string& path) { return taken.contains(path); };
}

TEST(OutputNamingTest, Names) {
  const auto none = takenOf({});
  EXPECT_EQ(OutputNaming::path("/d/report.pdf", "pdf", "small", std::nullopt, none),
            "/d/report small.pdf");
  // Without a suffix the name would be that of the input itself, so numbering starts at 2 even
  // though nothing is reported as taken.
  EXPECT_EQ(OutputNaming::path("/d/report.pdf", "pdf", std::nullopt, std::nullopt, none),
            "/d/report 2.pdf");
  // The input's extension is matched without regard to case: REPORT.pdf still counts as the
  // input's own name and gets a number.
  EXPECT_EQ(OutputNaming::path("/d/REPORT.PDF", "pdf", std::nullopt, std::nullopt, none),
            "/d/REPORT 2.pdf");
  EXPECT_EQ(OutputNaming::path("/d/report.pdf", "pdf", "small", std::nullopt,
                               takenOf({"/d/report small.pdf", "/d/report small 2.pdf"})),
            "/d/report small 3.pdf");
  EXPECT_EQ(OutputNaming::path("/d/report.pdf", "pdf", "", std::nullopt, none), "/d/report .pdf");
  // A different extension and folder cannot meet the input, so the plain name is free.
  EXPECT_EQ(OutputNaming::path("/d/report.pdf", "png", std::nullopt, std::string("/e"), none),
            "/e/report.png");
  EXPECT_EQ(OutputNaming::named("scan", "txt", "/e", takenOf({"/e/scan.txt"})), "/e/scan 2.txt");
  // With every candidate taken the search gives up and answers nullopt instead of running on for
  // ever.
  EXPECT_EQ(OutputNaming::named("scan", "txt", "/e", [](const std::string&) { return true; }),
            std::nullopt);
}

// directory_iterator skips only the dot and dot-dot entries, so a hidden scratch folder left
// behind would raise this count.
std::size_t entriesIn(const std::string& folder) {
  return static_cast<std::size_t>(
      std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(SafeWriteTest, WritesBesideTheInputAndLeavesItAlone) {
  const TemporaryFolder temporary;
  temporary.file("in/report.pdf", "input");
  const std::string input = temporary.at("in/report.pdf");
  const auto before = fs::last_write_time(input);
  const std::string written =
      SafeWrite::write(input, "pdf", "small", std::nullopt,
                       [](const std::string& scratch) { std::ofstream(scratch) << "output"; });
  EXPECT_EQ(written, temporary.at("in/report small.pdf"));
  // The input and the output; a third entry would be leftover scratch.
  EXPECT_EQ(entriesIn(temporary.at("in")), 2u);
  EXPECT_EQ(fs::last_write_time(input), before);
  std::ifstream in(input);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "input");
  // A folder that is not there yet is made.
  EXPECT_EQ(SafeWrite::writeNamed("x", "txt", temporary.at("new/deeper"),
                                  [](const std::string& scratch) { std::ofstream(scratch) << 1; }),
            temporary.at("new/deeper/x.txt"));
}

TEST(SafeWriteTest, FailuresLeaveNothingBehind) {
  const TemporaryFolder temporary;
  temporary.file("report.pdf", "input");
  const std::string input = temporary.at("report.pdf");
  // A writer that returns without having made a file counts as a failure.
  EXPECT_THROW(SafeWrite::write(input, "pdf", "small", std::nullopt, [](const std::string&) {}),
               SafeWriteError);
  EXPECT_EQ(entriesIn(temporary.path()), 1u);
  // The writer's own exception reaches the caller with its type unchanged, and the scratch is
  // still cleared away.
  EXPECT_THROW(SafeWrite::write(input, "pdf", "small", std::nullopt,
                                [](const std::string&) { throw std::invalid_argument("own"); }),
               std::invalid_argument);
  EXPECT_EQ(entriesIn(temporary.path()), 1u);
}

TEST(SafeWriteTest, ANameTakenBeforeTheMoveGivesTheNext) {
  const TemporaryFolder temporary;
  temporary.file("report.pdf", "input");
  const std::string input = temporary.at("report.pdf");
  const auto write = [](const std::string& scratch) { std::ofstream(scratch) << "out"; };
  auto live = SafeWrite::Files::live();
  int collisions = 0;
  SafeWrite::Files racing = live;
  racing.move = [&](const std::string& from, const std::string& to) {
    // Only the first move collides. The rival file is really created, so the next search finds
    // "report small.pdf" taken and settles on "report small 2.pdf"; the second move is the live
    // one.
    if (collisions++ == 0) {
      std::ofstream(to) << "other writer";
      return EEXIST;
    }
    return live.move(from, to);
  };
  EXPECT_EQ(SafeWrite::write(input, "pdf", "small", std::nullopt, write, racing),
            temporary.at("report small 2.pdf"));

  SafeWrite::Files alwaysTaken = live;
  int attempts = 0;
  // This move reports a collision each time, so only the limit on attempts can end the retries.
  alwaysTaken.move = [&](const std::string&, const std::string&) {
    ++attempts;
    return EEXIST;
  };
  EXPECT_THROW(SafeWrite::write(input, "pdf", "small", std::nullopt, write, alwaysTaken),
               SafeWriteError);
  EXPECT_EQ(attempts, SafeWrite::kMoveAttempts);
  // The input, the rival's file and "report small 2.pdf" from the racing write; the failed
  // attempts added nothing.
  EXPECT_EQ(entriesIn(temporary.path()), 3u);

  SafeWrite::Files refused = live;
  // An error other than a taken name surfaces as SafeWriteError as well.
  refused.move = [](const std::string&, const std::string&) { return EACCES; };
  EXPECT_THROW(SafeWrite::write(input, "pdf", "x", std::nullopt, write, refused), SafeWriteError);
  EXPECT_EQ(entriesIn(temporary.path()), 3u);
}

TEST(SafeWriteTest, TheScratchFolderIsPrivateAndHidden) {
  const TemporaryFolder temporary;
  const std::string scratch = SafeWrite::scratch(temporary.path());
  EXPECT_EQ(fs::path(scratch).parent_path(), temporary.path());
  EXPECT_EQ(fs::path(scratch).filename().string().front(), '.');
  struct stat status {};
  ASSERT_EQ(::stat(scratch.c_str(), &status), 0);
  // The mask drops the file type bits; 0700 leaves access to the owner alone.
  EXPECT_EQ(status.st_mode & 0777, 0700u);
}

}  // namespace
}  // namespace crandle
