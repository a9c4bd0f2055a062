#ifndef TARVIK_CRANDLEKIT_CONFIG_URL_TEXT_H_
#define TARVIK_CRANDLEKIT_CONFIG_URL_TEXT_H_

#include <string_view>

namespace crandle {

// Whether `text` is a URL reference as RFC 3986 writes one, the test a text must pass before
// it is used as an address: not empty; only the characters a URL may hold (letters, digits,
// -._~, the delimiters :/?#[]@!$&'()*+,;= and complete %XX escapes; no blank, no other ASCII,
// nothing outside ASCII); at most one "#"; and when a ":" comes before any "/", "?" or "#", the
// text before it is a scheme (a letter, then letters, digits, "+", "-" or ".").
bool isURLText(std::string_view text);

}  // namespace crandle

#endif  // TARVIK_CRANDLEKIT_CONFIG_URL_TEXT_H_
