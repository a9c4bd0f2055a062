#ifndef TARVIK_CRANDLEKIT_TEXT_KIT_BUNDLE_H_
#define TARVIK_CRANDLEKIT_TEXT_KIT_BUNDLE_H_

// The kit's resource bundle "CrandleKit_CrandleKit.bundle": a host folder with the kit's strings
// tables ("<language>.lproj/Localizable.json") and the built-in catalog of family apps
// ("vaskel-apps.json"). Found once per process; safe on any thread.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "CrandleKit/text/bundle_search.h"
#include "CrandleKit/text/strings_bundle.h"
#include "base/bytes.h"

namespace crandle {

class KitBundle {
 public:
  static constexpr std::string_view name = "CrandleKit_CrandleKit";

  // The bundle at the host folder `folder`, or nothing when no folder is there.
  static std::shared_ptr<const KitBundle> open(const std::string& folder);

  const std::string& folder() const { return folder_; }

  // The strings table for `languages` (see StringsBundle::table).
  std::shared_ptr<const TextTable> table(const std::vector<std::string>& languages) const;

  // Whether the bundle holds the regular file "<resource>.<extension>".
  bool hasResource(std::string_view resource, std::string_view extension) const;
  // At most `limit` bytes of that file, or nothing when it cannot be read.
  std::optional<base::Bytes> contents(std::string_view resource, std::string_view extension,
                                      std::size_t limit) const;

  // The process's bundle, found on first use through the search given to `useSearch`, else
  // through `liveSearch`; the process stops with "unable to find bundle named
  // CrandleKit_CrandleKit" when it is in none of the places.
  static const KitBundle& shared();
  static void useSearch(BundleSearch<KitBundle> search);

  // The places of a running program: the main bundle's resource folder, the kit's own resource
  // folder (the build tree's copy, fixed at build time), the program's own folder.
  static BundleSearch<KitBundle> liveSearch();

  explicit KitBundle(std::string folder);

 private:
  std::string folder_;
  StringsBundle strings_;
};

// The user's languages, most preferred first, as the environment names them, read afresh on
// every call (platform::userLanguages): the kit's texts and the catalogs built on the kit use
// them.
std::vector<std::string> userLanguages();

// The kit's text of `key` in the user's languages (the environment's, read at every call), or
// `english`, with the arguments put in (see localizedText).
std::string kitText(std::string_view key, std::string_view english,
                    const std::vector<TextArgument>& arguments = {});

}  // namespace crandle

#endif  // TARVIK_CRANDLEKIT_TEXT_KIT_BUNDLE_H_
