#include "platform/block_device_uuid.h"

#include <blkid/blkid.h>
#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <optional>

#include "platform/shared_library.h"

namespace platform {
namespace {

// The calls of libblkid made here. The program is not linked with it: only a mounted Mac on a
// machine without by-uuid links needs it, and every library linked is loaded by every start.
struct Blkid {
  decltype(&::blkid_devno_to_devname) devnoToDevname;
  decltype(&::blkid_new_probe_from_filename) newProbeFromFilename;
  decltype(&::blkid_free_probe) freeProbe;
  decltype(&::blkid_probe_get_devno) probeGetDevno;
  decltype(&::blkid_probe_enable_superblocks) probeEnableSuperblocks;
  decltype(&::blkid_probe_set_superblocks_flags) probeSetSuperblocksFlags;
  decltype(&::blkid_do_safeprobe) doSafeprobe;
  decltype(&::blkid_probe_lookup_value) probeLookupValue;
};

// The calls, loaded at the first ask (from any thread); null when the library is missing.
const Blkid* blkid() {
  static const std::optional<Blkid> loaded = []() -> std::optional<Blkid> {
    const auto library = SharedLibrary::load("libblkid.so.1");
    Blkid calls{};
    if (!library || !library->find(calls.devnoToDevname, "blkid_devno_to_devname") ||
        !library->find(calls.newProbeFromFilename, "blkid_new_probe_from_filename") ||
        !library->find(calls.freeProbe, "blkid_free_probe") ||
        !library->find(calls.probeGetDevno, "blkid_probe_get_devno") ||
        !library->find(calls.probeEnableSuperblocks, "blkid_probe_enable_superblocks") ||
        !library->find(calls.probeSetSuperblocksFlags, "blkid_probe_set_superblocks_flags") ||
        !library->find(calls.doSafeprobe, "blkid_do_safeprobe") ||
        !library->find(calls.probeLookupValue, "blkid_probe_lookup_value"))
      return std::nullopt;
    return calls;
  }();
  return loaded ? &*loaded : nullptr;
}

bool isNodeOf(const std::string& node, dev_t device) {
  struct stat status {};
  return !node.empty() && ::stat(node.c_str(), &status) == 0 && S_ISBLK(status.st_mode) &&
         status.st_rdev == device;
}

// The node of `device` libblkid finds in /dev; "" when it finds none.
std::string foundNode(const Blkid& calls, dev_t device) {
  const std::unique_ptr<char, decltype(&std::free)> name(calls.devnoToDevname(device), &std::free);
  return name ? std::string(name.get()) : std::string();
}

}  // namespace

std::optional<std::string> blockDeviceUuid(dev_t device, const std::string& node) {
  const Blkid* calls = blkid();
  if (!calls) return std::nullopt;
  const std::string path = isNodeOf(node, device) ? node : foundNode(*calls, device);
  if (!isNodeOf(path, device)) return std::nullopt;
  const std::unique_ptr<struct blkid_struct_probe, decltype(calls->freeProbe)> probe(
      calls->newProbeFromFilename(path.c_str()), calls->freeProbe);
  if (!probe || calls->probeGetDevno(probe.get()) != device ||
      calls->probeEnableSuperblocks(probe.get(), 1) != 0 ||
      calls->probeSetSuperblocksFlags(probe.get(), BLKID_SUBLKS_UUID) != 0 ||
      calls->doSafeprobe(probe.get()) != 0)
    return std::nullopt;
  const char* uuid = nullptr;
  if (calls->probeLookupValue(probe.get(), "UUID", &uuid, nullptr) != 0 || uuid == nullptr ||
      *uuid == '\0')
    return std::nullopt;
  return std::string(uuid);
}

}  // namespace platform
