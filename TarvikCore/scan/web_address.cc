#include "TarvikCore/scan/web_address.h"

#include "base/percent_coding.h"
#include "base/text.h"
#include "base/url.h"

namespace tarvik {

std::optional<WebAddress> WebAddress::parse(std::string_view text) {
  const std::optional<base::Url> url = base::Url::parse(text);
  if (!url || !url->host()) return std::nullopt;
  WebAddress address{.scheme = base::lowercased(url->scheme()), .authority = *url->authority()};
  address.path = url->path();
  address.query = url->query().value_or("");
  address.fragment = url->fragment().value_or("");
  return address;
}

std::string WebAddress::host() const { return base::hostOfAuthority(authority); }

WebAddress WebAddress::sibling(std::string_view name) const {
  WebAddress address{.scheme = scheme, .authority = authority};
  // Without a "/" `rfind` gives npos, and npos + 1 wraps to 0, so an empty path stays empty here
  // and becomes "/" below.
  address.path = path.substr(0, path.rfind('/') + 1);
  if (address.path.empty()) address.path = "/";
  address.path += base::percentEncoded(name, "-._~");
  return address;
}

std::string WebAddress::text() const {
  std::string text = scheme + "://" + authority + path;
  if (!query.empty()) text += "?" + query;
  if (!fragment.empty()) text += "#" + fragment;
  return text;
}

}  // namespace tarvik
