#ifndef TARVIK_TARVIKCORE_TEXT_TEXT_CATALOG_H_
#define TARVIK_TARVIKCORE_TEXT_TEXT_CATALOG_H_

// How the application's texts are looked up: by key in the strings table of the catalog bundle
// "TarvikCore_TarvikCore.bundle", for the user's language, with an English default for a key
// the table lacks. `Words` (words.h) names every text; this file is the machinery beneath it.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "CrandleKit/text/text_table.h"
#include "RimvaleCore/files/file_system.h"
#include "RimvaleCore/files/item_path.h"
#include "RimvaleCore/text/bundle_search.h"

namespace tarvik {

// The machinery is the kit's (CrandleKit/text/): a strings table, the values put into a format
// and `formatText`. A translation is used only when its placeholders are those of the English
// default, of the same kinds, as many and in the same order; otherwise the English default is
// shown, so a user never sees a placeholder such as "%lld".
using crandle::formatText;
using crandle::TextArgument;
using crandle::TextTable;

// Opens the catalog bundle at `bundle` (a folder) in `files`: its strings tables lie in
// "<language>.lproj/Localizable.json", each a JSON object from key to text. The table is that of
// the first of `languages` the bundle has ("de-CH" also finds "de"), else of "en"; a bundle
// without either has an empty table. Nothing when no folder is at `bundle`.
std::shared_ptr<const TextTable> openCatalogBundle(const rimvale::FileSystem& files,
                                                   const rimvale::ItemPath& bundle,
                                                   const std::vector<std::string>& languages);

// Where the catalog bundle is sought (the application's resource folder, the resource folder
// that ships with the core library, the application's own folder) and how one is opened.
using CatalogSearch = rimvale::BundleSearch<TextTable>;

// Looks texts up in the catalog bundle, which it finds at the first lookup.
class TextCatalog {
 public:
  explicit TextCatalog(CatalogSearch search);

  // The catalog bundle: "TarvikCore_TarvikCore.bundle" in the first place where it opens,
  // sought once, on first use, from any thread. When it is in none of the places the process
  // stops with "unable to find bundle named TarvikCore_TarvikCore": the bundle is part of the
  // application, and its absence is a broken build.
  const TextTable& moduleBundle() const;

  // The text of `key`, or `english` when the table has none or its entry's placeholders differ
  // from those of `english`; the arguments are put into whichever format was used, each as
  // plain text, never read as a format. Never trimmed, never cached.
  std::string text(std::string_view key, std::string_view english,
                   const std::vector<TextArgument>& arguments = {}) const;

  // The process's catalog. Its search is the one given to `useSearch`, which the program calls
  // once at start, before any text is read.
  static const TextCatalog& shared();
  static void useSearch(CatalogSearch search);

 private:
  rimvale::FoundBundle<TextTable> bundle_;
};

}  // namespace tarvik

#endif  // TARVIK_TARVIKCORE_TEXT_TEXT_CATALOG_H_
