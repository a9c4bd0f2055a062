#ifndef TARVIK_BASE_URL_H_
#define TARVIK_BASE_URL_H_

// Absolute addresses split by the generic syntax of RFC 3986:
// scheme ":" ["//" authority] path ["?" query] ["#" fragment].

#include <optional>
#include <string>
#include <string_view>

namespace base {

class Url {
 public:
  // `text` split into its parts, kept as written (the scheme keeps its letter case). Nothing
  // unless it begins with a scheme (a letter, then letters, digits, "+", "-" or ".") and ":",
  // or when it holds a blank or an ASCII control character. Bytes outside ASCII stay as written.
  static std::optional<Url> parse(std::string_view text);

  const std::string& text() const { return text_; }
  const std::string& scheme() const { return scheme_; }
  // "[user@]host[:port]"; nothing without "//".
  const std::optional<std::string>& authority() const { return authority_; }
  // The host of the authority, after any "user@" and before any ":port" (an IPv6 host keeps its
  // brackets); nothing when there is no authority or its host is empty ("https:///f").
  std::optional<std::string> host() const;
  // "" or the path as written; with an authority it is "" or begins with "/".
  const std::string& path() const { return path_; }
  // Without "?" or "#"; nothing when the address has none.
  const std::optional<std::string>& query() const { return query_; }
  const std::optional<std::string>& fragment() const { return fragment_; }
  // The last non-empty segment of the path, percent-decoded; "" for an empty path or "/", and
  // the segment as written when it holds a "%" that is not an escape.
  std::string lastPathComponent() const;

  friend bool operator==(const Url& a, const Url& b) { return a.text_ == b.text_; }

 private:
  std::string text_;
  std::string scheme_;
  std::optional<std::string> authority_;
  std::string path_;
  std::optional<std::string> query_;
  std::optional<std::string> fragment_;
};

// The host of an authority "[user@]host[:port]"; an IPv6 host keeps its brackets, and one
// without its closing bracket gives "".
std::string hostOfAuthority(std::string_view authority);

}  // namespace base

#endif  // TARVIK_BASE_URL_H_
