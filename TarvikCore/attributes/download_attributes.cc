/*
 * Reads a file's quarantine text and its first where-from text through MacAttributes. The single
 * readers and downloadTexts share the decoders quarantineIn and firstWhereFromIn, so both ways
 * treat the same bytes alike. quarantineAgent works on a text that was read before.
 */
#include "TarvikCore/attributes/download_attributes.h"

#include "base/plist.h"
#include "base/utf8.h"

namespace tarvik {
namespace {

std::optional<std::string> quarantineIn(const std::optional<base::Bytes>& bytes) {
  if (!bytes || bytes->empty()) return std::nullopt;
  return base::repairUtf8(base::rawText(*bytes));
}

std::optional<std::string> firstWhereFromIn(const std::optional<base::Bytes>& bytes) {
  if (!bytes || bytes->empty()) return std::nullopt;
  const auto plist = base::parsePlist(*bytes);
  const base::PlistArray* list = plist ? plist->array() : nullptr;
  if (list == nullptr) return std::nullopt;
  // One element that is not a text refuses the whole list, even after a usable one: "a" followed
  // by the number 3 gives nothing. This also lets the next loop dereference string() without a
  // test.
  for (const base::PlistValue& value : *list)
    if (value.string() == nullptr) return std::nullopt;
  for (const base::PlistValue& value : *list)
    if (!value.string()->empty()) return *value.string();
  return std::nullopt;
}

}  // namespace

std::optional<std::string> quarantineText(const MacAttributes& attributes,
                                          const rimvale::ItemPath& path) {
  return quarantineIn(attributes.attribute(path, kQuarantineAttribute, kQuarantineLimit));
}

std::optional<std::string> firstWhereFrom(const MacAttributes& attributes,
                                          const rimvale::ItemPath& path) {
  return firstWhereFromIn(attributes.attribute(path, kWhereFromsAttribute, kWhereFromsLimit));
}

DownloadTexts downloadTexts(const MacAttributes& attributes, const rimvale::ItemPath& path) {
  // The order here fixes the indexes below. `attributes` answers one entry for each one asked,
  // empty when there is none, so both indexes exist.
  constexpr AskedAttribute kAsked[] = {{kQuarantineAttribute, kQuarantineLimit},
                                       {kWhereFromsAttribute, kWhereFromsLimit}};
  const std::vector<std::optional<base::Bytes>> found = attributes.attributes(path, kAsked);
  return DownloadTexts{.quarantine = quarantineIn(found[0]),
                       .whereFrom = firstWhereFromIn(found[1])};
}

std::optional<std::string> quarantineAgent(std::string_view quarantine) {
  std::size_t field = 0;
  while (true) {
    const std::size_t end = quarantine.find(';');
    if (field == 2) {
      // In "0081;5f;App;ID" two prefixes are cut before "App" is reached. When the third field is
      // the last, `end` is npos and substr takes the rest.
      const std::string_view agent = quarantine.substr(0, end);
      if (agent.empty()) return std::nullopt;
      return std::string(agent);
    }
    if (end == std::string_view::npos) return std::nullopt;
    quarantine.remove_prefix(end + 1);
    ++field;
  }
}

}  // namespace tarvik
