#ifndef TARVIK_MAC_ADAPTERS_ACCESS_WAL_JOURNAL_H_
#define TARVIK_MAC_ADAPTERS_ACCESS_WAL_JOURNAL_H_

#include <cstddef>
#include <optional>

#include "base/bytes.h"

namespace tarvik {

// The bytes of an SQLite database with the transactions of its write-ahead log ("-wal" file)
// applied, as SQLite itself would read them, made in memory so that nothing is written beside
// the database. Only frames of the log's current salts with valid running checksums count, up
// to the last commit among them: a damaged or cut log gives the database as of its last whole
// transaction, and a log that is no log at all (or of another page size) gives the database as
// it is. Nothing when the database would grow past `largest` bytes.
std::optional<base::Bytes> withJournal(const base::Bytes& database, const base::Bytes& wal,
                                       std::size_t largest);

}  // namespace tarvik

#endif  // TARVIK_MAC_ADAPTERS_ACCESS_WAL_JOURNAL_H_
