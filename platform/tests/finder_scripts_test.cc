/*
 * Checks the texts of the Finder scripts, then runs the put-back shell script for real as root.
 * The text tests pin sizes, line counts and the rewriting of stat calls for Linux. The shell tests
 * lay out a Trash, a holding folder and a destination, pass the script triples of inode, name and
 * destination, and compare its exit status and its "ok N" or "no N" lines. Afterwards they look at
 * the folders, where nothing may be left in holding.
 */
#include "platform/finder/finder_scripts.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/process_runner.h"
#include "platform/tests/temporary_folder.h"

namespace platform {
namespace {

using platform::testing::TemporaryFolder;

// Splits at each line feed and keeps the rest as the last line, so "a\nb" gives "a" and "b", a
// final line feed adds an empty line, and an empty text is one empty line.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  lines.push_back(text.substr(start));
  return lines;
}

TEST(FinderScripts, AreTheirLinesJoinedByLineFeeds) {
  // The exact sizes catch a line feed or an escape lost in a script's text. A deliberate change to
  // a script needs its numbers changed here too.
  const struct {
    const std::string& text;
    std::size_t bytes;
    std::size_t lines;
  } cases[] = {{finderDeleteScript(), 496, 17},
               {finderMoveScript(), 377, 13},
               {finderPutBackScript(), 395, 9},
               {putBackShell(), 968, 27}};
  for (const auto& script : cases) {
    EXPECT_EQ(script.text.size(), script.bytes);
    EXPECT_EQ(linesOf(script.text).size(), script.lines) << script.text;
    EXPECT_FALSE(script.text.ends_with('\n'));
  }
  // The fifteenth line has to end in a backslash, which makes the shell join it with the next one.
  EXPECT_TRUE(linesOf(putBackShell())[14].ends_with(" \\"));
  // The word after the quoted script becomes $0 of "sh -c", so the arguments that follow it start
  // at $1.
  EXPECT_EQ(
      linesOf(finderPutBackScript())[1],
      R"(    set cmd to "/bin/sh -c " & quoted form of (item 2 of argv) & " rimvale-putback")");
}

TEST(FinderScripts, ReadBsdStatAsGnuStat) {
  const std::string gnu = withGnuStat(putBackShell());
  EXPECT_EQ(gnu.find("/usr/bin/stat -f "), std::string::npos);
  // Only the option letter changes, from -f to -c, so the length stays the same.
  EXPECT_EQ(gnu.size(), putBackShell().size());
  EXPECT_NE(gnu.find(R"~("$(/usr/bin/stat -c %u .)" = "$user")~"), std::string::npos);
  EXPECT_NE(gnu.find(R"~("$(/usr/bin/stat -c '%i %u' "$held")")~"), std::string::npos);
  // Neither part matches: the first lacks the full path and the last has no space after "-f".
  EXPECT_EQ(withGnuStat("stat -f x /usr/bin/stat -f"), "stat -f x /usr/bin/stat -f");
}

// The put-back shell script run as root does on Linux, over a Trash, a holding folder and a
// destination folder, all root's.
class PutBackShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "the put-back script runs as root";
    folder_.folder("holding");
    folder_.folder("Trash");
    folder_.folder("home");
  }

  // Uses lstat, so a link gives its own inode and not its target's.
  std::string inodeOf(std::string_view relative) const {
    struct stat status {};
    EXPECT_EQ(::lstat(folder_.at(relative).c_str(), &status), 0) << relative;
    return std::to_string(status.st_ino);
  }

  base::ProcessResult run(const std::string& trash, const std::string& user,
                          const std::vector<std::string>& triples) const {
    // In the script "rimvale-putback" is $0, the holding folder $1, "0" $2, the Trash $3 and the
    // user $4; the triples start at $5.
    std::vector<std::string> arguments{
        "-c", withGnuStat(putBackShell()), "rimvale-putback", folder_.at("holding"), "0", trash,
        user};
    arguments.insert(arguments.end(), triples.begin(), triples.end());
    return base::runProcess({.executable = "/bin/sh", .arguments = arguments});
  }
  // User 0 fits the Trash made by the fixture, since these tests run only as root.
  base::ProcessResult run(const std::vector<std::string>& triples) const {
    return run(folder_.at("Trash"), "0", triples);
  }

  bool holdingIsEmpty() const { return std::filesystem::is_empty(folder_.at("holding")); }

  TemporaryFolder folder_;
};

TEST_F(PutBackShellTest, PutsBackTheItemItWasToldOf) {
  folder_.file("Trash/report.pdf", "report");
  folder_.file("Trash/notes/a", "a");
  // Answers are numbered from 1 in the order of the triples, and a folder moves with its contents.
  EXPECT_EQ(run({inodeOf("Trash/report.pdf"), "report.pdf", folder_.at("home/report.pdf"),
                 inodeOf("Trash/notes"), "notes", folder_.at("home/notes")}),
            (base::ProcessResult{0, "ok 1\nok 2\n"}));
  EXPECT_TRUE(std::filesystem::exists(folder_.at("home/report.pdf")));
  EXPECT_TRUE(std::filesystem::exists(folder_.at("home/notes/a")));
  EXPECT_TRUE(std::filesystem::is_empty(folder_.at("Trash")));
  EXPECT_TRUE(holdingIsEmpty());
}

TEST_F(PutBackShellTest, LeavesInTheTrashWhatItCannotPutBack) {
  folder_.file("Trash/report.pdf", "report");
  folder_.file("Trash/taken", "trashed");
  folder_.file("home/taken", "new");
  folder_.file("elsewhere", "x");
  folder_.link("Trash/link", folder_.at("elsewhere"));
  // Each triple fails for its own reason: a wrong inode, a taken destination, a link, and a name
  // that is not there. A refused item does not stop the ones after it, and the exit status is
  // still 0.
  EXPECT_EQ(run({"1", "report.pdf", folder_.at("home/report.pdf"),  // another inode
                 inodeOf("Trash/taken"), "taken", folder_.at("home/taken"), inodeOf("Trash/link"),
                 "link", folder_.at("home/link"), inodeOf("Trash/report.pdf"), "missing",
                 folder_.at("home/missing")}),
            (base::ProcessResult{0, "no 1\nno 2\nno 3\nno 4\n"}));
  EXPECT_FALSE(std::filesystem::exists(folder_.at("home/report.pdf")));
  EXPECT_FALSE(std::filesystem::exists(folder_.at("home/link")));
  EXPECT_TRUE(std::filesystem::is_symlink(folder_.at("Trash/link")));
  EXPECT_TRUE(std::filesystem::exists(folder_.at("Trash/report.pdf")));
  EXPECT_TRUE(std::filesystem::exists(folder_.at("Trash/taken")));
  // Three bytes are the "new" already there; the trashed file would have brought seven.
  EXPECT_EQ(std::filesystem::file_size(folder_.at("home/taken")), 3u);
  EXPECT_TRUE(holdingIsEmpty());
}

TEST_F(PutBackShellTest, MovesNothingForANameThatIsNotOneComponent) {
  folder_.file("Trash/a/b", "b");
  // The inode is the real one of "a/b", so for that first triple only the slash in the name can be
  // the reason for refusal.
  const std::string id = inodeOf("Trash/a/b");
  std::vector<std::string> triples;
  for (const char* name : {"a/b", ".", "..", ""})
    triples.insert(triples.end(), {id, name, folder_.at("home/x")});
  EXPECT_EQ(run(triples), (base::ProcessResult{0, "no 1\nno 2\nno 3\nno 4\n"}));
  EXPECT_TRUE(std::filesystem::exists(folder_.at("Trash/a/b")));
  EXPECT_TRUE(std::filesystem::is_empty(folder_.at("home")));
  EXPECT_TRUE(holdingIsEmpty());
}

TEST_F(PutBackShellTest, RefusesATrashThatIsALinkOrAnotherUsers) {
  folder_.file("Trash/report.pdf", "report");
  folder_.link("linked", folder_.at("Trash"));
  const std::vector<std::string> triple{inodeOf("Trash/report.pdf"), "report.pdf",
                                        folder_.at("home/report.pdf")};
  // A Trash that is refused ends the script with status 1 and no output, before any triple is
  // answered.
  EXPECT_EQ(run(folder_.at("linked"), "0", triple), (base::ProcessResult{1, ""}));
  // The folder belongs to root, so the same triple that fits user 0 must fail for user 501.
  EXPECT_EQ(run(folder_.at("Trash"), "501", triple), (base::ProcessResult{1, ""}));
  EXPECT_EQ(run(folder_.at("missing"), "0", triple), (base::ProcessResult{1, ""}));
  EXPECT_TRUE(std::filesystem::exists(folder_.at("Trash/report.pdf")));
  EXPECT_TRUE(holdingIsEmpty());
}

}  // namespace
}  // namespace platform
