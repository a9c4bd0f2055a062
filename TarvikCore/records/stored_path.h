#ifndef TARVIK_TARVIKCORE_RECORDS_STORED_PATH_H_
#define TARVIK_TARVIKCORE_RECORDS_STORED_PATH_H_

// The application's stored records (the trusted list, the ignore keys, the startup snapshot,
// the held records) keep Mac paths as the readers found them: absolute, with no "." or ".."
// pieces. An entry that names its place otherwise was not written so, and following it could
// lead elsewhere than the place it names, out of the Mac with enough ".." pieces: it is set
// aside (left out of what loads, one line in the log), and the rest of its record loads.

#include <string>
#include <string_view>

#include "base/json.h"

namespace tarvik {

// Whether the stored path text `path` may be followed on the Mac: it starts with "/", holds no
// NUL and no component that is exactly "." or "..".
bool staysOnTheMac(std::string_view path);
// Whether the text under `key` of the JSON object `record` stays on the Mac, judged before the
// record decodes (which standardizes paths); a missing key or a value that is no text is left
// to the decoding.
bool staysOnTheMac(const base::Json& record, const char* key);

// The log line for the entry `entry` of the record `store` set aside because a path of it does
// not stay on the Mac.
std::string setAsideLine(std::string_view store, std::string_view entry);

}  // namespace tarvik

#endif  // TARVIK_TARVIKCORE_RECORDS_STORED_PATH_H_
