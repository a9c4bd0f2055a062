/*
 * Turns the bytes of a privacy database into grants, by way of an in-memory SQLite connection.
 * parseGrants checks the header, opens a restricted connection, attaches a copy of the bytes,
 * checks the table's shape and only then runs the query, passing each row to takeRow. One work
 * counter covers all statements on the connection. A failure at any of these stages gives
 * unknownLayout, never a partial list.
 */
#include "mac-adapters/access/grant_parser.h"

#include <cstring>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/sqlite_library.h"

namespace tarvik {
namespace {

const platform::sqlite::Api& sqlite() { return platform::sqlite::api(); }

// An SQLite file starts with a 100-byte header, so this minimum also keeps the reads of bytes 18
// and 19 in attachCopy within the data.
constexpr std::size_t kSmallestDatabase = 100;
constexpr std::string_view kHeader = "SQLite format 3";
// Zeroed bytes past the data, which SQLite asks for where content may be malformed on purpose.
constexpr std::size_t kBufferSlack = 20;
// A statement is stopped after this many rounds of kWorkRound virtual-machine steps.
constexpr int kWorkRound = 1000;
constexpr int kWorkRounds = 1000;  // tens of thousands of rows; a privacy database holds hundreds

// The names hasEveryColumn looks for; they must stay the same as those selected in kQuery.
constexpr std::string_view kColumns[] = {"service",
                                         "client",
                                         "client_type",
                                         "auth_value",
                                         "auth_reason",
                                         "csreq",
                                         "indirect_object_identifier",
                                         "last_modified"};
// takeRow reads columns by position, from service at 0 to last_modified at 7, so a change of order
// here must be made there too.
constexpr const char* kQuery =
    "SELECT service, client, client_type, auth_value, auth_reason, csreq, "
    "indirect_object_identifier, last_modified FROM access";

struct DatabaseCloser {
  void operator()(sqlite3* db) const { sqlite().close_v2(db); }
};
struct StatementFinalizer {
  void operator()(sqlite3_stmt* statement) const { sqlite().finalize(statement); }
};
using Database = std::unique_ptr<sqlite3, DatabaseCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// SQLite calls this about every kWorkRound steps, and a nonzero result interrupts the running
// statement. Calls 1 to 1000 return 0 and call 1001 returns 1, so the limit falls at roughly a
// million steps. The counter is not reset between statements, so the schema checks and the query
// draw on the same allowance.
int stopAfterBound(void* rounds) { return ++*static_cast<int*>(rounds) > kWorkRounds ? 1 : 0; }

// A read-only connection to an empty in-memory database, hardened against a hostile schema.
Database openHardened(int* workRounds) {
  sqlite3* raw = nullptr;
  if (sqlite().open_v2(":memory:", &raw, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    // A failed open can still hand back a connection that has to be closed; closing a null one
    // does nothing.
    sqlite().close_v2(raw);
    return nullptr;
  }
  Database db(raw);
  // Each setting must be confirmed: if one is refused, the connection is dropped, and `db` closes
  // it on return.
  if (sqlite().db_config(raw, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr) != SQLITE_OK ||
      sqlite().db_config(raw, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr) != SQLITE_OK ||
      sqlite().db_config(raw, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr) != SQLITE_OK) {
    return nullptr;
  }
  // SQLite keeps the pointer to the counter, so the caller's int must outlive the connection.
  sqlite().progress_handler(raw, kWorkRound, stopAfterBound, workRounds);
  return db;
}

// Attaches a copy of the bytes as "main", with write-ahead-log mode turned into rollback mode in
// the copy. SQLite owns the buffer from the call on and frees it even when the call fails.
bool attachCopy(sqlite3* db, const base::Bytes& bytes) {
  // The buffer has to come from SQLite's own allocator, because SQLite will free it.
  auto* buffer = static_cast<unsigned char*>(sqlite().malloc64(bytes.size() + kBufferSlack));
  if (buffer == nullptr) return false;
  std::memcpy(buffer, bytes.data(), bytes.size());
  std::memset(buffer + bytes.size(), 0, kBufferSlack);
  // Bytes 18 and 19 of the header are the write and read format versions, 2 for write-ahead log
  // and 1 for rollback. A database held in memory has no log file beside it, and SQLite would not
  // open it with a 2 here.
  if (buffer[18] == 2 || buffer[19] == 2) buffer[18] = buffer[19] = 1;
  const auto size = static_cast<sqlite3_int64>(bytes.size());
  // The first size is the database's length and the second the whole allocation, so the slack is
  // never taken for content.
  return sqlite().deserialize(db, "main", buffer, size, size + kBufferSlack,
                              SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY) ==
         SQLITE_OK;
}

Statement prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite().prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) {
    sqlite().finalize(raw);
    return nullptr;
  }
  return Statement(raw);
}

std::optional<std::string> textColumn(sqlite3_stmt* row, int column) {
  // The type is asked first, because column_text may convert the value and column_type is not
  // defined after a conversion.
  if (sqlite().column_type(row, column) == SQLITE_NULL) return std::nullopt;
  const auto* text = reinterpret_cast<const char*>(sqlite().column_text(row, column));
  if (text == nullptr) return std::nullopt;
  // The length is asked after column_text, so it counts the bytes of the UTF-8 text, and a zero
  // byte inside the text does not cut it short.
  return std::string(text, static_cast<std::size_t>(sqlite().column_bytes(row, column)));
}

std::optional<std::int64_t> integerColumn(sqlite3_stmt* row, int column) {
  // column_int64 gives 0 for NULL, and 0 is a real answer in auth_value, so NULL has to be told
  // apart here.
  if (sqlite().column_type(row, column) == SQLITE_NULL) return std::nullopt;
  return sqlite().column_int64(row, column);
}

// `access` must be a plain table of the main schema: not a view, not a virtual table.
bool accessIsPlainTable(sqlite3* db) {
  const Statement types = prepare(
      db,
      "SELECT type FROM pragma_table_list WHERE schema = 'main' AND name = 'access' COLLATE "
      "NOCASE");
  if (!types) return false;
  bool plain = false;
  int rows = 0;
  int step = SQLITE_ROW;
  while ((step = sqlite().step(types.get())) == SQLITE_ROW) {
    ++rows;
    plain = textColumn(types.get(), 0) == "table";
  }
  // Reaching SQLITE_DONE matters as much as the row: an interrupted or failed listing is not
  // accepted, nor is one with no row or several.
  return step == SQLITE_DONE && rows == 1 && plain;
}

// Extra columns are allowed. A listing that stops early can only leave names out, so it cannot
// make a missing column seem present.
bool hasEveryColumn(sqlite3* db) {
  const Statement info = prepare(db, "PRAGMA table_info(access)");
  if (!info) return false;
  std::set<std::string, std::less<>> names;
  while (sqlite().step(info.get()) == SQLITE_ROW) {
    if (std::optional<std::string> name = textColumn(info.get(), 1)) names.insert(*name);
  }
  for (std::string_view column : kColumns) {
    if (!names.contains(column)) return false;
  }
  return true;
}

// One row: a grant appended, the row counted as unreadable, or skipped.
void takeRow(sqlite3_stmt* row, GrantScope scope, std::vector<Grant>& grants,
             std::map<AccessKind, int>& unreadable) {
  const std::optional<std::string> service = textColumn(row, 0);
  std::optional<std::string> client = textColumn(row, 1);
  // Without a service there is no kind to count the row under, and without a client there is
  // nobody to report, so the row is skipped uncounted.
  if (!service || !client) return;
  const std::optional<GrantTab> tab = grantTab(*service);
  if (!tab) return;
  const std::optional<std::int64_t> value = integerColumn(row, 3);
  // An empty optional differs from both numbers, so a NULL answer is counted as unreadable just as
  // a 3 would be.
  if (value != 0 && value != 2) {
    ++unreadable[tab->kind];
    return;
  }
  const GrantAnswer answer = *value == 2 ? GrantAnswer::allowed : GrantAnswer::notAllowed;
  std::optional<std::string> target;
  // Only automation grants carry a target; for other kinds the column is not read. The text UNUSED
  // is a filler and becomes no target.
  if (tab->kind == AccessKind::automation) {
    target = textColumn(row, 6);
    if (target == "UNUSED") target.reset();
  }
  std::optional<base::Date> changed;
  if (const std::optional<std::int64_t> modified = integerColumn(row, 7)) {
    changed = base::Date::fromUnix(static_cast<double>(*modified));
  }
  std::optional<base::Bytes> requirement;
  // NULL and an empty blob both have length 0, so both leave the grant without a requirement.
  if (const int length = sqlite().column_bytes(row, 5); length > 0) {
    const auto* blob = static_cast<const std::uint8_t*>(sqlite().column_blob(row, 5));
    if (blob != nullptr) requirement = base::Bytes(blob, blob + length);
  }
  // Client type 1 makes the client a path; any other number, or NULL, makes it a bundle
  // identifier. `client` is moved from in that second branch only.
  grants.push_back(Grant{
      .kind = tab->kind,
      .everyFile = tab->everyFile,
      .client = integerColumn(row, 2).value_or(0) == 1
                    ? GrantClient::path(rimvale::ItemPath(*client))
                    : GrantClient::bundleID(std::move(*client)),
      .answer = answer,
      .setBy = grantSetBy(integerColumn(row, 4).value_or(0), answer),
      .changed = changed,
      .target = std::move(target),
      .requirement = std::move(requirement),
      .scope = scope,
  });
}

}  // namespace

GrantCoverage parseGrants(const base::Bytes& bytes, GrantScope scope) {
  const GrantCoverage unknown = GrantCoverage::of(GrantCoverage::Case::unknownLayout);
  if (bytes.size() < kSmallestDatabase ||
      std::memcmp(bytes.data(), kHeader.data(), kHeader.size()) != 0) {
    return unknown;
  }
  // This comes before the first use of sqlite(), since every later step calls through that table.
  if (!platform::sqlite::ready()) return unknown;
  // Declared before `db` so that it is destroyed after it; the progress handler writes to it while
  // statements run.
  int workRounds = 0;
  const Database db = openHardened(&workRounds);
  if (!db || !attachCopy(db.get(), bytes)) return unknown;
  if (!accessIsPlainTable(db.get()) || !hasEveryColumn(db.get())) return unknown;
  const Statement query = prepare(db.get(), kQuery);
  if (!query) return unknown;
  std::vector<Grant> grants;
  std::map<AccessKind, int> unreadable;
  int step = SQLITE_ROW;
  while ((step = sqlite().step(query.get())) == SQLITE_ROW) {
    takeRow(query.get(), scope, grants, unreadable);
  }
  // An error or the work limit can end the loop after some rows were taken. Those are thrown away,
  // so a shortened list is never passed off as a full reading.
  if (step != SQLITE_DONE) return unknown;
  return GrantCoverage::read(std::move(grants), std::move(unreadable));
}

}  // namespace tarvik
