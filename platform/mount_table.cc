/*
 * Turns the kernel's text table of mounts into records and finds the mount that holds an open
 * entry. Each line is split at spaces first and its escapes are decoded afterwards, so a decoded
 * space cannot shift the fields. The id that mountIDOf gives is the key under which readMountTable
 * files a mount, so it can be passed to MountTable::mount, which keeps a copy of the table under
 * its lock.
 */
#include "platform/mount_table.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <charconv>
#include <fstream>
#include <vector>

namespace platform {
namespace {

constexpr std::size_t kRootField = 3;
constexpr std::size_t kMountPointField = 4;

// The views point into `line`, which must outlive them. Two spaces in a row give an empty field,
// so the later indexes still hold.
std::vector<std::string_view> fieldsOf(std::string_view line) {
  std::vector<std::string_view> fields;
  while (!line.empty()) {
    const std::size_t end = line.find(' ');
    fields.push_back(line.substr(0, end));
    if (end == std::string_view::npos) break;
    line.remove_prefix(end + 1);
  }
  return fields;
}

std::string decodeEscapes(std::string_view field) {
  std::string decoded;
  decoded.reserve(field.size());
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size()) {
      const std::string_view code = field.substr(i + 1, 3);
      const char* meant = code == "040"   ? " "
                          : code == "011" ? "\t"
                          : code == "012" ? "\n"
                          : code == "134" ? "\\"
                                          : nullptr;
      if (meant != nullptr) {
        decoded += meant;
        // With the loop's own step this passes all four characters: "a\040b" becomes "a b".
        i += 3;
        continue;
      }
    }
    decoded += field[i];
  }
  return decoded;
}

}  // namespace

std::optional<Mount> parseMountLine(std::string_view line) {
  const std::vector<std::string_view> fields = fieldsOf(line);
  // A varying number of optional fields stands before the "-", so the search starts at index 6,
  // past the mount point, which might itself be "-".
  std::size_t separator = kMountPointField + 2;
  while (separator < fields.size() && fields[separator] != "-") ++separator;
  // A type must follow the separator. As `separator` is at least 6, this also proves that the
  // fixed indexes read below exist.
  if (separator + 1 >= fields.size()) return std::nullopt;
  const std::size_t source = separator + 2;
  std::uint64_t id = 0;
  const std::string_view idText = fields[0];
  const auto [end, error] = std::from_chars(idText.data(), idText.data() + idText.size(), id);
  // The number must fill the whole field: "12x" parses as 12 but stops early and is refused.
  if (error != std::errc() || end != idText.data() + idText.size()) return std::nullopt;
  return Mount{
      .id = id,
      .mountPoint = decodeEscapes(fields[kMountPointField]),
      .type = std::string(fields[separator + 1]),
      .root = decodeEscapes(fields[kRootField]),
      .source = source < fields.size() ? decodeEscapes(fields[source]) : std::string(),
      .options = source + 1 < fields.size() ? std::string(fields[source + 1]) : std::string()};
}

std::unordered_map<std::uint64_t, Mount> readMountTable(const std::string& file) {
  std::unordered_map<std::uint64_t, Mount> mounts;
  std::ifstream table(file);
  for (std::string line; std::getline(table, line);) {
    // A line that does not parse is skipped; of two lines with one id the later stays.
    if (auto mount = parseMountLine(line)) mounts.insert_or_assign(mount->id, std::move(*mount));
  }
  return mounts;
}

std::optional<std::uint64_t> mountIDOf(int fd) {
  struct statx found {};
  // The call can succeed without filling in the mount id, so the returned mask is checked as well.
  if (::statx(fd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW, STATX_MNT_ID, &found) != 0 ||
      (found.stx_mask & STATX_MNT_ID) == 0)
    return std::nullopt;
  return found.stx_mnt_id;
}

std::optional<Mount> MountTable::mount(std::uint64_t id) {
  const base::MutexLock guard(lock_);
  auto found = mounts_.find(id);
  if (found == mounts_.end()) {
    // The whole copy is replaced, so mounts gone since drop out too. An id that stays unknown
    // costs a reread at each question.
    mounts_ = readMountTable(file_);
    found = mounts_.find(id);
  }
  if (found == mounts_.end()) return std::nullopt;
  return found->second;
}

}  // namespace platform
