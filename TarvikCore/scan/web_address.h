#ifndef TARVIK_TARVIKCORE_SCAN_WEB_ADDRESS_H_
#define TARVIK_TARVIKCORE_SCAN_WEB_ADDRESS_H_

#include <optional>
#include <string>
#include <string_view>

namespace tarvik {

// An absolute web address, "scheme://authority/path?query#fragment", split into its parts.
struct WebAddress {
  std::string scheme;      // lower case
  std::string authority;   // "[user@]host[:port]", as written
  std::string path{};      // "" or beginning with "/"
  std::string query{};     // without "?", "" when there is none
  std::string fragment{};  // without "#", "" when there is none

  // An address with a scheme (a letter, then letters, digits, "+", "-" or "."), "//" and a
  // host, split by base::Url; nothing for anything else, or for text with blanks or control
  // characters.
  static std::optional<WebAddress> parse(std::string_view text);

  // The host of the authority: after any "user@", before any ":port"; an IPv6 host keeps its
  // brackets.
  std::string host() const;

  // The address of `name` beside this one: the last path segment replaced by `name`
  // percent-encoded as one segment (every byte but letters, digits, "-", ".", "_" and "~"
  // written as %XX), so a name can never add path segments. Query and fragment are dropped.
  WebAddress sibling(std::string_view name) const;

  std::string text() const;

  friend bool operator==(const WebAddress&, const WebAddress&) = default;
};

}  // namespace tarvik

#endif  // TARVIK_TARVIKCORE_SCAN_WEB_ADDRESS_H_
