// Feeds arbitrary bytes to the keyed-archive reader and walks whatever it decodes: the tree must
// keep within the reader's bounds (depth, values, bytes of texts and data) and hold only UTF-8
// texts.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "RimvaleCore/apps/keyed_archive.h"
#include "base/plist.h"
#include "base/utf8.h"

namespace {

// What a decoded tree holds, counted the way the reader bounds it.
struct Tally {
  std::size_t values = 0;
  std::size_t bytes = 0;
};

void checkText(std::string_view text, Tally& tally) {
  if (!base::isValidUtf8(text)) std::abort();
  tally.bytes += text.size();
}

void walk(const base::PlistValue& value, std::size_t depth, Tally& tally) {
  ++tally.values;
  if (const auto* text = value.string()) {
    checkText(*text, tally);
  } else if (const auto* data = value.data()) {
    tally.bytes += data->size();
  } else if (value.array() || value.dictionary()) {
    if (depth > base::kPlistMaxDepth) std::abort();
    if (const auto* array = value.array()) {
      for (const auto& item : *array) walk(item, depth + 1, tally);
    } else {
      for (const auto& [key, item] : *value.dictionary()) {
        ++tally.values;
        checkText(key, tally);
        walk(item, depth + 1, tally);
      }
    }
  } else if (value.date()) {
    std::abort();  // dates are no allowed class
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::optional<base::PlistValue> root =
      rimvale::KeyedArchive::decode(base::Bytes(data, data + size));
  if (!root) return 0;
  Tally tally;
  walk(*root, 1, tally);
  if (tally.values > base::kPlistMaxBinaryValues) std::abort();
  if (tally.bytes > rimvale::KeyedArchive::kMostBytes) std::abort();
  return 0;
}
