#include "CrandleKit/tests/kit_test_bundle.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "CrandleKit/text/kit_bundle.h"

namespace crandle::testing {
namespace {

void writeFile(const std::filesystem::path& path, const std::string& contents) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << contents;
}

std::string makeKitTestPlace() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern =
      std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/crandlekit-test-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  const std::filesystem::path bundle =
      std::filesystem::path(pattern) / "CrandleKit_CrandleKit.bundle";
  writeFile(bundle / "en.lproj" / "Localizable.json", "{}");
  writeFile(bundle / "fr.lproj" / "Localizable.json",
            R"({"switch.on":"Activé","permission.againDetail":"%2$@ / %1$@",)"
            R"("menu.quit":"Quitter %lld","tick.selected":7})");
  KitBundle::useSearch({.places = {pattern},
                        .open = [](const std::string& folder) { return KitBundle::open(folder); }});
  return pattern;
}

// Removes the folder when the program ends.
struct Place {
  std::string path = makeKitTestPlace();
  ~Place() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

const Place kPlace;

}  // namespace

const std::string& kitTestPlace() { return kPlace.path; }

}  // namespace crandle::testing
