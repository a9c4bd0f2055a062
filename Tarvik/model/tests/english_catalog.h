#ifndef TARVIK_TARVIK_MODEL_TESTS_ENGLISH_CATALOG_H_
#define TARVIK_TARVIK_MODEL_TESTS_ENGLISH_CATALOG_H_

// Makes the catalog's texts the English defaults for the whole test program: its one table has
// no entries.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "TarvikCore/text/text_catalog.h"

namespace tarvik::testing {

class EmptyTable final : public TextTable {
 public:
  std::optional<std::string> entry(std::string_view) const override { return std::nullopt; }
};

inline const bool kEnglishCatalog = [] {
  auto table = std::make_shared<EmptyTable>();
  TextCatalog::useSearch({.places = {rimvale::ItemPath("/app")},
                          .open = [table](const rimvale::ItemPath&) { return table; }});
  return true;
}();

}  // namespace tarvik::testing

#endif  // TARVIK_TARVIK_MODEL_TESTS_ENGLISH_CATALOG_H_
