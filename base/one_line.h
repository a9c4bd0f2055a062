#ifndef TARVIK_BASE_ONE_LINE_H_
#define TARVIK_BASE_ONE_LINE_H_

#include <string>
#include <string_view>

namespace base {

// An outside text (a path, a name) as a line of the program writes it: invalid UTF-8 repaired,
// and each control character (a newline in a folder's name) written as an escape ("\n", "\t",
// "\x1b"), so the line stays one line that says exactly which one.
std::string oneLine(std::string_view text);

}  // namespace base

#endif  // TARVIK_BASE_ONE_LINE_H_
