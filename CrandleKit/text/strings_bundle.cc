/*
 * Picks a language folder through the bundle's callbacks and keeps one parsed table per language.
 * `table` first calls `pickLanguage`, which asks for folders afresh and takes no lock, then
 * `read`, which holds the lock while it looks up and loads. A missing or unreadable file ends as
 * an empty table, not a null one.
 */
#include "CrandleKit/text/strings_bundle.h"

#include "CrandleKit/text/memory_text_table.h"
#include "base/json.h"

namespace crandle {
namespace {

MemoryTextTable::Entries tableEntries(const std::optional<base::Bytes>& bytes) {
  MemoryTextTable::Entries entries;
  if (!bytes) return entries;
  const auto json = base::parseJson(base::rawText(*bytes));
  if (!json || !json->is_object()) return entries;
  for (const auto& [key, value] : json->items()) {
    if (value.is_string()) entries.emplace(key, value.get<std::string>());
  }
  return entries;
}

// "de-CH" is cut at index 2 to "de"; without a separator the whole tag is kept.
std::string baseLanguage(std::string_view tag) {
  return std::string(tag.substr(0, tag.find_first_of("-_")));
}

}  // namespace

std::optional<std::string> StringsBundle::pickLanguage(
    const std::vector<std::string>& languages) const {
  const auto has = [&](const std::string& language) {
    return !language.empty() && files_.isFolder && files_.isFolder(language + ".lproj");
  };
  for (const std::string& language : languages) {
    if (has(language)) return language;
    // The base is tried before the next language: for "fr-CA", "de" a bundle with "fr" and "de"
    // gives "fr".
    if (const std::string base = baseLanguage(language); has(base)) return base;
  }
  if (has("en")) return "en";
  return std::nullopt;
}

std::shared_ptr<const TextTable> StringsBundle::table(
    const std::vector<std::string>& languages) const {
  return read(pickLanguage(languages).value_or(""));
}

std::shared_ptr<const TextTable> StringsBundle::read(const std::string& language) const {
  const base::MutexLock guard(lock_);
  // A new language starts as a null entry, filled before the lock is released. The key "" stands
  // for no language found.
  auto& table = tables_[language];
  if (!table) {
    std::optional<base::Bytes> bytes;
    if (!language.empty() && files_.read) bytes = files_.read(language + ".lproj/Localizable.json");
    table = std::make_shared<MemoryTextTable>(tableEntries(bytes));
  }
  return table;
}

}  // namespace crandle
