/*
 * Builds the callbacks through which the access finder looks up apps, tests signature requirements
 * and reads last-used dates. The lambdas hold shared pointers, so the index, attributes and
 * signatures live as long as the callbacks do. signatureRequirementTest makes a function that fits
 * the `holds` argument of finderMac.
 */
#include "mac-adapters/access/finder_mac.h"

#include <utility>

namespace tarvik {

AccessFinder::Mac finderMac(std::shared_ptr<const rimvale::InstalledApps> apps,
                            std::shared_ptr<const MacAttributes> attributes,
                            decltype(AccessFinder::Mac::holds) holds) {
  return AccessFinder::Mac{
      .appWithID = [apps](const std::string& id) -> std::optional<rimvale::ItemPath> {
        const rimvale::InstalledApps::Apps& found = apps->appsWithID(id);
        // front() on an empty list would be undefined, so an unknown identifier answers nothing
        // first.
        if (found.empty()) return std::nullopt;
        return found.front().path;
      },
      .apps = [apps] { return apps->apps(); },
      .holds = std::move(holds),
      .lastUsed = [attributes = std::move(attributes)](
                      const rimvale::ItemPath& path) { return lastUsedDate(*attributes, path); }};
}

decltype(AccessFinder::Mac::holds) signatureRequirementTest(
    std::shared_ptr<const rimvale::CodeSignatures> signatures) {
  return
      [signatures = std::move(signatures)](
          const base::Bytes& requirement, const rimvale::ItemPath& program) -> std::optional<bool> {
        const std::optional<platform::CodeIdentity> identity = signatures->identity(program);
        // Nothing means the test could not be made, which callers can tell from false, a
        // requirement that failed.
        if (!identity) return std::nullopt;
        return platform::requirementHolds(requirement, *identity);
      };
}

}  // namespace tarvik
