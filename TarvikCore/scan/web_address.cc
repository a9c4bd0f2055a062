#include "TarvikCore/scan/web_address.h"

#include <algorithm>
#include <cctype>

#include "base/percent_coding.h"

namespace tarvik {
namespace {

bool isSchemeCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
}

}  // namespace

std::optional<WebAddress> WebAddress::parse(std::string_view text) {
  if (std::any_of(text.begin(), text.end(),
                  [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7F; }))
    return std::nullopt;
  const std::size_t colon = text.find("://");
  if (colon == 0 || colon == std::string_view::npos ||
      !std::isalpha(static_cast<unsigned char>(text[0])) ||
      !std::all_of(text.begin(), text.begin() + colon, isSchemeCharacter))
    return std::nullopt;
  WebAddress address;
  for (const char c : text.substr(0, colon))
    address.scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::string_view rest = text.substr(colon + 3);
  if (const std::size_t hash = rest.find('#'); hash != std::string_view::npos) {
    address.fragment = rest.substr(hash + 1);
    rest = rest.substr(0, hash);
  }
  if (const std::size_t question = rest.find('?'); question != std::string_view::npos) {
    address.query = rest.substr(question + 1);
    rest = rest.substr(0, question);
  }
  const std::size_t slash = rest.find('/');
  address.authority = rest.substr(0, slash);
  if (slash != std::string_view::npos) address.path = rest.substr(slash);
  if (address.host().empty()) return std::nullopt;
  return address;
}

std::string WebAddress::host() const {
  std::string_view host = authority;
  if (const std::size_t at = host.rfind('@'); at != std::string_view::npos)
    host.remove_prefix(at + 1);
  if (host.starts_with('[')) return std::string(host.substr(0, host.find(']') + 1));
  return std::string(host.substr(0, host.find(':')));
}

WebAddress WebAddress::sibling(std::string_view name) const {
  WebAddress address{.scheme = scheme, .authority = authority};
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
