#ifndef TARVIK_RIMVALECORE_TESTS_ITEM_PATHS_H_
#define TARVIK_RIMVALECORE_TESTS_ITEM_PATHS_H_

#include <initializer_list>
#include <string_view>
#include <vector>

#include "RimvaleCore/files/item_path.h"

namespace rimvale {

// Paths from their texts, for the expectations of tests: paths({"/a", "/b"}).
inline std::vector<ItemPath> paths(std::initializer_list<std::string_view> texts) {
  std::vector<ItemPath> made;
  for (const std::string_view text : texts) made.emplace_back(text);
  return made;
}

}  // namespace rimvale

#endif  // TARVIK_RIMVALECORE_TESTS_ITEM_PATHS_H_
