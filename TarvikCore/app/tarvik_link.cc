/*
 * Turns the text of a scan link into a path by narrowing it in stages: parsed address, scheme and
 * host, the single query item, its decoded value, the path. The first stage that fails ends with
 * nothing. The control and UTF-8 checks run on the decoded value, because percent coding can hide
 * such bytes in the raw link.
 */
#include "TarvikCore/app/tarvik_link.h"

#include <algorithm>
#include <string>

#include "base/percent_coding.h"
#include "base/url.h"
#include "base/utf8.h"

namespace tarvik {

namespace {

// ASCII controls, and the C1 controls U+0080...U+009F as UTF-8 writes them.
bool holdsControl(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte == 0x7F) return true;
    // U+0085, for example, is the bytes C2 85. In well-formed UTF-8, C2 is only ever a lead byte.
    if (byte == 0xC2 && i + 1 < text.size()) {
      const auto next = static_cast<unsigned char>(text[i + 1]);
      if (next >= 0x80 && next <= 0x9F) return true;
    }
  }
  return false;
}

// The value of the one query item "path"; nothing unless the query is exactly that item.
std::optional<std::string> onlyPathValue(std::string_view query) {
  // Splitting comes before decoding, so "%26" stays part of the value; only the first "=" divides,
  // so "path=/a=b" gives "/a=b".
  if (query.find('&') != std::string_view::npos) return std::nullopt;
  const std::size_t equals = query.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  const auto name = base::percentDecoded(query.substr(0, equals));
  if (!name || *name != "path") return std::nullopt;
  return base::percentDecoded(query.substr(equals + 1));
}

}  // namespace

std::optional<rimvale::ItemPath> parseScanLink(std::string_view link) {
  const auto url = base::Url::parse(link);
  if (!url || url->scheme() != TarvikLink::scheme) return std::nullopt;
  if (url->host() != "scan" || !url->query()) return std::nullopt;
  const auto value = onlyPathValue(*url->query());
  if (!value || !value->starts_with('/')) return std::nullopt;
  if (holdsControl(*value) || !base::isValidUtf8(*value)) return std::nullopt;
  rimvale::ItemPath path(*value);
  if (path.hasDotParts() || path.isRoot()) return std::nullopt;
  return path;
}

}  // namespace tarvik
