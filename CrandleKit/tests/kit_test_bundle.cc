#include "CrandleKit/tests/kit_test_bundle.h"

#include <filesystem>
#include <fstream>

#include "CrandleKit/text/kit_bundle.h"
#include "platform/testing/scratch_tree.h"

namespace crandle::testing {
namespace {

void writeFile(const std::filesystem::path& path, const std::string& contents) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << contents;
}

// The kit's bundle of the tests in a folder of their own, removed when the program ends; the
// kit's search finds it.
struct Place {
  Place() {
    const std::filesystem::path bundle =
        std::filesystem::path(folder.path()) / "CrandleKit_CrandleKit.bundle";
    writeFile(bundle / "en.lproj" / "Localizable.json", "{}");
    writeFile(bundle / "fr.lproj" / "Localizable.json",
              R"({"switch.on":"Activé","permission.againDetail":"%2$@ / %1$@",)"
              R"("menu.quit":"Quitter %lld","tick.selected":7})");
    KitBundle::useSearch({.places = {folder.path()},
                          .open = [](const std::string& place) { return KitBundle::open(place); }});
  }

  const platform::testing::ScratchTree folder{"crandlekit-test"};
};

const Place kPlace;

}  // namespace

const std::string& kitTestPlace() { return kPlace.folder.path(); }

}  // namespace crandle::testing
