#ifndef TARVIK_RIMVALECORE_TEXT_RESOURCE_BUNDLE_H_
#define TARVIK_RIMVALECORE_TEXT_RESOURCE_BUNDLE_H_

// RimvaleCore's resource bundle "RimvaleCore_RimvaleCore.bundle": a folder of resources read
// through a file system. It holds the known-apps list and the sibling tool's string tables.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "CrandleKit/text/strings_bundle.h"
#include "RimvaleCore/files/file_system.h"
#include "RimvaleCore/files/item_path.h"
#include "RimvaleCore/text/bundle_search.h"
#include "base/bytes.h"

namespace rimvale {

class ResourceBundle {
 public:
  static constexpr std::string_view name = "RimvaleCore_RimvaleCore";

  ResourceBundle(std::shared_ptr<const FileSystem> files, ItemPath folder);

  // The bundle at `folder` in `files`, or nothing when no folder is there.
  static std::shared_ptr<const ResourceBundle> open(std::shared_ptr<const FileSystem> files,
                                                    const ItemPath& folder);

  const ItemPath& folder() const { return folder_; }
  // The path of the resource file "<resource>.<extension>", or nothing when no file is there.
  std::optional<ItemPath> resource(std::string_view resource, std::string_view extension) const;
  // At most `limit` bytes of that file, or nothing when it cannot be read.
  std::optional<base::Bytes> contents(std::string_view resource, std::string_view extension,
                                      std::size_t limit) const;
  // The strings table of the first of `languages` the bundle has, else of "en", else an empty
  // one ("<language>.lproj/Localizable.json"; see crandle::StringsBundle::table). Each table is
  // read once.
  std::shared_ptr<const crandle::TextTable> table(const std::vector<std::string>& languages) const;

  // The process's bundle, found through the search given to `useSearch` on first use; the
  // process stops with "unable to find bundle named RimvaleCore_RimvaleCore" when it is in
  // none of the places.
  static const ResourceBundle& shared();
  // Sets the search of `shared`; the program calls it once at start.
  static void useSearch(BundleSearch<ResourceBundle> search);

 private:
  std::shared_ptr<const FileSystem> files_;
  ItemPath folder_;
  crandle::StringsBundle strings_;
};

}  // namespace rimvale

#endif  // TARVIK_RIMVALECORE_TEXT_RESOURCE_BUNDLE_H_
