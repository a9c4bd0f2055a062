// Without its resource bundle the removal tool's catalog stops the process at its first text.

#include <gtest/gtest.h>

#include "RimvaleCore/files/memory_file_system.h"
#include "RimvaleCore/text/resource_bundle.h"
#include "RimvaleCore/text/words.h"

namespace rimvale {
namespace {

TEST(WordsDeathTest, TheFirstTextStopsWhenTheBundleIsNowhere) {
  const auto files = std::make_shared<MemoryFileSystem>(base::Date(0));
  files->folder("/app/Other.bundle");
  ResourceBundle::useSearch(
      {.places = {ItemPath("/app"), std::nullopt, ItemPath("/lib")},
       .open = [files](const ItemPath& place) { return ResourceBundle::open(files, place); }});
  EXPECT_DEATH(Words::appsTitle(), "unable to find bundle named RimvaleCore_RimvaleCore");
}

}  // namespace
}  // namespace rimvale
