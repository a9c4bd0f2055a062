/*
 * Checks that text is shown on one line, with control characters escaped and invalid UTF-8
 * replaced.
 */
#include "base/one_line.h"

#include <gtest/gtest.h>

#include <string>

namespace base {
namespace {

TEST(OneLineTest, EscapesControlCharactersAndRepairsTheRest) {
  // Newline and tab get short escapes, other control characters two hex digits. The text with a
  // zero byte needs its length of 4, or it would end at that byte.
  const struct {
    std::string text;
    std::string shown;
  } cases[] = {
      {"/Users/ann/Library/LaunchAgents", "/Users/ann/Library/LaunchAgents"},
      {"/Users/a\nb", "/Users/a\\nb"},
      {"/x\ty", "/x\\ty"},
      {std::string("/e\x1b[1m"), "/e\\x1b[1m"},
      {std::string("/del\x7f"), "/del\\x7f"},
      {std::string("/z\0z", 4), "/z\\x00z"},
      {"/bad\xff", "/bad\xEF\xBF\xBD"},
      {"/caf\xC3\xA9", "/caf\xC3\xA9"},
  };
  for (const auto& c : cases) EXPECT_EQ(oneLine(c.text), c.shown) << c.shown;
}

}  // namespace
}  // namespace base
