// The main of every test program: GoogleTest and GoogleMock, where the filter "group=NAME"
// stands for the tests of one group (testing/test_groups.h).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <string>

#include "testing/test_groups.h"

namespace tarvik::testing {
namespace {

// The paths are compared as text, so the resolved name has to match the listed one exactly.
std::optional<std::string_view> groupOf(std::string_view file) {
  const std::string path = sourcePath(file, compileFolder());
  for (const GroupSource& source : groupSources())
    if (source.file == path) return source.group;
  return std::nullopt;
}

}  // namespace

std::string sourcePath(std::string_view file, std::string_view compileFolder) {
  const std::filesystem::path named(file);
  if (named.is_absolute()) return std::string(file);
  // Normalised as text, without asking the file system: "../../base/a.cc" from "/src/build/dev"
  // becomes "/src/base/a.cc".
  return (std::filesystem::path(compileFolder) / named).lexically_normal().string();
}

std::optional<std::string> filterOfGroup(std::string_view group) {
  const ::testing::UnitTest& tests = *::testing::UnitTest::GetInstance();
  std::string filter;
  for (int i = 0; i < tests.total_test_suite_count(); ++i) {
    const ::testing::TestSuite& suite = *tests.GetTestSuite(i);
    for (int j = 0; j < suite.total_test_count(); ++j) {
      const ::testing::TestInfo& test = *suite.GetTestInfo(j);
      const auto owner = groupOf(test.file());
      // Checked before the groups are compared, so one test without a group fails the selection of
      // any group, not just its own.
      if (!owner) {
        std::cerr << test.test_suite_name() << "." << test.name() << " of " << test.file()
                  << " belongs to no test group\n";
        return std::nullopt;
      }
      if (*owner != group) continue;
      // GoogleTest separates the patterns of a filter by ':', as in "SuiteA.one:SuiteB.two".
      if (!filter.empty()) filter += ':';
      filter.append(test.test_suite_name()).append(".").append(test.name());
    }
  }
  return filter.empty() ? "-*" : filter;
}

}  // namespace tarvik::testing

int main(int argc, char** argv) {
  ::testing::InitGoogleMock(&argc, argv);
  // Read after InitGoogleMock, which takes the flag from the command line; before it, the filter
  // given there would not be seen.
  const std::string filter = GTEST_FLAG_GET(filter);
  // Any other filter stays as it was given.
  if (filter.starts_with(tarvik::testing::kGroupFilterPrefix)) {
    const auto selected = tarvik::testing::filterOfGroup(
        std::string_view(filter).substr(tarvik::testing::kGroupFilterPrefix.size()));
    // Ends with status 1 before a test runs, so the ungrouped test shows up as a failure.
    if (!selected) return 1;
    GTEST_FLAG_SET(filter, *selected);
  }
  return RUN_ALL_TESTS();
}
