#ifndef TARVIK_RIMVALECORE_LEFTOVERS_VDF_H_
#define TARVIK_RIMVALECORE_LEFTOVERS_VDF_H_

#include <map>
#include <string>
#include <string_view>

namespace rimvale::VDF {

// The key-value pairs of a text in the format of Steam's manifests, flattened: every pair of
// two quoted strings at any depth of braces, under its key in lower case, a later pair
// replacing an earlier one. Strings have no escapes (a backslash is kept and the next quote
// ends the string); text outside quotes other than braces is ignored, a quoted name followed
// by a brace opens a block, and a string left open at the end is dropped. The text is walked
// once, by user-perceived characters, without recursion.
std::map<std::string, std::string> parse(std::string_view text);

}  // namespace rimvale::VDF

#endif  // TARVIK_RIMVALECORE_LEFTOVERS_VDF_H_
