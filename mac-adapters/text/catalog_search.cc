/*
 * Builds the search that finds and opens the text catalog's bundle, and installs it beside the
 * resource bundle's own search. The folders are worked out when the search is made; the user's
 * languages are asked for only when a bundle is opened.
 */
#include "mac-adapters/text/catalog_search.h"

#include "platform/main_bundle.h"
#include "platform/user_languages.h"
#include "rimvale-adapters/disk/disk_file_system.h"
#include "rimvale-adapters/text/resource_search.h"

namespace tarvik {
namespace {

// An unknown folder stays as an empty entry, so the other places keep their positions.
std::optional<rimvale::ItemPath> placeAt(const std::optional<std::string>& folder) {
  if (!folder) return std::nullopt;
  return rimvale::ItemPath(*folder);
}

}  // namespace

CatalogSearch liveCatalogSearch() {
  return {
      .places = {placeAt(platform::MainBundle::folder()),
                 rimvale::ItemPath(TARVIK_CATALOG_RESOURCE_FOLDER),
                 placeAt(platform::MainBundle::programFolder())},
      .open =
          [](const rimvale::ItemPath& bundle) {
            return openCatalogBundle(*rimvale::DiskFileSystem::host(), bundle,
                                     platform::userLanguages());
          },
  };
}

void useLiveTextSearches() {
  TextCatalog::useSearch(liveCatalogSearch());
  rimvale::ResourceBundle::useSearch(rimvale::liveResourceSearch());
}

}  // namespace tarvik
