#include "platform/memory/freed_memory.h"

#include <malloc.h>
#include <sys/mman.h>

#include <cstdint>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>

namespace platform {
namespace {

// A mapping of /proc/self/smaps: its range, its permissions, its file and how much of it the
// process changed (private copies of its pages).
struct Mapping {
  std::uintptr_t start = 0;
  std::uintptr_t end = 0;
  std::string permissions;
  std::string path;
  long changedKB = -1;
};

// Whether `line` opens a mapping ("start-end perms offset device inode [path]"); fills `mapping`.
bool readHead(const std::string& line, Mapping& mapping) {
  std::istringstream fields(line);
  std::string range, offset, device, inode;
  if (!(fields >> range >> mapping.permissions >> offset >> device >> inode)) return false;
  const std::size_t dash = range.find('-');
  if (dash == std::string::npos || range.find(':') != std::string::npos) return false;
  mapping.start = std::stoull(range.substr(0, dash), nullptr, 16);
  mapping.end = std::stoull(range.substr(dash + 1), nullptr, 16);
  mapping.path.clear();
  std::getline(fields >> std::ws, mapping.path);
  mapping.changedKB = -1;
  return true;
}

// Unmaps a mapping of machine code read from a file and never changed in this process (a
// debugger's breakpoint or a relocation in the code would be a changed page).
void returnUnchangedCode(const Mapping& mapping) {
  if (mapping.permissions != "r-xp" || !mapping.path.starts_with('/') || mapping.changedKB != 0)
    return;
  ::madvise(reinterpret_cast<void*>(mapping.start), mapping.end - mapping.start, MADV_DONTNEED);
}

void returnCodePages() {
  std::ifstream smaps("/proc/self/smaps");
  Mapping mapping;
  bool open = false;
  for (std::string line; std::getline(smaps, line);) {
    Mapping next;
    if (readHead(line, next)) {
      if (open) returnUnchangedCode(mapping);
      mapping = std::move(next);
      open = true;
    } else if (open && line.starts_with("Anonymous:")) {
      mapping.changedKB = std::stol(line.substr(10));
    }
  }
  if (open) returnUnchangedCode(mapping);
}

}  // namespace

void mapBlocksFrom(std::size_t bytes) {
  static std::once_flag set;
  std::call_once(set, [bytes] { mallopt(M_MMAP_THRESHOLD, static_cast<int>(bytes)); });
}

void boundArenas(int arenas) { mallopt(M_ARENA_MAX, arenas); }

void returnFreedMemory() {
  malloc_trim(0);
  returnCodePages();
}

}  // namespace platform
