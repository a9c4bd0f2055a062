#ifndef TARVIK_BASE_SHELL_WORD_H_
#define TARVIK_BASE_SHELL_WORD_H_

#include <string>
#include <string_view>

namespace base {

// `text` as one word of a POSIX shell's command line, for a command a person is shown to copy:
// as it is when it is not empty and holds only ASCII letters, digits and the characters of
// `plainMarks`; else in single quotes, each quote in it written '\''.
std::string shellWord(std::string_view text, std::string_view plainMarks);

}  // namespace base

#endif  // TARVIK_BASE_SHELL_WORD_H_
