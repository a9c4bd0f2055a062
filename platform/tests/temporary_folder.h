#ifndef TARVIK_PLATFORM_TESTS_TEMPORARY_FOLDER_H_
#define TARVIK_PLATFORM_TESTS_TEMPORARY_FOLDER_H_

// A fresh folder for one test in the tests' temporary folder, removed with everything in it
// when the test ends.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <string_view>

#include "platform/testing/scratch_tree.h"

namespace platform::testing {

class TemporaryFolder : public ScratchTree {
 public:
  // A fresh folder in `under`, the tests' temporary folder unless named.
  explicit TemporaryFolder(const std::string& under = ::testing::TempDir())
      : ScratchTree("tarvik", under) {}

  void fifo(std::string_view relative) const { ASSERT_EQ(::mkfifo(at(relative).c_str(), 0644), 0); }
};

}  // namespace platform::testing

#endif  // TARVIK_PLATFORM_TESTS_TEMPORARY_FOLDER_H_
