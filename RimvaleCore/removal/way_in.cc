/*
 * Writes a `WayIn` as a link and reads one back, and tells whether a bundle lies in a Trash.
 * Reading runs in stages: `splitLink` cuts the text, `queryItems` splits and decodes the query,
 * and `wayOf` matches host and item name to a way. Each stage gives nothing for input it does not
 * accept, and `parse` passes that on without a reason.
 */
#include "RimvaleCore/removal/way_in.h"

#include <algorithm>
#include <vector>

#include "RimvaleCore/leftovers/id_rules.h"
#include "base/percent_coding.h"
#include "base/text.h"
#include "base/utf8.h"

namespace rimvale {
namespace {

// What a query value keeps as itself; every other byte is percent-encoded.
constexpr std::string_view kKeptInValue = "-._~/";

// The parts of a link that a way is read from.
struct LinkParts {
  std::string scheme;
  std::string host = {};  // empty without an authority
  // A view into the text given to `splitLink`, so that text must outlive the parts. Nothing means
  // there was no '?', while an empty view means nothing followed it.
  std::optional<std::string_view> query = {};
};

struct QueryItem {
  std::string name;
  // Nothing for "id" without an equals sign, an empty string for "id=".
  std::optional<std::string> value = {};
};

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isSchemeText(std::string_view scheme) {
  return !scheme.empty() && isLetter(scheme.front()) &&
         std::all_of(scheme.begin(), scheme.end(), [](char c) {
           return isLetter(c) || isDigit(c) || c == '+' || c == '-' || c == '.';
         });
}

// The host of an authority ("[user@]host[:port]"), or nothing when its port is not a number.
std::optional<std::string> hostOf(std::string_view authority) {
  if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos)
    authority.remove_prefix(at + 1);
  const std::size_t colon = authority.rfind(':');
  // A ']' after the last colon means the colon belongs to a bracketed address such as "[::1]", so
  // there is no port to cut off.
  if (colon == std::string_view::npos || authority.find(']', colon) != std::string_view::npos)
    return std::string(authority);
  const std::string_view port = authority.substr(colon + 1);
  // An empty port passes this test, so "app:" gives the host "app".
  if (!std::all_of(port.begin(), port.end(), isDigit)) return std::nullopt;
  return std::string(authority.substr(0, colon));
}

// Splits "scheme:[//authority][path][?query][#fragment]"; nothing without a scheme or for text
// that holds anything but visible ASCII.
std::optional<LinkParts> splitLink(std::string_view text) {
  // Bytes above 0x7F fail whether `char` is signed or not: they are either negative or too large.
  if (!std::all_of(text.begin(), text.end(), [](char c) { return c > 0x20 && c < 0x7F; }))
    return std::nullopt;
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos || !isSchemeText(text.substr(0, colon))) return std::nullopt;
  LinkParts parts{.scheme = std::string(text.substr(0, colon))};
  std::string_view rest = text.substr(colon + 1);
  // The fragment goes first, so a '?' behind a '#' does not start a query.
  rest = rest.substr(0, rest.find('#'));
  if (const std::size_t question = rest.find('?'); question != std::string_view::npos) {
    parts.query = rest.substr(question + 1);
    rest = rest.substr(0, question);
  }
  if (rest.starts_with("//")) {
    rest.remove_prefix(2);
    const auto host = hostOf(rest.substr(0, rest.find('/')));
    if (!host) return std::nullopt;
    parts.host = *host;
  }
  return parts;
}

// The items of a query, names and values percent-decoded; nothing when an escape is malformed.
std::optional<std::vector<QueryItem>> queryItems(std::string_view query) {
  std::vector<QueryItem> items;
  if (query.empty()) return items;
  std::size_t start = 0;
  while (true) {
    const std::size_t amp = query.find('&', start);
    // For the last item `amp` is `npos`; the length is then larger than what is left, and `substr`
    // stops at the end. Splitting comes before decoding, so an encoded "%26" or "%3D" stays part
    // of its name or value.
    const std::string_view item = query.substr(start, amp - start);
    const std::size_t equals = item.find('=');
    auto name = base::percentDecoded(item.substr(0, equals));
    if (!name) return std::nullopt;
    QueryItem decoded{.name = std::move(*name)};
    if (equals != std::string_view::npos) {
      decoded.value = base::percentDecoded(item.substr(equals + 1));
      if (!decoded.value) return std::nullopt;
    }
    items.push_back(std::move(decoded));
    if (amp == std::string_view::npos) return items;
    start = amp + 1;
  }
}

// Decoding can bring in bytes that `splitLink` ruled out in the raw text, such as a zero byte from
// "%00" or broken UTF-8, so the decoded value is tested anew.
bool isSoundValue(const std::string& value) {
  return !value.empty() && value.find('\0') == std::string::npos && base::isValidUtf8(value);
}

bool endsWithApp(const ItemPath& path) { return base::lowercased(path.name()).ends_with(".app"); }

// The caller must have made sure that `item.value` is set. An id is accepted for the host "app"
// alone; a path is accepted for both hosts, and the host then decides between an installed and a
// trashed bundle.
std::optional<WayIn> wayOf(const std::string& host, const QueryItem& item) {
  const std::string& value = *item.value;
  if (host == "app" && item.name == "id") {
    if (!IDRules::looksLikeID(value)) return std::nullopt;
    return WayIn::app(value);
  }
  if ((host != "app" && host != "leftovers") || item.name != "path") return std::nullopt;
  if (!value.starts_with("/")) return std::nullopt;
  const ItemPath bundle(value);
  if (bundle.hasDotParts() || !endsWithApp(bundle)) return std::nullopt;
  return host == "app" ? WayIn::path(bundle) : WayIn::trashed(bundle);
}

}  // namespace

// Characters such as '&', '#' and '%' are not among the kept ones, so they are escaped and `parse`
// cannot cut the value short at them.
std::string WayIn::url(const WayIn& way) {
  const std::string_view host = way.kind_ == Kind::trashed ? "leftovers" : "app";
  const std::string_view item = way.kind_ == Kind::app ? "id" : "path";
  return std::string(scheme) + "://" + std::string(host) + "?" + std::string(item) + "=" +
         base::percentEncoded(way.text_, kKeptInValue);
}

std::optional<WayIn> WayIn::parse(std::string_view url) {
  const auto parts = splitLink(url);
  // Scheme and host are compared exactly as written, without folding case.
  if (!parts || parts->scheme != scheme || !parts->query) return std::nullopt;
  const auto items = queryItems(*parts->query);
  // Exactly one item is accepted, so a repeated or additional parameter makes the link invalid and
  // there is no question of which one counts.
  if (!items || items->size() != 1) return std::nullopt;
  const QueryItem& item = items->front();
  if (!item.value || !isSoundValue(*item.value)) return std::nullopt;
  return wayOf(parts->host, item);
}

bool WayIn::isTrashed(const ItemPath& bundle, const Roots& roots, std::uint32_t uid) {
  if (!endsWithApp(bundle) || bundle.hasDotParts()) return false;
  const ItemPath parent = bundle.parent();
  if (parent == roots.trash()) return true;
  // Other volumes keep a Trash per user: for uid 501, "/Volumes/Disk/.Trashes/501/Foo.app"
  // matches, but a bundle one folder deeper does not.
  return parent.name() == std::to_string(uid) && parent.parent().name() == ".Trashes";
}

}  // namespace rimvale
