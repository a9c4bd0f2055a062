#ifndef TARVIK_MAC_ADAPTERS_ACCESS_GRANT_PARSER_H_
#define TARVIK_MAC_ADAPTERS_ACCESS_GRANT_PARSER_H_

#include "TarvikCore/access/grant.h"
#include "TarvikCore/access/grant_coverage.h"
#include "base/bytes.h"

namespace tarvik {

// Reads the bytes of a privacy database: a read-only SQLite database held in memory (never a
// file, so the live database takes no lock and is never changed), whose `access` table must be
// a plain table with the eight columns read here. Each row becomes a grant with `scope`, or
// counts as unreadable for its kind when its answer is neither 0 (not allowed) nor 2 (allowed);
// rows of services the access model does not report on are skipped.
//
// The bytes are outside input that anybody who handed over the volume could have written: the
// connection runs in defensive mode, trusts nothing in the schema, loads no extension, and stops
// a statement after a bounded amount of work. Anything that does not read cleanly is
// `unknownLayout`; nothing here throws.
GrantCoverage parseGrants(const base::Bytes& bytes, GrantScope scope);

}  // namespace tarvik

#endif  // TARVIK_MAC_ADAPTERS_ACCESS_GRANT_PARSER_H_
