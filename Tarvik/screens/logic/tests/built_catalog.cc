// The screens' tests read their texts from the catalog bundle of the build tree.

#include "TarvikCore/text/text_catalog.h"
#include "mac-adapters/text/catalog_search.h"

namespace tarvik {
namespace {

[[maybe_unused]] const bool kBuiltCatalog = [] {
  TextCatalog::useSearch(liveCatalogSearch());
  return true;
}();

}  // namespace
}  // namespace tarvik
