/*
 * Checks that names are compared as people expect, with numbers by value (9 before 10) and case
 * ignored, and that the comparison may run in several threads at once.
 */
#include "base/standard_compare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace base {
namespace {

TEST(StandardCompare, OrdersAsAFileBrowserDoes) {
  struct Case {
    std::string a, b;
    std::weak_ordering expected;
  };
  const std::vector<Case> cases{
      {"Viewer 9", "Viewer 10", std::weak_ordering::less},
      {"alpha", "Beta", std::weak_ordering::less},
      {"Notes", "notes", std::weak_ordering::equivalent},
      {"cafe", "café", std::weak_ordering::less},
      {"File2", "file1", std::weak_ordering::greater},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(localizedStandardCompare(c.a, c.b), c.expected) << c.a << " / " << c.b;
  }
}

TEST(StandardCompare, SortsFromSeveralThreads) {
  std::vector<std::thread> threads;
  // All four lists exist before the first thread starts, so the references the threads hold stay
  // valid. Each thread sorts its own list, and just the comparison is shared between them.
  std::vector<std::vector<std::string>> lists(4, {"b 10", "B 2", "a", "c 1"});
  for (auto& list : lists) {
    threads.emplace_back([&list] {
      std::sort(list.begin(), list.end(), [](const std::string& x, const std::string& y) {
        return localizedStandardCompare(x, y) < 0;
      });
    });
  }
  for (auto& thread : threads) thread.join();
  for (const auto& list : lists) {
    EXPECT_EQ(list, (std::vector<std::string>{"a", "B 2", "b 10", "c 1"}));
  }
}

}  // namespace
}  // namespace base
