// Stopping an app's launch jobs around its removal.

#include <gtest/gtest.h>

#include "RimvaleCore/removal/launch_stop.h"
#include "RimvaleCore/tests/removal_fixture.h"

namespace rimvale {
namespace {

using test_doubles::appAt;
using test_doubles::matchOf;

// Checks which launch labels count as an app's own and in what order they are disabled, stopped
// and enabled again. The fixture builds a bundle in a memory file system and hands LaunchStop
// three callbacks that only write to calls, so a test can compare the whole sequence. The stopper
// also returns answer, read at the moment of the call, so a test can change the outcome between
// calls.
class LaunchStopTest : public testing::Test {
 protected:
  MemoryFileSystem fs{base::Date(0)};
  std::vector<std::string> calls;
  LaunchStop::Result answer = LaunchStop::NotLoaded{};
  LaunchStop stop{.stopper =
                      [this](const std::string& label) {
                        calls.push_back("stop " + label);
                        return answer;
                      },
                  .disabler = [this](const std::string& label) { calls.push_back("off " + label); },
                  .enabler = [this](const std::string& label) { calls.push_back("on " + label); }};
  AppIdentity app = appAt("/Applications/Ex.app", "com.ex.app", {"com.ex.app.login", "com.ex.x"});

  // Each plist tests one rule. Login.app differs from the app's nested ID only in case and still
  // counts, Other.app carries a foreign ID, and nolabel.plist has no Label to use.
  void SetUp() override {
    const std::string library = "/Applications/Ex.app/Contents/Library/";
    fs.plistFile(library + "LoginItems/Login.app/Contents/Info.plist",
                 {{"CFBundleIdentifier", "com.ex.App.Login"}});
    fs.plistFile(library + "LoginItems/Other.app/Contents/Info.plist",
                 {{"CFBundleIdentifier", "com.other.login"}});
    fs.plistFile(library + "LaunchAgents/agent.plist", {{"Label", "com.ex.app.login"}});
    fs.plistFile(library + "LaunchAgents/x.plist", {{"Label", "com.ex.x"}});
    fs.plistFile(library + "LaunchAgents/Agent.PLIST", {{"Label", "com.ex.x.upper"}});
    fs.plistFile(library + "LaunchAgents/nolabel.plist", {{"Program", "/bin/x"}});
    // This makes the label in Agent.PLIST one of the app's own, so only the upper-case file
    // extension can keep it out of the result.
    app.nestedIDs.push_back("com.ex.x.upper");
  }
};

TEST_F(LaunchStopTest, PartsAreTheAppsOwnLabelsOnceEachSorted) {
  // Two labels that differ only in case both stay, each in the spelling its plist uses. Sorting is
  // by character code, so "App" comes before "app".
  EXPECT_EQ(LaunchStop::parts(app, fs),
            (std::vector<std::string>{"com.ex.App.Login", "com.ex.app.login", "com.ex.x"}));
  EXPECT_TRUE(LaunchStop::parts(appAt("/Applications/None.app", "com.none"), fs).empty());
}

TEST_F(LaunchStopTest, StopPartsDisablesThenStopsAndAllowEnables) {
  stop.stopParts(app, fs);
  stop.allowParts(app, fs);
  // Each label is disabled before it is stopped, and one label is finished before the next begins.
  EXPECT_EQ(calls, (std::vector<std::string>{"off com.ex.App.Login", "stop com.ex.App.Login",
                                             "off com.ex.app.login", "stop com.ex.app.login",
                                             "off com.ex.x", "stop com.ex.x", "on com.ex.App.Login",
                                             "on com.ex.app.login", "on com.ex.x"}));
  calls.clear();
  stop.stopParts(appAt("/Applications/None.app", "com.none"), fs);
  EXPECT_TRUE(calls.empty());
}

TEST_F(LaunchStopTest, BeforeStopsOnlyTheUsersLabelledAgents) {
  Match agent = matchOf("/Users/me/Library/LaunchAgents/com.ex.app.plist", Kind::launchAgent);
  agent.label = "com.ex.app";
  // Each variant differs from the good agent in one property, so that property alone explains why
  // it is passed over.
  Match daemon = agent;
  daemon.kind = Kind::launchDaemon;
  Match rootAgent = agent;
  rootAgent.needsRoot = true;
  Match unlabelled = agent;
  unlabelled.label.reset();
  for (const Match& match : {daemon, rootAgent, unlabelled}) {
    EXPECT_EQ(stop.before(match), std::nullopt);
  }
  // An empty answer from before also means a successful stop, so the recorded calls are what prove
  // that nothing was tried.
  EXPECT_TRUE(calls.empty());

  // Only a failed stop yields a skip, and it carries the stopper's text. Stopped and not loaded
  // both let the removal go on.
  answer = LaunchStop::Failed{"boom"};
  EXPECT_EQ(stop.before(agent), (Skip{agent.path, Skip::Why::couldNotStop, "boom"}));
  answer = LaunchStop::Stopped{};
  EXPECT_EQ(stop.before(agent), std::nullopt);
  answer = LaunchStop::NotLoaded{};
  EXPECT_EQ(stop.before(agent), std::nullopt);
  // Three stops and no "off" entry: before does not disable the label, unlike stopParts.
  EXPECT_EQ(calls, std::vector<std::string>(3, "stop com.ex.app"));
}

}  // namespace
}  // namespace rimvale
