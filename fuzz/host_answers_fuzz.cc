// Feeds arbitrary bytes to the readers of what this computer's own system answers: each line as
// a line of the kernel's mount table, the whole as a mount table file, and the whole as the
// process id a sound server's capture stream names. Every answer must be read without a crash
// or a sanitizer report; a process id read is a positive number written in decimal.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/live_use/sound_server.h"
#include "platform/mount_table.h"

namespace {

// A file of the fuzzer's own, named once.
const std::string& tableFile() {
  static const std::string file = [] {
    std::string name = (std::filesystem::temp_directory_path() / "mountinfo-fuzz-XXXXXX").string();
    const int fd = ::mkstemp(name.data());
    if (fd < 0) std::abort();
    ::close(fd);
    return name;
  }();
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string_view rest = text;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    platform::parseMountLine(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  std::ofstream(tableFile(), std::ios::binary | std::ios::trunc)
      .write(text.data(), static_cast<std::streamsize>(text.size()));
  platform::readMountTable(tableFile());

  const int pid = platform::streamProcessID(text);
  if (pid < 0 || (pid > 0 && text.find_first_not_of("0123456789") != std::string_view::npos)) {
    std::abort();
  }
  return 0;
}
