#ifndef TARVIK_PLATFORM_TESTING_SCRATCH_TREE_H_
#define TARVIK_PLATFORM_TESTING_SCRATCH_TREE_H_

// A fresh folder for a test or a benchmark, removed with everything in it when the tree goes,
// and small helpers that lay out files in it. Header-only, so that any test or benchmark may
// use it without linking a library.

#include <stdlib.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

namespace platform::testing {

// $TMPDIR, else `otherwise`.
inline std::string temporaryFolder(const char* otherwise = "/tmp") {
  const char* named = std::getenv("TMPDIR");
  return named != nullptr && *named != '\0' ? named : otherwise;
}

class ScratchTree {
 public:
  // A fresh folder `name`-XXXXXX in `under`; throws std::system_error when it cannot be made.
  explicit ScratchTree(std::string_view name = "tarvik",
                       const std::string& under = temporaryFolder()) {
    std::string pattern = (std::filesystem::path(under) / (std::string(name) + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr)
      throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
    // The folder's own path with links resolved, so host paths below it compare as texts.
    path_ = std::filesystem::canonical(pattern).string();
  }
  ~ScratchTree() {
    if (path_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchTree(ScratchTree&& other) noexcept : path_(std::exchange(other.path_, {})) {}
  ScratchTree& operator=(ScratchTree&&) = delete;
  ScratchTree(const ScratchTree&) = delete;
  ScratchTree& operator=(const ScratchTree&) = delete;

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

 private:
  std::string path_;
};

}  // namespace platform::testing

#endif  // TARVIK_PLATFORM_TESTING_SCRATCH_TREE_H_
