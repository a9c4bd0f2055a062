/*
 * Turns a key into the text to show, falling back to the caller's English when the table has no
 * fitting entry. `useSearch` stores how to find the bundle, and `shared` builds the one catalog
 * from that setting at its first call, so a search set later does not reach it. Each lookup then
 * goes through `moduleBundle`.
 */
#include "TarvikCore/text/text_catalog.h"

#include <algorithm>

#include "CrandleKit/text/strings_bundle.h"

namespace tarvik {
namespace {

// The item at `relative` (names joined with "/") inside `bundle`.
rimvale::ItemPath inBundle(const rimvale::ItemPath& bundle, const std::string& relative) {
  rimvale::ItemPath path = bundle;
  std::size_t from = 0;
  // The bound is inclusive and `slash` is capped at the size, so the last name is appended too:
  // "a/b" gives "a" with `from` 0, "b" with `from` 2, then ends at 4.
  while (from <= relative.size()) {
    const std::size_t slash = std::min(relative.find('/', from), relative.size());
    path = path.appending(relative.substr(from, slash - from));
    from = slash + 1;
  }
  return path;
}

rimvale::SearchSetting<TextTable>& sharedSearch() {
  // Built at first use, so `useSearch` also works from another file's static initialiser.
  static rimvale::SearchSetting<TextTable> search;
  return search;
}

}  // namespace

std::shared_ptr<const TextTable> openCatalogBundle(const rimvale::FileSystem& files,
                                                   const rimvale::ItemPath& bundle,
                                                   const std::vector<std::string>& languages) {
  if (!files.isFolder(bundle)) return nullptr;
  const crandle::StringsBundle strings({
      .isFolder =
          [&](const std::string& relative) { return files.isFolder(inBundle(bundle, relative)); },
      .read =
          [&](const std::string& relative) {
            return files.contents(inBundle(bundle, relative), crandle::StringsBundle::kTableLimit);
          },
  });
  return strings.table(languages);
}

TextCatalog::TextCatalog(CatalogSearch search)
    : bundle_("TarvikCore_TarvikCore", std::move(search)) {}

const TextTable& TextCatalog::moduleBundle() const { return bundle_.get(); }

std::string TextCatalog::text(std::string_view key, std::string_view english,
                              const std::vector<TextArgument>& arguments) const {
  // A translation must pass both checks, the same placeholders and arguments that fit; failing
  // either leads to the English default below.
  if (const auto translation = moduleBundle().entry(key)) {
    if (crandle::samePlaceholders(*translation, english)) {
      if (auto text = crandle::fitFormat(*translation, arguments)) return *std::move(text);
    }
  }
  return formatText(english, arguments);
}

const TextCatalog& TextCatalog::shared() {
  static const TextCatalog catalog(sharedSearch().get());
  return catalog;
}

void TextCatalog::useSearch(CatalogSearch search) { sharedSearch().use(std::move(search)); }

}  // namespace tarvik
