// RootHelperService stopping and starting jobs, with a scripted launchctl run as the live runner
// runs the stand-in: by a fixed path, in the minimal environment, within its limit.

#include <gtest/gtest.h>

#include "helper-tool/tests/helper_test_mac.h"
#include "mac-adapters/helper_service/root_helper_service.h"

namespace tarvik::helper::testing {
namespace {

constexpr std::string_view kLabel = "com.maker.daemon";
constexpr std::string_view kPlist = "/Library/LaunchDaemons/com.maker.daemon.plist";

// One file for each label, below the folder of stop markers; its text is the path of the plist the
// job was loaded from.
std::string marker() { return std::string(kStopped) + "/" + std::string(kLabel); }

class ServiceJobsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TARVIK_SKIP_UNLESS_ROOT();
    mac_.write(kPlist,
               "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>Label</key>"
               "<string>com.maker.daemon</string></dict></plist>");
  }

  // Each call builds a new service, so nothing in memory links two requests of a test: what a hold
  // or stop leaves for the next request must lie in the files of `mac_`. The script may differ
  // from call to call.
  RootHelperReply handle(const RootHelperRequest& request, const std::string& script) const {
    return RootHelperService::live(mac_.mac(), launchctl(mac_, script)).handle(request);
  }
  RootHelperRequest stopJob() const {
    return {
        .verb = RootHelperVerb::stopJob, .path = std::string(kPlist), .label = std::string(kLabel)};
  }
  // Names no path: the plist to bootstrap has to come from the marker, so a test must have one in
  // place first.
  RootHelperRequest startJob() const {
    return {.verb = RootHelperVerb::startJob, .label = std::string(kLabel)};
  }
  // The state a successful stop leaves behind, made without running one, with the folder mode that
  // the stop test expects.
  void stopped() const {
    mac_.write(marker(), kPlist);
    ::chmod(mac_.host(kStopped).c_str(), 0700);
  }
  // A script that answers by its first argument: `print` reports the job as loaded from `plist`,
  // `bootout` runs the given shell text, and other verbs succeed. The doubled backslashes leave \t
  // and \n for the shell's printf to turn into a tab and a line end.
  std::string printing(std::string_view plist, std::string_view bootout) const {
    return "case \"$1\" in print) printf '\\tpath = " + std::string(plist) +
           "\\n'; exit 0;; bootout) " + std::string(bootout) + ";; *) exit 0;; esac";
  }

  TestMac mac_;
};

TEST_F(ServiceJobsTest, StopJobWritesTheMarkerAndBootsTheJobOut) {
  EXPECT_EQ(handle(stopJob(), printing(kPlist, "exit 0")), RootHelperReply{});
  EXPECT_EQ(mac_.contents(marker()), kPlist);
  EXPECT_EQ(mac_.mode(kStopped), 0700);
}

TEST_F(ServiceJobsTest, StopJobOfAJobLoadedFromAnotherPlistIsNotLoaded) {
  // The request names kPlist but `print` reports other.plist. Since bootout would have exited 0
  // here, the refusal can only come from comparing the two paths.
  EXPECT_EQ(handle(stopJob(), printing("/Library/LaunchDaemons/other.plist", "exit 0")),
            RootHelperReply{.refusal = RootHelperRefusal::notLoaded});
  EXPECT_FALSE(mac_.exists(marker()));
}

TEST_F(ServiceJobsTest, AFailedBootoutLeavesNoMarker) {
  // The job is loaded from the right plist, so the stop gets as far as bootout; its exit status 5
  // ends up in the detail. A marker left here would claim a stop that did not happen.
  EXPECT_EQ(handle(stopJob(), printing(kPlist, "exit 5")),
            (RootHelperReply{.refusal = RootHelperRefusal::failed, .detail = "launchctl 5"}));
  EXPECT_FALSE(mac_.exists(marker()));
}

TEST_F(ServiceJobsTest, ABootoutPastItsLimitFailsWithMinusOne) {
  // Only bootout sleeps, so `print` has already answered. A run cut off at its limit has no exit
  // status, and -1 takes its place in the detail.
  EXPECT_EQ(handle(stopJob(), printing(kPlist, "sleep 5")),
            (RootHelperReply{.refusal = RootHelperRefusal::failed, .detail = "launchctl -1"}));
  EXPECT_FALSE(mac_.exists(marker()));
}

TEST_F(ServiceJobsTest, APrintPastItsLimitIsNotLoaded) {
  // The script sleeps for every verb, so the first question, whether the job is loaded, gets no
  // answer. That counts as not loaded rather than as failed, unlike a bootout that runs out of
  // time.
  EXPECT_EQ(handle(stopJob(), "sleep 5"), RootHelperReply{.refusal = RootHelperRefusal::notLoaded});
  EXPECT_FALSE(mac_.exists(marker()));
}

TEST_F(ServiceJobsTest, AFailedBootstrapStillRemovesTheMarker) {
  stopped();
  // The marker goes whatever bootstrap returns, so a failed start is reported once and leaves no
  // stopped job on record.
  EXPECT_EQ(handle(startJob(), "exit 3"),
            (RootHelperReply{.refusal = RootHelperRefusal::failed, .detail = "launchctl 3"}));
  EXPECT_FALSE(mac_.exists(marker()));
}

TEST_F(ServiceJobsTest, StartJobBootstrapsTheMarkersPlist) {
  stopped();
  const std::string seen = mac_.host("/bootstrap-arguments");
  EXPECT_EQ(handle(startJob(), "echo \"$@\" > " + seen), RootHelperReply{});
  std::ifstream in(seen);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "bootstrap system " + std::string(kPlist));
  EXPECT_FALSE(mac_.exists(marker()));
}

// Holding the plist of a job that was stopped: the record keeps the label only when the stop
// marker names that very path; put back then starts the job, and erase forgets it.
struct StoppedHoldCase {
  const char* name;
  const char* markerNames;
  bool recorded;
};

class StoppedHoldTest : public ServiceJobsTest,
                        public ::testing::WithParamInterface<StoppedHoldCase> {};

TEST_P(StoppedHoldTest, PutBackStartsOnlyTheJobWhoseMarkerNamedThePlist) {
  // Written by hand instead of through `stopped()`, because the path inside the marker is what
  // differs between the cases.
  mac_.write(marker(), GetParam().markerNames);
  ::chmod(mac_.host(kStopped).c_str(), 0700);
  const std::string runs = mac_.host("/launchctl-runs");
  // Appends, so the file gathers the runs of both requests below, the hold and the put back.
  const std::string logging = "echo \"$@\" >> " + runs;
  RootHelperRequest hold = mac_.hold(kPlist);
  hold.label = std::string(kLabel);
  ASSERT_TRUE(handle(hold, logging).ok());
  const std::string record =
      mac_.contents(std::string(kHeld) + "/" + std::string(kHoldID) + "/record.json");
  EXPECT_EQ(record.find("\"stoppedLabel\":\"com.maker.daemon\"") != std::string::npos,
            GetParam().recorded)
      << record;

  EXPECT_EQ(handle({.verb = RootHelperVerb::putBack, .id = std::string(kHoldID)}, logging),
            RootHelperReply{});
  // Compares the whole log: a recorded label gives exactly one bootstrap, which also shows that
  // the hold ran nothing, and without one launchctl is not run at all.
  EXPECT_EQ(mac_.contents("/launchctl-runs"),
            GetParam().recorded ? "bootstrap system " + std::string(kPlist) + "\n" : "");
  // A marker that names another plist belongs to another stop, so putting this file back must
  // leave it alone.
  EXPECT_EQ(mac_.exists(marker()), !GetParam().recorded);
}

INSTANTIATE_TEST_SUITE_P(
    Markers, StoppedHoldTest,
    ::testing::Values(StoppedHoldCase{"ThisPlist", "/Library/LaunchDaemons/com.maker.daemon.plist",
                                      true},
                      StoppedHoldCase{"AnotherPlist", "/Library/LaunchDaemons/other.plist", false}),
    [](const auto& info) { return std::string(info.param.name); });

// A put back whose job does not start again still puts the file back and clears the record
// and the marker, and says the job did not start.
TEST_F(ServiceJobsTest, APutBackWhoseBootstrapFailsSaysTheJobDidNotStart) {
  stopped();
  RootHelperRequest hold = mac_.hold(kPlist);
  hold.label = std::string(kLabel);
  ASSERT_TRUE(handle(hold, "exit 0").ok());
  // Only bootstrap fails, so the missing start is the one thing that can go wrong in the put back.
  const std::string failing = "case \"$1\" in bootstrap) exit 5;; *) exit 0;; esac";
  // The reply carries a detail but no refusal: the file is back, and the failed start is only a
  // remark on a request that succeeded.
  EXPECT_EQ(handle({.verb = RootHelperVerb::putBack, .id = std::string(kHoldID)}, failing),
            RootHelperReply{.detail = std::string(kNotStartedDetail)});
  EXPECT_TRUE(mac_.exists(kPlist));
  EXPECT_FALSE(mac_.exists(marker()));
  EXPECT_FALSE(mac_.exists(std::string(kHeld) + "/" + std::string(kHoldID)));
}

TEST_F(ServiceJobsTest, EraseForgetsTheStoppedJobOfItsRecord) {
  stopped();
  RootHelperRequest hold = mac_.hold(kPlist);
  hold.label = std::string(kLabel);
  ASSERT_TRUE(handle(hold, "exit 0").ok());
  EXPECT_EQ(handle({.verb = RootHelperVerb::erase, .id = std::string(kHoldID)}, "exit 0"),
            RootHelperReply{});
  // With the file erased there is nothing left to start the job from, so its marker must not
  // outlive the record.
  EXPECT_FALSE(mac_.exists(marker()));
  EXPECT_FALSE(mac_.exists(kPlist));
}

TEST_F(ServiceJobsTest, AToolOutsideRootsFoldersNeverRuns) {
  // The stand-in lies in a folder its owner may write in, so it is not root's alone.
  const ToolRunner run = launchctl(mac_, "exit 0");
  ::chmod(mac_.outside().c_str(), 0777);
  // Calls the runner directly, without the service. The script would exit 0, so -1 shows that it
  // was refused before it ran.
  EXPECT_EQ(run(std::string(kLaunchctl), {"print", "system/x"}).status, -1);
  ::chmod(mac_.outside().c_str(), 0755);
}

}  // namespace
}  // namespace tarvik::helper::testing
