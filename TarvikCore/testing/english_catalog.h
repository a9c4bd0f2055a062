#ifndef TARVIK_TARVIKCORE_TESTING_ENGLISH_CATALOG_H_
#define TARVIK_TARVIKCORE_TESTING_ENGLISH_CATALOG_H_

// Makes every text of the process's catalog its English default: the catalog's one table has
// no entries. Including this header does so before any test runs (it is header-only so that
// only the programs that include it get the catalog set).

#include <memory>

#include "CrandleKit/text/memory_text_table.h"
#include "TarvikCore/text/text_catalog.h"

namespace tarvik::testing {

// Sets the catalog's search for the whole process.
inline void useEnglishCatalog() {
  auto table = std::make_shared<const crandle::MemoryTextTable>();
  TextCatalog::useSearch({.places = {rimvale::ItemPath("/app")},
                          .open = [table](const rimvale::ItemPath&) { return table; }});
}

inline const bool kEnglishCatalog = (useEnglishCatalog(), true);

}  // namespace tarvik::testing

#endif  // TARVIK_TARVIKCORE_TESTING_ENGLISH_CATALOG_H_
