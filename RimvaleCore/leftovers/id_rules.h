#ifndef TARVIK_RIMVALECORE_LEFTOVERS_ID_RULES_H_
#define TARVIK_RIMVALECORE_LEFTOVERS_ID_RULES_H_

#include <string_view>

namespace rimvale::IDRules {

// Whether `text` has the shape of a reverse-domain bundle identifier: three or more parts
// between "." characters, none empty, each character (user-perceived) a Unicode letter or
// number, "-" or "_". So "com.maker.app" and "jp.例え.アプリ" do, "a.b", "a..b.c" and "a/b.c.d"
// do not. The text is neither trimmed nor lower-cased.
bool looksLikeID(std::string_view text);

}  // namespace rimvale::IDRules

#endif  // TARVIK_RIMVALECORE_LEFTOVERS_ID_RULES_H_
