#ifndef TARVIK_PLATFORM_TESTING_LOOP_VOLUME_H_
#define TARVIK_PLATFORM_TESTING_LOOP_VOLUME_H_

// A real volume for tests: an ext4 image of a folder's contents on a loop device of its own,
// read-only, mounted wherever a test asks. Needs root, a loop device and mkfs.ext4; a test
// without them skips.

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/unique_fd.h"

namespace platform::testing {

class LoopVolume {
 public:
  // An image of the contents of the folder `contents` with the file-system UUID `uuid`
  // ("clear" for none), made in the folder `work` and attached read-only to a free loop device
  // through a node in `work`; its folders are born at `bornAt` (seconds since 1970) when given,
  // else now. Why it cannot be made, when it cannot.
  static std::variant<std::unique_ptr<LoopVolume>, std::string> make(
      const std::string& contents, const std::string& uuid, const std::string& work,
      std::optional<std::int64_t> bornAt = std::nullopt);
  LoopVolume(const LoopVolume&) = delete;
  LoopVolume& operator=(const LoopVolume&) = delete;
  // Every mount it made is taken away (detached at once) and the loop device let go.
  ~LoopVolume();

  // Mounts the volume read-only (nosuid, nodev) at `folder`, which must exist.
  bool mountAt(const std::string& folder);
  // Binds the folder `folder` (of a mount of the volume) at `at`, which must exist.
  bool bindAt(const std::string& folder, const std::string& at);
  // Mirrors the folder `folder` at `at` read-only with bindfs, the owner 501 mapped to root, as
  // the README's line does; false when bindfs or FUSE is missing or the mount fails.
  bool mirrorAt(const std::string& folder, const std::string& at);

  dev_t device() const { return device_; }
  const std::string& node() const { return node_; }

 private:
  LoopVolume(base::UniqueFd loop, dev_t device, std::string node)
      : loop_(std::move(loop)), device_(device), node_(std::move(node)) {}

  base::UniqueFd loop_;
  dev_t device_;
  std::string node_;
  std::vector<std::string> mounts_;
};

}  // namespace platform::testing

#endif  // TARVIK_PLATFORM_TESTING_LOOP_VOLUME_H_
