#ifndef TARVIK_PLATFORM_TESTS_TEMPORARY_FOLDER_H_
#define TARVIK_PLATFORM_TESTS_TEMPORARY_FOLDER_H_

// A fresh folder for one test, removed with everything in it when the test ends, and small
// helpers that lay out files in it.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace platform::testing {

class TemporaryFolder {
 public:
  // A fresh folder in `under`, the tests' temporary folder unless named.
  explicit TemporaryFolder(const std::string& under = ::testing::TempDir()) {
    std::string pattern = (std::filesystem::path(under) / "tarvik-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    // The folder's own path with links resolved, so host paths below it compare as texts.
    path_ = std::filesystem::canonical(pattern).string();
  }
  ~TemporaryFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const std::string& path() const { return path_; }
  std::string at(std::string_view relative) const { return path_ + "/" + std::string(relative); }

  void folder(std::string_view relative) const {
    std::filesystem::create_directories(at(relative));
  }
  void file(std::string_view relative, std::string_view contents = "") const {
    folder(std::filesystem::path(relative).parent_path().string());
    std::ofstream(at(relative), std::ios::binary) << contents;
  }
  // The bytes of the file at `relative`; "" when it cannot be read.
  std::string contents(std::string_view relative) const {
    std::ifstream in(at(relative), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  void link(std::string_view relative, std::string_view target) const {
    folder(std::filesystem::path(relative).parent_path().string());
    std::filesystem::create_symlink(std::string(target), at(relative));
  }
  void fifo(std::string_view relative) const { ASSERT_EQ(::mkfifo(at(relative).c_str(), 0644), 0); }

 private:
  std::string path_;
};

}  // namespace platform::testing

#endif  // TARVIK_PLATFORM_TESTS_TEMPORARY_FOLDER_H_
