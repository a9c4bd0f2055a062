/*
 * Splits an address at its delimiters and keeps the parts as written. Url::parse checks the
 * characters first, then cuts the fragment and the query off the end, so that the authority and
 * path are sought only in what is left. The host is not stored: host() works it out from the
 * authority through hostOfAuthority at each call.
 */
#include "base/url.h"

#include <algorithm>

#include "base/percent_coding.h"

namespace base {
namespace {

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool isSchemeCharacter(char c) {
  return isLetter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

bool isNoBlankOrControl(char c) {
  // Plain char may be signed, which would make bytes from 0x80 up negative and fail the test
  // against 0x20.
  const auto byte = static_cast<unsigned char>(c);
  return byte > 0x20 && byte != 0x7F;
}

// The part of `rest` after `mark` (which is dropped), cutting `rest` before it.
std::optional<std::string> cutAfter(std::string_view& rest, char mark) {
  const std::size_t at = rest.find(mark);
  if (at == std::string_view::npos) return std::nullopt;
  std::string part(rest.substr(at + 1));
  rest = rest.substr(0, at);
  return part;
}

}  // namespace

std::string hostOfAuthority(std::string_view authority) {
  // The last "@" ends the user part: "a@b@h:1" gives "h".
  if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos)
    authority.remove_prefix(at + 1);
  if (authority.starts_with('[')) {
    const std::size_t close = authority.find(']');
    return close == std::string_view::npos ? "" : std::string(authority.substr(0, close + 1));
  }
  return std::string(authority.substr(0, authority.find(':')));
}

std::optional<Url> Url::parse(std::string_view text) {
  if (!std::all_of(text.begin(), text.end(), isNoBlankOrControl)) return std::nullopt;
  const std::size_t colon = text.find(':');
  // Empty text has no colon, so the test stops before it reads text[0].
  if (colon == 0 || colon == std::string_view::npos || !isLetter(text[0]) ||
      !std::all_of(text.begin(), text.begin() + colon, isSchemeCharacter))
    return std::nullopt;
  Url url;
  url.text_ = text;
  url.scheme_ = text.substr(0, colon);
  std::string_view rest = text.substr(colon + 1);
  // The fragment is cut before the query because a "?" after "#" belongs to the fragment:
  // "a:b#c?d" has the fragment "c?d" and no query.
  url.fragment_ = cutAfter(rest, '#');
  url.query_ = cutAfter(rest, '?');
  if (rest.starts_with("//")) {
    rest.remove_prefix(2);
    // Without a slash, find gives npos and min turns it into the full length: "//h" has the
    // authority "h" and the path "".
    const std::size_t slash = std::min(rest.find('/'), rest.size());
    url.authority_ = std::string(rest.substr(0, slash));
    rest.remove_prefix(slash);
  }
  url.path_ = rest;
  return url;
}

std::optional<std::string> Url::host() const {
  if (!authority_) return std::nullopt;
  std::string host = hostOfAuthority(*authority_);
  if (host.empty()) return std::nullopt;
  return host;
}

std::string Url::lastPathComponent() const {
  std::string_view path = path_;
  while (path.ends_with('/')) path.remove_suffix(1);
  // Without a slash, npos + 1 wraps to 0 and the whole path is the segment.
  const std::string_view segment = path.substr(path.rfind('/') + 1);
  return percentDecoded(segment).value_or(std::string(segment));
}

}  // namespace base
