// The support report: its layout, the cap on log lines and what is left out.

#include "CrandleKit/support/diagnostic_report.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace crandle {
namespace {

// Compares whole reports with literal text, then tries the line filter by itself. A report is a
// title, its name and value pairs, the surviving log lines and this footer, with blank lines
// between the parts. The footer names the cap of 200 lines, so a changed cap needs a changed
// sentence here.
const std::string kFooter =
    "Log since Tarvik last opened, newest last, up to 200 lines. This Mac's name is left out.";

TEST(DiagnosticReportTest, Layout) {
  EXPECT_EQ(DiagnosticReport::build("Tarvik", {}, {}, "", ""), "Tarvik report\n\n" + kFooter);
  EXPECT_EQ(DiagnosticReport::build("Tarvik", {{"Version", "1.2"}, {"macOS", "15.1"}},
                                    {"one", "two"}, "", ""),
            "Tarvik report\nVersion: 1.2\nmacOS: 15.1\n\none\ntwo\n\n" + kFooter);
}

TEST(DiagnosticReportTest, KeepsTheLastLinesThatSurvive) {
  std::vector<std::string> lines;
  for (int i = 0; i < 250; ++i) lines.push_back("line " + std::to_string(i));
  std::string expected = "Tarvik report\n";
  // Of 250 lines the last 200 stay, so the first one kept is number 50.
  for (int i = 50; i < 250; ++i) expected += "\nline " + std::to_string(i);
  EXPECT_EQ(DiagnosticReport::build("Tarvik", {}, lines, "", ""), expected + "\n\n" + kFooter);

  for (int i = 0; i < 60; ++i) lines[static_cast<std::size_t>(i * 4)] += " on Bob-Mac";
  const std::string report = DiagnosticReport::build("Tarvik", {}, lines, "Bob-Mac", "");
  // One line end follows the title, one stands before each of the 190 lines, and two come before
  // the footer.
  EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 190 + 3);
  EXPECT_EQ(report.find("Bob"), std::string::npos);
}

TEST(DiagnosticReportTest, Redaction) {
  const auto redact = [](std::string_view line, std::string_view computer, std::string_view user) {
    return DiagnosticReport::redact(line, computer, user);
  };
  // A home path is shortened to "~" first, and the line is dropped only if the user's name still
  // stands in it as a whole word, in upper or lower case. So "malice" stays, while a line with
  // both the path and "ALICE" goes.
  EXPECT_EQ(redact("open /Users/alice/Library/Prefs", "", "alice"), "open ~/Library/Prefs");
  EXPECT_EQ(redact("home /Users/alice", "", "alice"), "home ~");
  EXPECT_EQ(redact("/Users/alice2/x", "", "alice"), "/Users/alice2/x");
  EXPECT_EQ(redact("Hello Alice", "", "alice"), std::nullopt);
  EXPECT_EQ(redact("malice", "", "alice"), "malice");
  EXPECT_EQ(redact("/Users/alice/x and ALICE", "", "alice"), std::nullopt);
  // Empty names match nothing; otherwise every line would be dropped.
  EXPECT_EQ(redact("/Users/ and anything", "", ""), "/Users/ and anything");
  // Names are matched literally.
  EXPECT_EQ(redact("BobXMac", "Bob.Mac", ""), "BobXMac");
  EXPECT_EQ(redact("on bob.mac today", "Bob.Mac", ""), std::nullopt);
  // The name holds characters with a meaning in patterns, "\\E" and "(" among them. It ends in
  // "(", so at the end of the line no word boundary follows and the line stays; with "y" after it,
  // the line is dropped.
  EXPECT_EQ(redact("a\\Eb(", "a\\Eb(", ""), "a\\Eb(");
  EXPECT_EQ(redact("see a\\Eb(y", "a\\Eb(", ""), std::nullopt);
  // A name that ends in "]" matches only where a word character follows it.
  EXPECT_EQ(redact("mac[1] here", "mac[1]", ""), "mac[1] here");
  EXPECT_EQ(redact("mac[1]x", "mac[1]", ""), std::nullopt);
}

}  // namespace
}  // namespace crandle
