#ifndef TARVIK_MAC_ADAPTERS_TEXT_CATALOG_SEARCH_H_
#define TARVIK_MAC_ADAPTERS_TEXT_CATALOG_SEARCH_H_

// Where a running program finds the text catalog's bundle on this computer, for
// `TextCatalog::useSearch`.

#include "TarvikCore/text/text_catalog.h"

namespace tarvik {

// In order: the program's resource folder (platform::MainBundle), the folder the core library's
// resources were built into, the program's own folder. A bundle is opened from the host's disk
// with the strings table of the user's languages (platform::userLanguages), read once.
CatalogSearch liveCatalogSearch();

}  // namespace tarvik

#endif  // TARVIK_MAC_ADAPTERS_TEXT_CATALOG_SEARCH_H_
