/*
 * Checks how samples of who uses the microphone and camera are joined into sessions, and how these
 * are stored. Each call to record either lengthens a session or opens a new one, judged by device,
 * program and the time since it was last seen, so samples are meant to come in order of time. The
 * kept sessions are then pruned by age, listed by device, and written to and read from JSON.
 * Reading keeps whatever entries it can and gives an empty log when there are none.
 */
#include "TarvikCore/access/use_log.h"

#include <gtest/gtest.h>

namespace tarvik {
namespace {

using Device = UseLog::Device;
using Session = UseLog::Session;

constexpr base::Date kNewYear(757382400);  // 2025-01-01T00:00:00Z

LiveProgram mic(const std::string& name, std::optional<std::string> bundleID = std::nullopt) {
  return LiveProgram{.name = name, .bundleID = std::move(bundleID)};
}

LiveUse micUse(std::vector<LiveProgram> programs, bool camera = false) {
  // The camera is a mere yes or no without a program, which is why camera sessions below have no
  // app.
  return LiveUse{.cameraOn = camera, .microphone = std::move(programs), .keys = {}};
}

base::Date at(double seconds) { return kNewYear.addingSeconds(seconds); }

Session micSession(const std::string& app, double start, double end,
                   std::optional<std::string> bundleID = std::nullopt) {
  return Session{.device = Device::microphone,
                 .app = app,
                 .bundleID = bundleID,
                 .start = at(start),
                 .end = at(end)};
}

TEST(UseLogTest, AnEmptySampleOnlySetsTheLastSample) {
  UseLog log;
  log.record(LiveUse::none, at(0));
  EXPECT_TRUE(log.sessions.empty());
  EXPECT_EQ(log.lastSample, at(0));
}

TEST(UseLogTest, SessionsFollowTheSamples) {
  struct Case {
    const char* what;
    std::vector<std::pair<double, bool>> samples;  // time, whether "X" records
    std::vector<Session> sessions;
  };
  // A session ends at the last sample that saw the program, not at the one that missed it: seen at
  // 0 and missed at 1, it ends at 0. Seen again at 30 it goes on, at 31 a new one starts. If no
  // sample missed it, even 60 s between samples do not split it. A sample from before the last end
  // adds nothing.
  const std::vector<Case> cases{
      {"every 10 s", {{0, true}, {10, true}, {20, true}}, {micSession("X", 0, 20)}},
      {"every 60 s, each seen", {{0, true}, {60, true}, {120, true}}, {micSession("X", 0, 120)}},
      {"a gap of one sample",
       {{0, true}, {60, false}, {120, true}},
       {micSession("X", 0, 0), micSession("X", 120, 120)}},
      {"30 s after the end", {{0, true}, {1, false}, {30, true}}, {micSession("X", 0, 30)}},
      {"31 s after the end",
       {{0, true}, {1, false}, {31, true}},
       {micSession("X", 0, 0), micSession("X", 31, 31)}},
      {"a sample back in time",
       {{100, true}, {101, false}, {50, true}},
       {micSession("X", 100, 100)}},
  };
  for (const Case& c : cases) {
    UseLog log;
    for (const auto& [time, seen] : c.samples) {
      log.record(micUse(seen ? std::vector{mic("X")} : std::vector<LiveProgram>{}), at(time));
    }
    EXPECT_EQ(log.sessions, c.sessions) << c.what;
  }
}

TEST(UseLogTest, SessionsAreKeptApartByDeviceAndIdentifier) {
  UseLog log;
  // The same program twice in one sample makes one session. The sample at 5 has the same name with
  // another identifier, so it opens a new one.
  log.record(micUse({mic("X", "b"), mic("X", "b")}, /*camera=*/true), at(0));
  log.record(micUse({mic("X", "c")}), at(5));
  EXPECT_EQ(log.sessions, (std::vector<Session>{
                              micSession("X", 0, 0, "b"),
                              Session{.device = Device::camera, .start = at(0), .end = at(0)},
                              micSession("X", 5, 5, "c"),
                          }));
}

TEST(UseLogTest, PruneKeepsThirtyDaysExactly) {
  UseLog log;
  log.record(micUse({mic("X")}), at(0));
  // At exactly kKeep seconds after its end the session stays; one second later it goes.
  log.prune(at(UseLog::kKeep));
  EXPECT_EQ(log.sessions.size(), 1u);
  log.prune(at(UseLog::kKeep + 1));
  EXPECT_TRUE(log.sessions.empty());
}

TEST(UseLogTest, RecentGivesTheFiveLatestOfADevice) {
  UseLog log;
  for (int i = 0; i < 7; ++i) {
    log.sessions.push_back(Session{.device = Device::camera, .start = at(i), .end = at(i)});
    // The microphone sessions are all later than the camera's, so they would fill the result if
    // the device were not checked first.
    log.sessions.push_back(micSession("X", 100 + i, 100 + i));
  }
  const std::vector<Session> recent = log.recent(Device::camera);
  ASSERT_EQ(recent.size(), 5u);
  // Of the starts 0 to 6 the five latest are given, newest first: 6 down to 2.
  EXPECT_EQ(recent.front().start, at(6));
  EXPECT_EQ(recent.back().start, at(2));
}

TEST(UseLogTest, StoredForm) {
  UseLog log;
  log.sessions = {micSession("X", 0, 10, "b")};
  EXPECT_EQ(base::rawText(log.encode()),
            R"({"sessions":[{"device":"microphone","app":"X","bundleID":"b","start":757382400,)"
            R"("end":757382410}]})");

  // A start at half a second keeps its fraction, while whole seconds are written without one. The
  // missing app and identifier are left out, not written as null.
  log.sessions.push_back(Session{.device = Device::camera, .start = at(0.5), .end = at(20)});
  const std::string text = std::string(base::rawText(log.encode()));
  EXPECT_NE(text.find(R"({"device":"camera","start":757382400.5,"end":757382420})"),
            std::string::npos)
      << text;

  // The time of the last sample is not stored, so a loaded log starts without one.
  log.lastSample = at(30);
  const UseLog loaded = UseLog::load(log.encode());
  EXPECT_EQ(loaded.sessions, log.sessions);
  EXPECT_EQ(loaded.lastSample, std::nullopt);
}

TEST(UseLogTest, LoadDropsOnlyWhatDoesNotRead) {
  EXPECT_EQ(UseLog::load(std::nullopt), UseLog());
  for (const char* text : {"", "[]", "{}", R"({"sessions":{}})", "not json"}) {
    EXPECT_EQ(UseLog::load(base::bytesOf(text)), UseLog()) << text;
  }
  // An unknown device, a start that is text and a missing start each cost only their own entry.
  // The sound one among them is kept.
  const UseLog loaded = UseLog::load(
      base::bytesOf(R"({"sessions":[{"device":"speaker","start":1,"end":2},)"
                    R"({"device":"microphone","app":"X","start":0,"end":10},)"
                    R"({"device":"camera","start":"x","end":2},{"device":"camera","end":2}]})"));
  EXPECT_EQ(loaded.sessions, (std::vector<Session>{Session{.device = Device::microphone,
                                                           .app = "X",
                                                           .start = base::Date(0),
                                                           .end = base::Date(10)}}));
}

}  // namespace
}  // namespace tarvik
