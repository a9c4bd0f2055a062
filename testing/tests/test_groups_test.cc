// The source a test's __FILE__ names, by an absolute path or by one relative to the folder the
// compiler ran in.

#include "testing/test_groups.h"

#include <gtest/gtest.h>

namespace tarvik::testing {
namespace {

TEST(SourcePathTest, ReadsARelativeNameFromTheCompileFolder) {
  const struct {
    std::string_view file;
    std::string_view path;
  } kCases[] = {
      {"/src/base/tests/a_test.cc", "/src/base/tests/a_test.cc"},
      {"../../base/tests/a_test.cc", "/src/base/tests/a_test.cc"},
      {"base/tests/a_test.cc", "/src/build/dev/base/tests/a_test.cc"},
      {"./gen/b_test.cc", "/src/build/dev/gen/b_test.cc"},
  };
  for (const auto& named : kCases) {
    EXPECT_EQ(sourcePath(named.file, "/src/build/dev"), named.path) << named.file;
  }
}

}  // namespace
}  // namespace tarvik::testing
