/*
 * Loads the helper's JSON configuration in two steps: the text is taken only from a file whose
 * kind, owner, mode and size pass, then decoded by the `JsonCoding` specialisation below, which
 * refuses unknown and missing keys.
 */
#include "platform/helper_registration/helper_config.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <string_view>

#include "platform/read_at.h"
#include "platform/unique_fd.h"

namespace platform {

std::optional<std::string> readHelperConfigText(const std::string& path, uid_t ownerUID) {
  // O_NONBLOCK keeps the open from hanging on a FIFO that has no writer; the kind of file is
  // checked afterwards.
  const UniqueFd file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
  if (!file) return std::nullopt;
  struct stat status {};
  // Checked on the open descriptor, so the file examined is the one read, even if the path is
  // replaced meanwhile.
  if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != ownerUID ||
      (status.st_mode & (S_IWGRP | S_IWOTH)) != 0 ||
      static_cast<std::size_t>(status.st_size) > kHelperConfigLimit) {
    return std::nullopt;
  }
  // Asks for one byte past the limit, so a file that grew after `fstat` shows as 65537 bytes and
  // is refused, not cut short.
  const auto bytes = readAt(file.get(), 0, kHelperConfigLimit + 1);
  if (!bytes || bytes->size() > kHelperConfigLimit) return std::nullopt;
  return std::string(reinterpret_cast<const char*>(bytes->data()), bytes->size());
}

std::optional<HelperConfig> readHelperConfig(const std::string& path, uid_t ownerUID) {
  const auto text = readHelperConfigText(path, ownerUID);
  if (!text) return std::nullopt;
  return base::parseJsonAs<HelperConfig>(*text);
}

}  // namespace platform

using platform::HelperConfig;

base::Json base::JsonCoding<HelperConfig>::encode(const HelperConfig& config) {
  return JsonObjectWriter()
      .field("mac", config.mac)
      .field("app", config.app)
      .field("users", config.users)
      .take();
}

HelperConfig base::JsonCoding<HelperConfig>::decode(const Json& json) {
  const JsonObjectReader reader(json);
  // The reader below asks only for the keys it knows, so extra ones have to be looked for here.
  for (const auto& [key, value] : json.items()) {
    if (key != "mac" && key != "app" && key != "users") {
      throw DecodeError("unknown key", key);
    }
  }
  return HelperConfig{.mac = reader.required<std::string>("mac"),
                      .app = reader.required<std::string>("app"),
                      .users = reader.required<std::vector<uid_t>>("users")};
}
