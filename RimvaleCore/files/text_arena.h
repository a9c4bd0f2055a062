#ifndef TARVIK_RIMVALECORE_FILES_TEXT_ARENA_H_
#define TARVIK_RIMVALECORE_FILES_TEXT_ARENA_H_

#include <cstddef>
#include <cstring>
#include <memory_resource>
#include <string_view>

namespace rimvale {

// Copies of texts kept in a few large blocks and let go of all at once with the arena, for
// records of many paths (a one-look picture) that would otherwise make and free each text
// apart. Not safe for use from several threads at once.
class TextArena {
 public:
  // `firstBlock`: the size of the first block; each next one is larger.
  explicit TextArena(std::size_t firstBlock = std::size_t{16} << 10) : blocks_(firstBlock) {}
  TextArena(const TextArena&) = delete;
  TextArena& operator=(const TextArena&) = delete;

  // A copy of `text`, good while the arena lives.
  std::string_view kept(std::string_view text) {
    if (text.empty()) return {};
    char* copy = static_cast<char*>(blocks_.allocate(text.size(), 1));
    std::memcpy(copy, text.data(), text.size());
    return {copy, text.size()};
  }

 private:
  std::pmr::monotonic_buffer_resource blocks_;
};

}  // namespace rimvale

#endif  // TARVIK_RIMVALECORE_FILES_TEXT_ARENA_H_
