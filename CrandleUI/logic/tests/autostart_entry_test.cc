/*
 * Checks the desktop entry that starts a program at login: where its folder lies, how the command
 * line is quoted, what the text contains and how its status is read back. The cases are plain text
 * in and out, so no file is written.
 */
#include "CrandleUI/logic/autostart_entry.h"

#include <gtest/gtest.h>

namespace crandle::ui {
namespace {

TEST(AutostartEntryTest, TheFolderFallsBackToDotConfigUnlessTheVariableIsAbsolute) {
  EXPECT_EQ(autostartFolder("/xdg", "/home/ann"), "/xdg/autostart");
  EXPECT_EQ(autostartFolder(std::nullopt, "/home/ann"), "/home/ann/.config/autostart");
  EXPECT_EQ(autostartFolder("", "/home/ann"), "/home/ann/.config/autostart");
  // A relative path is treated like an unset or empty variable.
  EXPECT_EQ(autostartFolder("relative/config", "/home/ann"), "/home/ann/.config/autostart");
}

// Two layers of escaping apply. Quoting puts a backslash before a quote, dollar sign, backtick or
// backslash, and the entry's string format then doubles every backslash. One backslash thus ends
// up as four, and a quote gets two before it. A percent sign is doubled, since a single one starts
// a field code, and a real line break is written as \n.
TEST(AutostartEntryTest, ExecArgumentsAreQuotedSoTheyStayOneArgument) {
  struct Case {
    std::string argument;
    std::string written;
  } cases[] = {
      {"/usr/bin/tarvik", R"("/usr/bin/tarvik")"},
      {"/opt/My App/tarvik", R"("/opt/My App/tarvik")"},
      {R"(/tmp/a"; rm -rf ~; ")", R"("/tmp/a\\"; rm -rf ~; \\"")"},
      {"/tmp/$HOME`id`", R"("/tmp/\\$HOME\\`id\\`")"},
      {R"(/tmp/back\slash)", R"("/tmp/back\\\\slash")"},
      {"/tmp/100%", R"("/tmp/100%%")"},
      {"/tmp/line\nbreak", R"("/tmp/line\nbreak")"},
  };
  for (const Case& c : cases) EXPECT_EQ(execArgument(c.argument), c.written) << c.argument;
}

TEST(AutostartEntryTest, TheEntryStartsTheProgramWithItsArguments) {
  EXPECT_EQ(autostartEntry("Tarvik", "/opt/tarvik bin/tarvik", {"--login-item"}),
            "[Desktop Entry]\nType=Application\nName=Tarvik\n"
            "Exec=\"/opt/tarvik bin/tarvik\" \"--login-item\"\n");
  // Ties the writer to the reader: a fresh entry must count as on.
  EXPECT_EQ(entryStatus(autostartEntry("Tarvik", "/bin/t", {})), LoginStatus::on);
}

// Spaces around the equals sign and CRLF line ends must not hide a key. Hidden in a later group is
// ignored, and a text without the group header is off, whatever its keys say.
TEST(AutostartEntryTest, StatusReadsTheDesktopEntryGroupOnly) {
  struct Case {
    std::string text;
    LoginStatus status;
  } cases[] = {
      {"[Desktop Entry]\nExec=x\n", LoginStatus::on},
      {"[Desktop Entry]\nHidden=true\n", LoginStatus::off},
      {"[Desktop Entry]\nHidden = true \n", LoginStatus::off},
      {"[Desktop Entry]\nHidden=false\n", LoginStatus::on},
      {"[Desktop Entry]\nX-GNOME-Autostart-enabled=false\n", LoginStatus::off},
      {"[Desktop Entry]\r\nX-GNOME-Autostart-enabled=false\r\n", LoginStatus::off},
      {"[Desktop Entry]\nX-GNOME-Autostart-enabled=true\n", LoginStatus::on},
      {"[Desktop Entry]\n[Desktop Action x]\nHidden=true\n", LoginStatus::on},
      {"Exec=x\nHidden=false\n", LoginStatus::off},
      {"", LoginStatus::off},
  };
  for (const Case& c : cases) EXPECT_EQ(entryStatus(c.text), c.status) << c.text;
}

}  // namespace
}  // namespace crandle::ui
