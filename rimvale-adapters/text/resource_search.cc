/*
 * Gives the resource bundle search its candidate folders in order and a function that opens a
 * bundle through the host's disk.
 */
#include "rimvale-adapters/text/resource_search.h"

#include "platform/main_bundle.h"
#include "rimvale-adapters/disk/disk_file_system.h"

namespace rimvale {
namespace {

// A folder the platform can't name becomes an empty place, and the others keep their order.
std::optional<ItemPath> placeAt(const std::optional<std::string>& folder) {
  if (!folder) return std::nullopt;
  return ItemPath(*folder);
}

}  // namespace

BundleSearch<ResourceBundle> liveResourceSearch() {
  return {
      .places = {placeAt(platform::MainBundle::folder()), ItemPath(RIMVALE_RESOURCE_FOLDER),
                 placeAt(platform::MainBundle::programFolder())},
      .open =
          [](const ItemPath& bundle) {
            return ResourceBundle::open(DiskFileSystem::host(), bundle);
          },
  };
}

}  // namespace rimvale
