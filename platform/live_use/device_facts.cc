/*
 * Works out which cameras exist, whether an input device has letter keys and which processes
 * capture sound, by parsing the kernel's attribute text below a root the caller passes. The public
 * functions find folders with `sysfsEntries` and read files with `sysfsValue`, and the helpers
 * here take the text apart. Text that is absent or does not parse leads to a skipped entry, false
 * or 0, not to an error.
 */
#include "platform/live_use/device_facts.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <string>
#include <string_view>

#include "platform/machine_state/sysfs_values.h"

namespace platform {
namespace {

// The key code of the A key (linux/input-event-codes.h).
constexpr int kKeyA = 30;
// The kernel writes each word of a capability bitmap as one `long`.
constexpr int kWordBits = sizeof(long) * CHAR_BIT;

// The number after `prefix` in a name such as "video3"; nothing for any other name.
std::optional<int> numberAfter(std::string_view name, std::string_view prefix) {
  if (!name.starts_with(prefix) || name.size() == prefix.size()) return std::nullopt;
  name.remove_prefix(prefix.size());
  int number = 0;
  const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), number);
  // The number must reach the end of the name: "video3" gives 3, "video3x" nothing.
  if (error != std::errc() || end != name.data() + name.size()) return std::nullopt;
  return number;
}

// The hexadecimal words of a bitmap, the lowest first.
std::optional<std::vector<unsigned long>> bitmapWords(std::string_view text) {
  std::vector<unsigned long> words;
  while (!text.empty()) {
    const std::size_t blank = text.find(' ');
    const std::string_view word = text.substr(0, blank);
    unsigned long value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value, 16);
    // Two blanks in a row make an empty word, which rejects the whole bitmap, since a lost word
    // would shift the bits of those before it.
    if (word.empty() || error != std::errc() || end != word.data() + word.size()) {
      return std::nullopt;
    }
    // The text has its highest word first, so each later word goes to the front: "3 0 1" becomes
    // {1, 0, 3}.
    words.insert(words.begin(), value);
    text.remove_prefix(blank == std::string_view::npos ? text.size() : blank + 1);
  }
  return words;
}

// The value after the first "<key>" and ":" on a line of `text`, blanks trimmed.
std::optional<std::string_view> statusField(std::string_view text, std::string_view key) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    std::string_view name = line.substr(0, colon);
    while (name.ends_with(' ') || name.ends_with('\t')) name.remove_suffix(1);
    // The whole trimmed name must match, so "owner_pid   : 1234" answers to "owner_pid" with
    // "1234". The result points into `text`, which must outlive it.
    if (name != key) continue;
    std::string_view value = line.substr(colon + 1);
    while (value.starts_with(' ') || value.starts_with('\t')) value.remove_prefix(1);
    while (value.ends_with(' ') || value.ends_with('\t') || value.ends_with('\r')) {
      value.remove_suffix(1);
    }
    return value;
  }
  return std::nullopt;
}

// Only a failed parse gives 0; text after the digits is ignored.
int ownerOf(std::string_view status) {
  const auto owner = statusField(status, "owner_pid");
  int pid = 0;
  if (!owner ||
      std::from_chars(owner->data(), owner->data() + owner->size(), pid).ec != std::errc()) {
    return 0;
  }
  return pid;
}

}  // namespace

std::vector<int> videoDevices(const std::filesystem::path& sys) {
  std::vector<int> devices;
  for (const auto& entry : sysfsEntries(sys / "class" / "video4linux", "video")) {
    if (const auto number = numberAfter(entry.filename().string(), "video")) {
      devices.push_back(*number);
    }
  }
  // Sorted as numbers, so 2 comes before 10, which the order of names would reverse.
  std::sort(devices.begin(), devices.end());
  return devices;
}

bool reportsLetterKeys(const std::filesystem::path& sys, int event) {
  const auto text = sysfsValue(sys / "class" / "input" / ("event" + std::to_string(event)) /
                               "device" / "capabilities" / "key");
  if (!text) return false;
  const auto words = bitmapWords(*text);
  constexpr std::size_t kWord = kKeyA / kWordBits;
  // With 64-bit words the A key is bit 30 of word 0, so a bitmap ending in "40000000" has it. The
  // size check comes before the access, as empty text yields no words.
  return words && words->size() > kWord && ((*words)[kWord] >> (kKeyA % kWordBits)) & 1;
}

std::vector<int> runningAlsaCaptures(const std::filesystem::path& proc) {
  std::vector<int> owners;
  for (const auto& card : sysfsEntries(proc / "asound", "card")) {
    for (const auto& pcm : sysfsEntries(card, "pcm")) {
      if (!pcm.filename().string().ends_with('c')) continue;
      for (const auto& sub : sysfsEntries(pcm, "sub")) {
        const auto status = sysfsValue(sub / "status");
        // A status without a "state" line gives no value, which compares unequal and is skipped. A
        // process with several running substreams is listed once for each.
        if (status && statusField(*status, "state") == "RUNNING")
          owners.push_back(ownerOf(*status));
      }
    }
  }
  return owners;
}

}  // namespace platform
