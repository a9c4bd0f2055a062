#ifndef TARVIK_PLATFORM_MACHINE_STATE_SYSFS_VALUES_H_
#define TARVIK_PLATFORM_MACHINE_STATE_SYSFS_VALUES_H_

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The value in one attribute file of sysfs, without the line break and blanks around it;
// nothing when the file cannot be read.
std::optional<std::string> sysfsValue(const std::filesystem::path& file);

// The value as a whole decimal number; nothing when it cannot be read or is no number.
std::optional<long long> sysfsNumber(const std::filesystem::path& file);

// The entries of `folder` whose names begin with `prefix`, in name order; empty when the
// folder cannot be listed. sysfs lists devices as links to their folders; these are kept.
std::vector<std::filesystem::path> sysfsEntries(const std::filesystem::path& folder,
                                                std::string_view prefix = "");

}  // namespace platform

#endif  // TARVIK_PLATFORM_MACHINE_STATE_SYSFS_VALUES_H_
