// Feeds arbitrary bytes to the unzipper of updates as a downloaded archive, unpacked into an
// empty folder. Every archive must be unpacked or refused without a crash or a sanitizer
// report, and nothing may be written beside the destination folder.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/archives/archive_unpack.h"
#include "platform/testing/scratch_tree.h"

namespace {

namespace fs = std::filesystem;

// A folder of the fuzzer's own, made once and removed when the fuzzer ends.
const fs::path& workFolder() {
  static const platform::testing::ScratchTree work("unzip-fuzz");
  static const fs::path folder(work.path());
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path archive = workFolder() / "update.zip";
  const fs::path dest = workFolder() / "dest";
  std::ofstream(archive, std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  fs::create_directory(dest);
  platform::unzip(archive.string(), dest.string());
  std::size_t beside = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(workFolder())) {
    if (entry.path() != archive && entry.path() != dest) ++beside;
  }
  if (beside != 0) std::abort();
  fs::remove_all(dest);
  return 0;
}
