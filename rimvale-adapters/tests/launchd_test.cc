// The user's launch jobs through launchctl: labels, stopping, enabling and disabling.

#include "rimvale-adapters/launchd/launchd.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <deque>

#include "base/plist.h"
#include "platform/tests/temporary_folder.h"

namespace rimvale {
namespace {

// Answers each run with the next scripted result and keeps the arguments it was given.
struct RecordingTool {
  // Taken from the front, one for each run.
  std::deque<Launchd::Result> answers = {};
  std::vector<std::vector<std::string>> runs = {};

  // The closure holds this object's address, so the tool must outlive the Run made from it.
  Launchd::Run run() {
    return [this](const std::vector<std::string>& arguments) {
      runs.push_back(arguments);
      // Once the script is used up each run answers 113, which stop takes to mean that the job is
      // not loaded.
      Launchd::Result next = answers.empty() ? Launchd::Result{113, ""} : answers.front();
      if (!answers.empty()) answers.pop_front();
      return next;
    };
  }
};

// The jobs belong to the login session of the user running the test, so the target is built from
// the process's own user number.
const std::string kTarget = "gui/" + std::to_string(getuid()) + "/com.x.agent";

TEST(LaunchdTest, RefusesWhatIsNoLabelWithoutRunningAnything) {
  RecordingTool tool;
  // Each of these could change what launchctl is told: a leading dash reads as an option, and a
  // slash would add a part to the target.
  for (const std::string label : {"", "-x", "a b", "a/b", "a\nb"}) {
    EXPECT_EQ(Launchd::stop(tool.run(), label),
              LaunchStop::Result(LaunchStop::Failed{"not a label"}))
        << label;
    Launchd::allow(tool.run(), label, true);
  }
  EXPECT_TRUE(tool.runs.empty());
  // Letters outside ASCII are allowed, so the check must not be narrowed to plain Latin letters.
  for (const std::string label : {"com.exämple.agent", "x", "a-b_c.1", "com.例え.agent"}) {
    EXPECT_TRUE(Launchd::isLabel(label)) << label;
  }
}

TEST(LaunchdTest, StopsLoadedJobsAndSaysWhyOneStayed) {
  struct Case {
    std::deque<Launchd::Result> answers;  // print, bootout, print
    LaunchStop::Result result;
    std::size_t runs;
  };
  // The second print decides, not the status of bootout: a bootout that answers 5 still counts as
  // Stopped when the next print gives 113. If the job is still there, the reason is bootout's text
  // with the blanks around it cut off, or "still loaded" when that text is empty.
  const std::vector<Case> cases{
      {{{113, ""}}, LaunchStop::NotLoaded{}, 1},
      {{{0, ""}, {0, ""}, {0, ""}}, LaunchStop::Failed{"still loaded"}, 3},
      {{{0, ""}, {1, "  Boot-out failed: 5\n"}, {0, ""}},
       LaunchStop::Failed{"Boot-out failed: 5"},
       3},
      {{{0, ""}, {5, "Boot-out failed: 5"}, {113, ""}}, LaunchStop::Stopped{}, 3},
      {{{0, ""}, {0, ""}, {113, ""}}, LaunchStop::Stopped{}, 3},
  };
  for (const Case& test : cases) {
    RecordingTool tool{.answers = test.answers};
    EXPECT_EQ(Launchd::stop(tool.run(), "com.x.agent"), test.result);
    // Stops the test here on a wrong count, since the lines below index into the runs.
    ASSERT_EQ(tool.runs.size(), test.runs);
    EXPECT_EQ(tool.runs[0], (std::vector<std::string>{"print", kTarget}));
    if (test.runs > 1) {
      EXPECT_EQ(tool.runs[1], (std::vector<std::string>{"bootout", kTarget}));
    }
  }
  // With an empty script both runs answer 113. Only the arguments matter here: each closure makes
  // a single run and does not print first.
  RecordingTool tool;
  const LaunchStop live = Launchd::live(tool.run());
  live.disabler("com.x.agent");
  live.enabler("com.x.agent");
  EXPECT_EQ(tool.runs,
            (std::vector<std::vector<std::string>>{{"disable", kTarget}, {"enable", kTarget}}));
}

TEST(LaunchdTest, TheStandInRecordsTheStateInTheMacsOverrides) {
  const platform::testing::TemporaryFolder mac;
  mac.folder("Users/ann");
  const auto run = Launchd::liveRun(
      {.kind = platform::MacChoice::Kind::mounted, .folder = mac.path(), .user = "ann"},
      platform::MacTools(TARVIK_TOOL_FOLDER));
  const std::string overrides =
      "private/var/db/com.apple.xpc.launchd/disabled." + std::to_string(getuid()) + ".plist";
  // A missing or unreadable file gives an empty dictionary, so the comparison fails with a message
  // instead of the test crashing.
  const auto recorded = [&] {
    const auto value = base::parsePlist(mac.contents(overrides));
    return value && value->dictionary() ? *value->dictionary() : base::PlistDictionary{};
  };
  // The file records what is disabled, so the values are the reverse of the argument: false writes
  // true. Allowing the job again sets its entry to false and does not remove it.
  Launchd::allow(run, "com.x.agent", false);
  EXPECT_EQ(recorded(), (base::PlistDictionary{{"com.x.agent", true}}));
  Launchd::allow(run, "com.x.agent", true);
  EXPECT_EQ(recorded(), (base::PlistDictionary{{"com.x.agent", false}}));
  // No launchd runs for a Mac folder: nothing is loaded, so nothing needs stopping.
  EXPECT_FALSE(Launchd::isLoaded(run, "com.x.agent"));
  EXPECT_EQ(Launchd::stop(run, "com.x.agent"), LaunchStop::Result(LaunchStop::NotLoaded{}));
  // A tool that cannot start answers -1.
  EXPECT_EQ(Launchd::liveRun(
                {.kind = platform::MacChoice::Kind::mounted, .folder = mac.path(), .user = "ann"},
                platform::MacTools("/nonexistent"))({"print", kTarget})
                .status,
            -1);
}

TEST(LaunchdTest, AnAnswerCutShortGivesNoReason) {
  const platform::testing::TemporaryFolder tools;
  // The second script writes two million letters before its reason. That is more than is kept, so
  // the text is dropped whole while the status 5 still comes through.
  const struct {
    std::string script;
    Launchd::Result result;
  } cases[] = {
      {"echo 'Boot-out failed: 5: Input/output error'; exit 5",
       {5, "Boot-out failed: 5: Input/output error\n"}},
      {"head -c 2000000 /dev/zero | tr '\\0' a; echo; echo 'Boot-out failed'; exit 5", {5, ""}},
  };
  for (const auto& c : cases) {
    // Both passes write the same path, and the script needs its execute bit before it can be
    // started by name.
    tools.file("launchctl", "#!/bin/sh\n" + c.script + "\n");
    ::chmod(tools.at("launchctl").c_str(), 0755);
    const auto run = Launchd::liveRun(
        {.kind = platform::MacChoice::Kind::mounted, .folder = tools.path(), .user = "ann"},
        platform::MacTools(tools.path()));
    EXPECT_EQ(run({"bootout", kTarget}), c.result) << c.script;
  }
}

}  // namespace
}  // namespace rimvale
