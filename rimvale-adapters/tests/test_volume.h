#ifndef TARVIK_RIMVALE_ADAPTERS_TESTS_TEST_VOLUME_H_
#define TARVIK_RIMVALE_ADAPTERS_TESTS_TEST_VOLUME_H_

// A volume of its own at a folder, for tests that need an item on another device.

#include <sys/mount.h>

#include <filesystem>
#include <string>

namespace rimvale::test_volume {

// Unmounted when the test ends; `mounted` is false where the test may not mount.
class Volume {
 public:
  // A fresh tmpfs.
  explicit Volume(const std::string& at) : at_(at) {
    std::filesystem::create_directories(at);
    mounted_ = ::mount("tmpfs", at.c_str(), "tmpfs", 0, "size=4m") == 0;
  }
  // A read-only view of `source`.
  Volume(const std::string& source, const std::string& at) : at_(at) {
    std::filesystem::create_directories(at);
    mounted_ =
        ::mount(source.c_str(), at.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
        ::mount(nullptr, at.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }
  ~Volume() {
    if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
  }
  Volume(const Volume&) = delete;
  Volume& operator=(const Volume&) = delete;

  bool mounted() const { return mounted_; }

 private:
  std::string at_;
  bool mounted_ = false;
};

}  // namespace rimvale::test_volume

#endif  // TARVIK_RIMVALE_ADAPTERS_TESTS_TEST_VOLUME_H_
