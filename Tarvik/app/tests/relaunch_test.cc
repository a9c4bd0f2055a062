// Starting a program anew: the arguments reach it one by one as they were, shell characters
// and blanks included, and a program that cannot run is reported as not started.

#include "Tarvik/app/relaunch.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>

#include "CrandleUI/testing/screenshot.h"
#include "Tarvik/app/tests/argument_probe_output.h"

namespace tarvik {
namespace {

TEST(RelaunchTest, TheProgramGetsEachArgumentAsItWas) {
  crandle::ui::testing::ensureApplication();
  testing::ProbeOutput output;
  const std::vector<std::string> arguments = {"--mac",      "/Users/a b", "x;y && z",
                                              "$(echo no)", "",           "'quoted'"};
  ASSERT_TRUE(startDetached(TARVIK_ARGUMENT_PROBE, arguments));
  EXPECT_EQ(output.wait(), arguments);
}

TEST(RelaunchTest, AProgramThatCannotRunIsNotStarted) {
  crandle::ui::testing::ensureApplication();
  QTemporaryDir folder;
  EXPECT_FALSE(startDetached(folder.filePath("missing").toStdString(), {}));
  const std::string plain = folder.filePath("not-a-program").toStdString();
  std::ofstream(plain) << "text";
  EXPECT_FALSE(startDetached(plain, {"--mac", "/m"}));
}

}  // namespace
}  // namespace tarvik
