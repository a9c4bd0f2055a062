#ifndef TARVIK_RIMVALECORE_APPS_BOOKMARK_DATA_H_
#define TARVIK_RIMVALECORE_APPS_BOOKMARK_DATA_H_

#include <optional>
#include <string>

#include "base/bytes.h"

// Reading the bookmark data macOS keeps to find a file again ("book" format: a header, then a
// data area of typed items located by tables of contents).
namespace rimvale::BookmarkData {

// The path the bookmark names, "/" and its path components joined by "/", as recorded when it
// was made: the bookmark is not resolved, so the file need not exist. Nothing when the bytes
// are not bookmark data, have no path components, or when any table, item or offset reaches
// past the end of the bytes (or of the length the header declares), a component is not UTF-8
// or the path would be longer than the bookmark's declared length (components named again and
// again). Tables of contents are followed at most 64 deep and never twice.
std::optional<std::string> path(const base::Bytes& bookmark);

}  // namespace rimvale::BookmarkData

#endif  // TARVIK_RIMVALECORE_APPS_BOOKMARK_DATA_H_
