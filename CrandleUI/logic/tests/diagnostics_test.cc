/*
 * Checks the report a user can send: its version numbers, log lines, footer and length limit, and
 * above all what is removed from the log. Folders are first rewritten as short words, then lines
 * that still name a user or the computer are dropped, and only then is the number of lines capped.
 * The fixture fixes the time zone for each test, and facts supplies the names that must not
 * appear.
 */
#include "CrandleUI/logic/diagnostics.h"

#include <gtest/gtest.h>

#include <optional>

#include "testing/scoped_env.h"

namespace crandle::ui {
namespace {

const std::string kFooter =
    "Log since Tarvik last opened, newest last, up to 200 lines. This Mac's name is left out.";

// Log times read in UTC, so lines are the same on every machine.
class DiagnosticsTest : public ::testing::Test {
 protected:
  // Set before each test body and released after it, so the zone does not leak into other tests.
  void SetUp() override { zone_.emplace("TZ", "UTC"); }
  void TearDown() override { zone_.reset(); }

 private:
  std::optional<tarvik::testing::ScopedEnv> zone_;
};

LogRecord at(double unixSeconds, std::string text) {
  return {base::Date::fromUnix(unixSeconds), "com.example.tarvik", "scan", std::move(text)};
}

// The login user and the Mac's user differ here, so each name's filtering can be tested apart.
SystemFacts facts() {
  return {.macOSVersion = "15.1.0",
          .macModel = "ThinkPad X1",
          .computerName = "Bob's Laptop",
          .userName = "bob",
          .macUserName = "alice"};
}

TEST_F(DiagnosticsTest, ProductVersionsHaveThreeNumbers) {
  EXPECT_EQ(threePartVersion("15.1"), "15.1.0");
  EXPECT_EQ(threePartVersion("14"), "14.0.0");
  EXPECT_EQ(threePartVersion("26.0.1"), "26.0.1");
  // Parts are read as numbers, so 01 becomes 1, and a fourth part is dropped.
  EXPECT_EQ(threePartVersion("15.01.2.9"), "15.1.2");
  EXPECT_EQ(threePartVersion(""), "");
  EXPECT_EQ(threePartVersion("beta"), "");
}

TEST_F(DiagnosticsTest, ALogLineIsTimeCategoryAndText) {
  EXPECT_EQ(logLine(at(3600 * 13 + 60 * 5 + 9, "done")), "13:05:09 scan: done");
}

TEST_F(DiagnosticsTest, WithoutLogLinesTheReportIsTitleFieldsAndFooter) {
  SystemFacts unreadable = facts();
  // A fact that could not be read keeps its label with nothing after it.
  unreadable.macModel = "";
  EXPECT_EQ(reportText("Tarvik", "1.2", "34", unreadable, {{"Scans", "3"}}, {}),
            "Tarvik report\nVersion: 1.2 (34)\nmacOS: 15.1.0\nMac: \nScans: 3\n\n" + kFooter);
}

TEST_F(DiagnosticsTest, TheLinuxHomeBecomesATilde) {
  EXPECT_EQ(shortenLinuxHome("read /home/bob/Downloads/x and /home/bob", "bob"),
            "read ~/Downloads/x and ~");
  // The name must end where the folder's name ends, or "bobby" would be cut to "~by".
  EXPECT_EQ(shortenLinuxHome("/home/bobby/x", "bob"), "/home/bobby/x");
  // An empty user name must not match the bare "/home/".
  EXPECT_EQ(shortenLinuxHome("/home/bob/x", ""), "/home/bob/x");
}

TEST_F(DiagnosticsTest, LinesNamingAnyoneAreLeftOutBeforeTheCap) {
  std::vector<LogRecord> records;
  for (int i = 0; i < 210; ++i) records.push_back(at(i, "line " + std::to_string(i)));
  records.push_back(at(300, "opened /home/bob/notes.txt"));
  records.push_back(at(301, "asked Alice"));        // the Mac's user
  records.push_back(at(302, "on bob's laptop"));    // the computer's name
  records.push_back(at(303, "bob again"));          // the login user
  records.push_back(at(304, "alicetown is fine"));  // a longer word stays
  const std::string report = reportText("Tarvik", "1.2", "34", facts(), {}, records);
  EXPECT_EQ(report.find("line 11\n"), std::string::npos);
  EXPECT_NE(report.find("\n00:00:12 scan: line 12\n"), std::string::npos);  // 200 kept
  // This line stays because its path is shortened before the search for names, which leaves no
  // "bob" in it.
  EXPECT_NE(report.find("opened ~/notes.txt"), std::string::npos);
  EXPECT_EQ(report.find("Alice"), std::string::npos);
  EXPECT_EQ(report.find("laptop"), std::string::npos);
  EXPECT_EQ(report.find("bob"), std::string::npos);
  EXPECT_NE(report.find("alicetown"), std::string::npos);
}

// Wherever the home folder and the Mac folder lie on this computer, the log names them in
// words: the Mac folder (which may lie in the home folder) first, then the home folder.
TEST_F(DiagnosticsTest, HostPlacesAreWrittenAsWords) {
  SystemFacts host = facts();
  host.homeFolder = "/srv/people/kim";
  // The trailing slash must not matter: the second case names the folder without one. As this
  // folder lies inside the home folder, replacing the home folder first would leave nothing here
  // to match.
  host.macFolder = "/srv/people/kim/.local/share/tarvik/demo-mac/";
  // A slash, a quote, a full stop or the end of the text may follow a folder; a further letter, as
  // in "kimberly", makes it another folder.
  const struct {
    std::string text;
    std::string line;
  } cases[] = {
      {"read /srv/people/kim/.local/share/tarvik/demo-mac/Users/fixture/x",
       "read [Mac folder]/Users/fixture/x"},
      {"opened /srv/people/kim/.local/share/tarvik/demo-mac", "opened [Mac folder]"},
      {"wrote \"/srv/people/kim/notes\" and /srv/people/kim.",
       "wrote \"[home folder]/notes\" and "
       "[home folder]."},
      {"left /srv/people/kimberly/y alone", "left /srv/people/kimberly/y alone"},
  };
  for (const auto& one : cases)
    EXPECT_EQ(reportLogLines({at(0, one.text)}, host),
              std::vector<std::string>{"00:00:00 scan: " + one.line});
  // An unset folder or the root replaces nothing; otherwise every absolute path would be
  // rewritten.
  EXPECT_EQ(replaceFolder("/x/y", "", "[w]"), "/x/y");
  EXPECT_EQ(replaceFolder("/x/y", "/", "[w]"), "/x/y");
}

TEST_F(DiagnosticsTest, TheSameNameForBothUsersIsLookedForOnce) {
  SystemFacts same = facts();
  same.macUserName = "bob";
  EXPECT_EQ(reportLogLines({at(0, "/home/bob/x")}, same),
            std::vector<std::string>{"00:00:00 scan: ~/x"});
}

TEST_F(DiagnosticsTest, ALongMailBodyIsCutAtAWholeLineAndKeepsItsFooter) {
  const std::string report = "T report\nVersion: 1\n\naaaa\nbbbb\ncccc\n\nfooter";
  EXPECT_EQ(mailBody(report, report.size()), report);
  EXPECT_EQ(mailBody(report, 33), "T report\nVersion: 1\n\naaaa\n\nfooter");
  // One character less drops the whole line "aaaa" and gives 28 characters, never a cut line.
  EXPECT_EQ(mailBody(report, 32), "T report\nVersion: 1\n\n\nfooter");
}

TEST_F(DiagnosticsTest, PrettyHostnameOfMachineInfo) {
  EXPECT_EQ(prettyHostname("PRETTY_HOSTNAME=\"Bob's Laptop\"\nCHASSIS=laptop\n"), "Bob's Laptop");
  // Leading spaces are allowed, and double quotes inside single quotes belong to the name.
  EXPECT_EQ(prettyHostname("  PRETTY_HOSTNAME='Work \"box\"'"), "Work \"box\"");
  // Without quotes, a backslash keeps the following space in the name.
  EXPECT_EQ(prettyHostname("PRETTY_HOSTNAME=Plain\\ name"), "Plain name");
  // An empty value counts as no name, not as an empty one.
  EXPECT_EQ(prettyHostname("PRETTY_HOSTNAME=\nCHASSIS=vm"), std::nullopt);
  EXPECT_EQ(prettyHostname("# nothing"), std::nullopt);
}

}  // namespace
}  // namespace crandle::ui
