#ifndef TARVIK_TARVIKCORE_STARTUP_SECRET_MASKING_H_
#define TARVIK_TARVIKCORE_STARTUP_SECRET_MASKING_H_

#include <string>
#include <string_view>
#include <vector>

#include "TarvikCore/startup/script_reader.h"
#include "base/bytes.h"

namespace tarvik {

// What stands in for a masked secret.
inline constexpr std::string_view kMaskedSecret = "****";

// A line of a script with what is plainly a secret in it masked, so that it can be stored and
// shown: the password of an address's "user:password@", the value after "-w" or "-p" of a
// `security` call, and what is fed to a `sudo` that reads its password from its input ("-S"):
// the words of an `echo` or `printf` piped into it, and the word after its "<<<" (quotes kept,
// the value replaced). Everything else stays as it is.
std::string maskingSecrets(std::string_view line);
// Each of `words` (the arguments of a job, each a line of its own) masked so.
std::vector<std::string> maskingSecrets(std::vector<std::string> words);

// The text of a line of `bytes` as ScriptReader::line gives it (`at`), made from the whole
// line with its secrets masked, so that a secret cut by the shortening is masked as well.
std::string maskedLineText(const ScriptReader::LineText& at, const base::Bytes& bytes);

}  // namespace tarvik

#endif  // TARVIK_TARVIKCORE_STARTUP_SECRET_MASKING_H_
