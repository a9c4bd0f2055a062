#include "TarvikCore/text/text_catalog.h"

#include <map>

#include "base/json.h"

namespace tarvik {
namespace {

class JsonTable final : public TextTable {
 public:
  explicit JsonTable(std::map<std::string, std::string, std::less<>> entries)
      : entries_(std::move(entries)) {}

  std::optional<std::string> entry(std::string_view key) const override {
    const auto found = entries_.find(key);
    if (found == entries_.end()) return std::nullopt;
    return found->second;
  }

 private:
  std::map<std::string, std::string, std::less<>> entries_;
};

// The entries of one strings table; a value that is not text is skipped, a file that is not a
// JSON object gives none.
std::map<std::string, std::string, std::less<>> tableEntries(const rimvale::FileSystem& files,
                                                             const rimvale::ItemPath& table) {
  std::map<std::string, std::string, std::less<>> entries;
  const auto json = files.json(table);
  if (!json || !json->is_object()) return entries;
  for (const auto& [key, value] : json->items()) {
    if (value.is_string()) entries.emplace(key, value.get<std::string>());
  }
  return entries;
}

std::string baseLanguage(std::string_view tag) {
  return std::string(tag.substr(0, tag.find_first_of("-_")));
}

std::optional<std::string> pickLanguage(const rimvale::FileSystem& files,
                                        const rimvale::ItemPath& bundle,
                                        const std::vector<std::string>& languages) {
  const auto has = [&](const std::string& language) {
    return files.isFolder(bundle.appending(language + ".lproj"));
  };
  for (const std::string& language : languages) {
    if (has(language)) return language;
    if (const std::string base = baseLanguage(language); has(base)) return base;
  }
  if (has("en")) return "en";
  return std::nullopt;
}

rimvale::SearchSetting<TextTable>& sharedSearch() {
  static rimvale::SearchSetting<TextTable> search;
  return search;
}

}  // namespace

std::string formatText(std::string_view format, const std::vector<TextArgument>& arguments) {
  std::string text;
  std::size_t next = 0;
  for (std::size_t i = 0; i < format.size();) {
    const std::string_view rest = format.substr(i);
    if (rest.starts_with("%%")) {
      text += '%';
      i += 2;
    } else if (rest.starts_with("%@") && next < arguments.size() &&
               std::holds_alternative<std::string>(arguments[next])) {
      text += std::get<std::string>(arguments[next++]);
      i += 2;
    } else if (rest.starts_with("%lld") && next < arguments.size() &&
               std::holds_alternative<std::int64_t>(arguments[next])) {
      text += std::to_string(std::get<std::int64_t>(arguments[next++]));
      i += 4;
    } else {
      text += format[i++];
    }
  }
  return text;
}

std::shared_ptr<const TextTable> openCatalogBundle(const rimvale::FileSystem& files,
                                                   const rimvale::ItemPath& bundle,
                                                   const std::vector<std::string>& languages) {
  if (!files.isFolder(bundle)) return nullptr;
  std::map<std::string, std::string, std::less<>> entries;
  if (const auto language = pickLanguage(files, bundle, languages)) {
    entries =
        tableEntries(files, bundle.appending(*language + ".lproj").appending("Localizable.json"));
  }
  return std::make_shared<JsonTable>(std::move(entries));
}

TextCatalog::TextCatalog(CatalogSearch search)
    : bundle_("TarvikCore_TarvikCore", std::move(search)) {}

const TextTable& TextCatalog::moduleBundle() const { return bundle_.get(); }

std::string TextCatalog::text(std::string_view key, std::string_view english,
                              const std::vector<TextArgument>& arguments) const {
  const auto found = moduleBundle().entry(key);
  return formatText(found ? std::string_view(*found) : english, arguments);
}

const TextCatalog& TextCatalog::shared() {
  static const TextCatalog catalog(sharedSearch().get());
  return catalog;
}

void TextCatalog::useSearch(CatalogSearch search) { sharedSearch().use(std::move(search)); }

}  // namespace tarvik
