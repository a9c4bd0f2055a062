/*
 * Turns the product version text of a Mac into the fixed three-number form that update checks
 * compare against.
 */
#include "RimvaleCore/updates/system_facts.h"

#include "RimvaleCore/files/system_version.h"
#include "RimvaleCore/updates/version_order.h"
#include "base/hash.h"

namespace rimvale {

SystemFacts SystemFacts::fromProductVersion(const std::optional<std::string>& productVersion) {
  std::vector<std::int64_t> parts = versionParts(productVersion.value_or(""));
  // The resize both pads and cuts: 15, 6, 1, 2 loses its 2, and an empty list becomes three zeros,
  // so the indexed reads below stay in bounds.
  parts.resize(3, 0);
  return SystemFacts{.macOS = std::to_string(parts[0]) + "." + std::to_string(parts[1]) + "." +
                              std::to_string(parts[2]),
                     .arm = true};
}

SystemFacts SystemFacts::of(const FileSystem& fs, const Roots& roots) {
  return fromProductVersion(macProductVersion(fs, roots.system.parent()));
}

}  // namespace rimvale

std::size_t std::hash<rimvale::SystemFacts>::operator()(const rimvale::SystemFacts& facts) const {
  return base::hashAll(facts.macOS, facts.arm);
}
