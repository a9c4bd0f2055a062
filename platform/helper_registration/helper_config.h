#ifndef TARVIK_PLATFORM_HELPER_REGISTRATION_HELPER_CONFIG_H_
#define TARVIK_PLATFORM_HELPER_REGISTRATION_HELPER_CONFIG_H_

// The helper's configuration file, which its setup tool writes and the helper and the
// application read: one JSON object
//
//   {"mac": "/home/ann/Mac", "app": "/usr/bin/tarvik", "users": [1000]}
//
// with the Mac folder the helper serves, the installed application's executable (host paths)
// and the user ids it serves besides root. Every key is required; unknown keys are refused.

#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "base/json.h"

namespace platform {

struct HelperConfig {
  std::string mac;
  std::string app;
  std::vector<uid_t> users;

  friend bool operator==(const HelperConfig&, const HelperConfig&) = default;
};

// Configuration files larger than this are refused.
inline constexpr std::size_t kHelperConfigLimit = 65536;

// The text of the configuration file at `path`: a regular file (a link is not followed) owned
// by `ownerUID`, writable by nobody else, of at most kHelperConfigLimit bytes. Nothing otherwise.
std::optional<std::string> readHelperConfigText(const std::string& path, uid_t ownerUID = 0);

// The configuration at `path`: its text as above, decoded strictly. Nothing otherwise.
std::optional<HelperConfig> readHelperConfig(const std::string& path, uid_t ownerUID = 0);

}  // namespace platform

template <>
struct base::JsonCoding<platform::HelperConfig> {
  static Json encode(const platform::HelperConfig& config);
  static platform::HelperConfig decode(const Json& json);
};

#endif  // TARVIK_PLATFORM_HELPER_REGISTRATION_HELPER_CONFIG_H_
