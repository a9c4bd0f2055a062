/*
 * Reads single sysfs attributes and lists sysfs folders, reporting file errors as empty results.
 * Numbers are parsed from the trimmed text that sysfsValue returns.
 */
#include "platform/machine_state/sysfs_values.h"

#include <algorithm>
#include <charconv>
#include <fstream>

namespace platform {
namespace {

// No attribute this project reads is longer; a longer file is not one of them.
constexpr std::size_t kValueLimit = 4096;

std::string_view trimmed(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r\n";
  const std::size_t first = text.find_first_not_of(kBlanks);
  // Text of blanks alone must leave here, since substr would throw on npos. For " 42\n" the first
  // kept index is 1 and the last 2, so the length is 2.
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

}  // namespace

std::optional<std::string> sysfsValue(const std::filesystem::path& file) {
  std::ifstream stream(file, std::ios::binary);
  if (!stream) return std::nullopt;
  std::string text(kValueLimit, '\0');
  stream.read(text.data(), static_cast<std::streamsize>(text.size()));
  // A value shorter than the buffer sets eofbit and failbit, which is the normal case here; only
  // badbit marks a failed read. gcount then cuts off the unused zero bytes.
  if (stream.bad()) return std::nullopt;
  text.resize(static_cast<std::size_t>(stream.gcount()));
  return std::string(trimmed(text));
}

std::optional<long long> sysfsNumber(const std::filesystem::path& file) {
  const auto text = sysfsValue(file);
  if (!text || text->empty()) return std::nullopt;
  long long number = 0;
  const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), number);
  // from_chars stops at the first character that does not fit, so the end must be reached: "-5" is
  // read, "42 C" is refused. A number too large for long long sets `error`.
  if (error != std::errc() || end != text->data() + text->size()) return std::nullopt;
  return number;
}

std::vector<std::filesystem::path> sysfsEntries(const std::filesystem::path& folder,
                                                std::string_view prefix) {
  std::vector<std::filesystem::path> entries;
  std::error_code error;
  for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    if (entry->path().filename().string().starts_with(prefix)) entries.push_back(entry->path());
  }
  // Directory order is unspecified. Sorting goes by text, so policy10 comes before policy2.
  std::sort(entries.begin(), entries.end());
  return entries;
}

}  // namespace platform
