/*
 * Finds the text resources of RimvaleCore in a bundle folder and reads them through a
 * `FileSystem`. Plain resource files are resolved and read here, while string tables go through
 * the kit's `StringsBundle`, which gets two callbacks bound to the same folder. The process-wide
 * bundle depends on one shared search setting, so `useSearch` has to run before the first call of
 * `shared`.
 */
#include "RimvaleCore/text/resource_bundle.h"

#include <string>
#include <utility>

namespace rimvale {
namespace {

// A function-local static is built on the first call, so no other static initializer can reach the
// setting before it exists.
SearchSetting<ResourceBundle>& setting() {
  static SearchSetting<ResourceBundle> search;
  return search;
}

// The bundle's own files, by paths relative to its folder.
crandle::BundleFiles filesInside(std::shared_ptr<const FileSystem> files, ItemPath folder) {
  // Both callbacks hold their own copies of the file system pointer and the folder, so they keep
  // working wherever the `StringsBundle` is moved.
  return {
      .isFolder =
          [files, folder](const std::string& relative) {
            return files->isFolder(folder.appending(relative));
          },
      .read =
          [files, folder](const std::string& relative) {
            return files->contents(folder.appending(relative), crandle::StringsBundle::kTableLimit);
          },
  };
}

}  // namespace

// Members are initialized in declaration order: `files_` and `folder_` copy the parameters before
// `strings_` moves from them. With `strings_` declared first, the other two would copy emptied
// values.
ResourceBundle::ResourceBundle(std::shared_ptr<const FileSystem> files, ItemPath folder)
    : files_(files), folder_(folder), strings_(filesInside(std::move(files), std::move(folder))) {}

std::shared_ptr<const ResourceBundle> ResourceBundle::open(std::shared_ptr<const FileSystem> files,
                                                           const ItemPath& folder) {
  if (!files || !files->isFolder(folder)) return nullptr;
  return std::make_shared<const ResourceBundle>(std::move(files), folder);
}

std::optional<ItemPath> ResourceBundle::resource(std::string_view resource,
                                                 std::string_view extension) const {
  const ItemPath path = folder_.appending(std::string(resource) + "." + std::string(extension));
  const auto node = files_->node(path);
  // A folder that happens to be named like the resource also has a node, so the kind is tested as
  // well.
  if (!node || node->kind != Node::Kind::file) return std::nullopt;
  return path;
}

std::optional<base::Bytes> ResourceBundle::contents(std::string_view resource,
                                                    std::string_view extension,
                                                    std::size_t limit) const {
  const auto path = this->resource(resource, extension);
  if (!path) return std::nullopt;
  return files_->contents(*path, limit);
}

std::shared_ptr<const crandle::TextTable> ResourceBundle::table(
    const std::vector<std::string>& languages) const {
  return strings_.table(languages);
}

const ResourceBundle& ResourceBundle::shared() {
  // The initializer runs once, on the first call, so `setting().get()` is read only then. Later
  // calls return the same bundle.
  static const FoundBundle<ResourceBundle> bundle(std::string(name), setting().get());
  return bundle.get();
}

void ResourceBundle::useSearch(BundleSearch<ResourceBundle> search) {
  setting().use(std::move(search));
}

}  // namespace rimvale
