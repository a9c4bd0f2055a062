/*
 * Ties the kit's texts and resource files to one host folder. A KitBundle keeps the folder's path
 * and a StringsBundle whose callbacks look inside the same folder, so strings tables and raw
 * resources are read through one helper with a size limit. The process's bundle is looked for on
 * the first call of `shared`, with the search set at that moment, and kept; `kitText` goes through
 * it. A program that wants another search must therefore call `useSearch` before its first text or
 * resource is asked for.
 */
#include "CrandleKit/text/kit_bundle.h"

#include <fcntl.h>

#include "platform/file_status.h"
#include "platform/main_bundle.h"
#include "platform/rooted_folder.h"
#include "platform/user_languages.h"

namespace crandle {
namespace {

// The folder is opened again on each call; one that cannot be opened gives the same empty answer
// as a file that cannot be read.
std::optional<base::Bytes> readInside(const std::string& folder, const std::string& relative,
                                      std::size_t limit) {
  const auto root = platform::RootedFolder::open(folder, platform::Resolution::beneath);
  if (!root) return std::nullopt;
  return root->readFile(relative, limit);
}

// Each callback holds its own copy of the path, so both stay usable after `folder` is gone.
BundleFiles hostFiles(const std::string& folder) {
  return {
      .isFolder =
          [folder](const std::string& relative) {
            return platform::isFolder(folder + "/" + relative);
          },
      .read =
          [folder](const std::string& relative) {
            return readInside(folder, relative, StringsBundle::kTableLimit);
          },
  };
}

std::string resourceName(std::string_view resource, std::string_view extension) {
  return std::string(resource) + "." + std::string(extension);
}

// The search of a running program until a test or a program names another.
struct KitSearchSetting : SearchSetting<KitBundle> {
  // Set during construction, so a search given to `useSearch` comes after the default and replaces
  // it.
  KitSearchSetting() { use(KitBundle::liveSearch()); }
};

SearchSetting<KitBundle>& sharedSearch() {
  static KitSearchSetting search;
  return search;
}

}  // namespace

// `folder` is copied into `folder_`, not moved, because `hostFiles` still needs it.
KitBundle::KitBundle(std::string folder) : folder_(folder), strings_(hostFiles(folder)) {}

std::shared_ptr<const KitBundle> KitBundle::open(const std::string& folder) {
  if (!platform::isFolder(folder)) return nullptr;
  return std::make_shared<KitBundle>(folder);
}

std::shared_ptr<const TextTable> KitBundle::table(const std::vector<std::string>& languages) const {
  return strings_.table(languages);
}

bool KitBundle::hasResource(std::string_view resource, std::string_view extension) const {
  // With AT_FDCWD a relative bundle path is taken from the working directory.
  const auto status =
      platform::statusAt(AT_FDCWD, (folder_ + "/" + resourceName(resource, extension)).c_str());
  return status && status->isRegular();
}

std::optional<base::Bytes> KitBundle::contents(std::string_view resource,
                                               std::string_view extension,
                                               std::size_t limit) const {
  return readInside(folder_, resourceName(resource, extension), limit);
}

const KitBundle& KitBundle::shared() {
  static const FoundBundle<KitBundle> bundle(std::string(name), sharedSearch().get());
  return bundle.get();
}

void KitBundle::useSearch(BundleSearch<KitBundle> search) { sharedSearch().use(std::move(search)); }

BundleSearch<KitBundle> KitBundle::liveSearch() {
  return {
      .places = {platform::MainBundle::folder(), std::string(CRANDLEKIT_RESOURCE_FOLDER),
                 platform::MainBundle::programFolder()},
      .open = [](const std::string& folder) { return KitBundle::open(folder); },
  };
}

std::vector<std::string> userLanguages() { return platform::userLanguages(); }

std::string kitText(std::string_view key, std::string_view english,
                    const std::vector<TextArgument>& arguments) {
  // Held in a local so that the raw pointer passed on stays valid during the call.
  const auto table = KitBundle::shared().table(userLanguages());
  return localizedText(table.get(), key, english, arguments);
}

}  // namespace crandle
