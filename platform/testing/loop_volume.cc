/*
 * Builds ext4 images from folders and attaches them to loop devices, so that tests can mount a
 * real file system. `make` goes in a fixed order: image, free device number, device node,
 * attachment; a string in place of a volume tells which step failed. The volume then holds the
 * loop descriptor, and each mount method adds its mount point to one shared list once the mount
 * stands. The destructor walks that list backwards before it lets the device go.
 */
#include "platform/testing/loop_volume.h"

#include <fcntl.h>
#include <linux/loop.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <vector>

#include "base/process_runner.h"

namespace platform::testing {
namespace {

constexpr unsigned kLoopMajor = 7;
// Other tests may take the free device first; each try asks again.
constexpr int kTries = 8;

std::string mkfsProgram() {
  for (const char* program : {"/usr/sbin/mkfs.ext4", "/sbin/mkfs.ext4"})
    if (::access(program, X_OK) == 0) return program;
  return {};
}

// The sense is turned round: nothing means the image was made, a string says why it was not.
// mkfs.ext4 fills the image from `contents` itself (-d), so no mount is needed to copy the files
// in, and they have to fit in the fixed 16M.
std::optional<std::string> madeImage(const std::string& contents, const std::string& image,
                                     const std::string& uuid, std::optional<std::int64_t> bornAt) {
  const std::string mkfs = mkfsProgram();
  if (mkfs.empty()) return "mkfs.ext4 is not installed";
  std::vector<std::string> environment = base::minimalEnvironment();
  // The clock the e2fsprogs tools take in place of the real one.
  if (bornAt) environment.push_back("E2FSPROGS_FAKE_TIME=" + std::to_string(*bornAt));
  const base::ProcessResult made =
      base::runProcess({.executable = mkfs,
                        .arguments = {"-q", "-F", "-U", uuid, "-d", contents, image, "16M"},
                        .environment = environment,
                        .limit = 60,
                        .errorInOutput = true});
  if (made.status != 0) return "mkfs.ext4 failed: " + made.output;
  return std::nullopt;
}

}  // namespace

std::variant<std::unique_ptr<LoopVolume>, std::string> LoopVolume::make(
    const std::string& contents, const std::string& uuid, const std::string& work,
    std::optional<std::int64_t> bornAt) {
  if (::geteuid() != 0) return std::string("needs root for a loop device and a mount");
  if (::access("/dev/loop-control", R_OK | W_OK) != 0) return std::string("no loop devices");
  // Each volume of a test has an image of its own.
  static int made = 0;
  const std::string image = work + "/volume-" + std::to_string(++made) + ".img";
  if (auto failed = madeImage(contents, image, uuid, bornAt)) return *failed;
  const base::UniqueFd control(::open("/dev/loop-control", O_RDWR | O_CLOEXEC));
  const base::UniqueFd backing(::open(image.c_str(), O_RDONLY | O_CLOEXEC));
  if (!control || !backing) return std::string("cannot open the loop control or the image");
  for (int attempt = 0; attempt < kTries; ++attempt) {
    // This call names a free device but does not reserve it. Another process may attach to it
    // before LOOP_CONFIGURE below, which then fails with EBUSY and sends the loop round for
    // another number.
    const int number = ::ioctl(control.get(), LOOP_CTL_GET_FREE);
    if (number < 0) return std::string("no free loop device");
    // With number 3 the device is 7:3 and its node is `work`/loop3.
    const dev_t device = ::makedev(kLoopMajor, static_cast<unsigned>(number));
    // A node of the test's own: a machine without udev has nodes for the first few only.
    const std::string node = work + "/loop" + std::to_string(number);
    ::unlink(node.c_str());
    if (::mknod(node.c_str(), S_IFBLK | 0600, device) != 0)
      return std::string("cannot make a device node");
    base::UniqueFd loop(::open(node.c_str(), O_RDWR | O_CLOEXEC));
    // One call attaches the image and sets both flags, so the device is not writable even for a
    // moment. The kernel keeps its own reference to the image, so `backing` may close on return;
    // `loop` has to stay open, or auto-clear would detach the image before the first mount.
    loop_config config{};
    config.fd = static_cast<__u32>(backing.get());
    config.info.lo_flags = LO_FLAGS_READ_ONLY | LO_FLAGS_AUTOCLEAR;
    if (loop && ::ioctl(loop.get(), LOOP_CONFIGURE, &config) == 0)
      return std::unique_ptr<LoopVolume>(new LoopVolume(std::move(loop), device, node));
    if (errno != EBUSY) return std::string("cannot attach the image to a loop device");
  }
  return std::string("every free loop device was taken meanwhile");
}

LoopVolume::~LoopVolume() {
  // Last made, first removed: a bind or mirror may rest on an earlier mount of this volume.
  for (auto mount = mounts_.rbegin(); mount != mounts_.rend(); ++mount)
    ::umount2(mount->c_str(), MNT_DETACH);
  // Auto-clear lets the device go once the last mount and this descriptor are gone.
  loop_.reset();
  ::unlink(node_.c_str());
}

bool LoopVolume::mountAt(const std::string& folder) {
  if (::mount(node_.c_str(), folder.c_str(), "ext4", MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) !=
      0)
    return false;
  // Recorded after success alone, so the destructor does not unmount something this volume did not
  // put there.
  mounts_.push_back(folder);
  return true;
}

bool LoopVolume::bindAt(const std::string& folder, const std::string& at) {
  // No read-only flag is given here: a bind takes over the flags of the mount it is made from.
  if (::mount(folder.c_str(), at.c_str(), nullptr, MS_BIND, nullptr) != 0) return false;
  mounts_.push_back(at);
  return true;
}

bool LoopVolume::mirrorAt(const std::string& folder, const std::string& at) {
  constexpr const char* kBindfs = "/usr/bin/bindfs";
  if (::access(kBindfs, X_OK) != 0 || ::access("/dev/fuse", R_OK | W_OK) != 0) return false;
  // bindfs leaves a daemon behind that may hold the output open.
  const base::ProcessResult made = base::runProcess({.executable = kBindfs,
                                                     .arguments = {"-r", "--map=501/0", folder, at},
                                                     .limit = 20,
                                                     .drainAfterExit = 1.0});
  if (made.status != 0) return false;
  // The mirror is unmounted by the destructor like the other mounts, and the bindfs daemon ends
  // once its mount is gone.
  mounts_.push_back(at);
  return true;
}

}  // namespace platform::testing
