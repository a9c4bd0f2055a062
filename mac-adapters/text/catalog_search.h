#ifndef TARVIK_MAC_ADAPTERS_TEXT_CATALOG_SEARCH_H_
#define TARVIK_MAC_ADAPTERS_TEXT_CATALOG_SEARCH_H_

// Where a running program finds the text catalog's bundle on this computer, for
// `TextCatalog::useSearch`, and the sibling tool's texts.

#include "TarvikCore/text/text_catalog.h"

namespace tarvik {

// In order: the program's resource folder (platform::MainBundle), the folder the core library's
// resources were built into, the program's own folder. A bundle is opened from the host's disk
// with the strings table of the user's languages (platform::userLanguages), read once.
CatalogSearch liveCatalogSearch();

// Sets the searches every text of a program is found through: the text catalog's
// (liveCatalogSearch) and RimvaleCore's resource bundle's (rimvale::liveResourceSearch). A
// program calls it once at start, before its first text and after naming its build tree.
void useLiveTextSearches();

}  // namespace tarvik

#endif  // TARVIK_MAC_ADAPTERS_TEXT_CATALOG_SEARCH_H_
