// The command line as a person types it: which arguments run the program, which print help or
// the version, and which are refused with one line.

#include "Tarvik/app/command_line.h"

#include <gtest/gtest.h>

namespace tarvik {
namespace {

using Action = CommandLine::Action;

TEST(CommandLineTest, EachArgumentListGetsItsAction) {
  struct Case {
    std::vector<std::string> arguments;
    Action action;
  };
  const std::vector<Case> cases = {
      {{}, Action::run},
      {{"--mac", "/srv/mac", "--mac-user", "anna"}, Action::run},
      {{"--mac=/srv/mac", "--mac-user=anna", "--login-item", "--no-hotkeys"}, Action::run},
      {{"quodlane-tarvik://scan?path=%2FUsers"}, Action::run},
      // Qt's own options, and the values that follow them, are left to Qt.
      {{"-platform", "offscreen", "-style", "fusion"}, Action::run},
      // A switch's value is never read as a switch.
      {{"--mac", "--version"}, Action::run},
      {{"--help"}, Action::help},
      {{"-h", "--bogus"}, Action::help},
      {{"--mac", "/srv/mac", "--help"}, Action::help},
      {{"--version", "--help"}, Action::version},
      {{"--bogus"}, Action::refuse},
      {{"--macfoo"}, Action::refuse},
      {{"--mac-users=anna"}, Action::refuse},
      {{"--no-hotkeys", "--unknown", "--help"}, Action::refuse},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& argument : c.arguments) shown += argument + " ";
    EXPECT_EQ(CommandLine::of(c.arguments).action, c.action) << shown;
  }
}

TEST(CommandLineTest, ARefusalIsOneLineThatNamesTheSwitch) {
  const CommandLine line = CommandLine::of({"--colour"});
  EXPECT_EQ(line.refusal, "unknown switch --colour; tarvik --help lists them");
  // The program to start under Xvfb, by its path, as a shell takes it.
  EXPECT_EQ(noDisplayText("/usr/bin/tarvik").find('\n'), std::string::npos);
  for (const auto& [program, shown] : std::vector<std::pair<std::string, std::string>>{
           {"/usr/bin/tarvik", "xvfb-run /usr/bin/tarvik"},
           {"/home/ann/my tree/tarvik", "xvfb-run '/home/ann/my tree/tarvik'"},
           {"/home/ann's/tarvik", "xvfb-run '/home/ann'\\''s/tarvik'"}}) {
    EXPECT_TRUE(noDisplayText(program).ends_with(": " + shown)) << noDisplayText(program);
  }
}

// A launch at login gets neither this launch's switches nor its environment: only a Mac chosen
// by default needs nothing to be found again.
TEST(CommandLineTest, ALaunchAtLoginIsToldTheMacUnlessItIsTheDefaultDemo) {
  using Source = platform::MacRequest::Source;
  const platform::MacChoice mounted{
      .kind = platform::MacChoice::Kind::mounted, .folder = "/mnt/a mac", .user = "ann"};
  const platform::MacChoice demo{
      .kind = platform::MacChoice::Kind::demo, .folder = "/home/u/demo-mac", .user = "fixture"};
  const std::vector<std::string> toMounted{"--mac", "/mnt/a mac", "--mac-user", "ann"};
  struct Case {
    Source source;
    platform::MacChoice mac;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {Source::argument, mounted, toMounted},
      {Source::environment, mounted, toMounted},
      {Source::argument, demo, {"--mac", "/home/u/demo-mac", "--mac-user", "fixture"}},
      {Source::demoDefault, demo, {}},
  };
  for (const Case& c : cases) {
    const platform::MacRequest request{.folder = "given", .user = std::nullopt, .source = c.source};
    EXPECT_EQ(loginArgumentsOf(request, c.mac), c.expected) << c.mac.folder;
  }
}

TEST(CommandLineTest, TheUsageNamesEverySwitchAndTheScanLink) {
  const std::string usage = usageText();
  for (const char* named : {"--mac FOLDER", "--mac-user NAME", "--login-item", "--no-hotkeys",
                            "--help", "--version", "quodlane-tarvik://scan?path=PATH"}) {
    EXPECT_NE(usage.find(named), std::string::npos) << named;
  }
  EXPECT_EQ(versionText("0.1.0"), "Tarvik 0.1.0\n");
}

}  // namespace
}  // namespace tarvik
