/*
 * Checks that a log of camera and microphone use comes back from disk as it was saved, in a file
 * and folder closed to other users, and that the file's place follows the environment.
 */
#include "mac-adapters/testing/use_log_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include "platform/tests/temporary_folder.h"
#include "testing/scoped_env.h"

namespace tarvik {
namespace {

// A failed stat is reported, and the zeroed status then gives mode 0.
mode_t modeOf(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
  return status.st_mode & 07777;
}

TEST(UseLogFileTest, SavesAPrivateFileAndLoadsItBack) {
  platform::testing::TemporaryFolder folder;
  const UseLogFile file(folder.at("state/tarvik/use-log.json"));
  // A file that is not there yet loads as an empty log.
  EXPECT_EQ(file.load(), UseLog());

  UseLog log;
  log.record(LiveUse{.cameraOn = true, .microphone = {LiveProgram{.name = "X"}}, .keys = {}},
             base::Date(100));
  ASSERT_TRUE(file.save(log));
  EXPECT_EQ(modeOf(file.path()), 0600u);
  EXPECT_EQ(modeOf(folder.at("state/tarvik")), 0700u);
  EXPECT_EQ(file.load().sessions, log.sessions);

  log.record(LiveUse::none, base::Date(200));
  // The use ended at 200, so this is one past the time it is kept, and the emptied log must
  // replace the saved one.
  log.prune(base::Date(200 + UseLog::kKeep + 1));
  ASSERT_TRUE(file.save(log));
  EXPECT_TRUE(file.load().sessions.empty());
}

TEST(UseLogFileTest, LivesInTheUsersStateFolder) {
  {
    const testing::ScopedEnv state("XDG_STATE_HOME", "/somewhere/state");
    EXPECT_EQ(UseLogFile::live()->path(), "/somewhere/state/tarvik/use-log.json");
  }
  // A relative path is not used; the place falls back to the home folder.
  const testing::ScopedEnv state("XDG_STATE_HOME", "relative");
  const char* home = ::getenv("HOME");
  ASSERT_NE(home, nullptr);
  EXPECT_EQ(UseLogFile::live()->path(), std::string(home) + "/.local/state/tarvik/use-log.json");
}

}  // namespace
}  // namespace tarvik
