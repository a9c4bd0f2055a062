#ifndef TARVIK_PLATFORM_SQLITE_LIBRARY_H_
#define TARVIK_PLATFORM_SQLITE_LIBRARY_H_

// The calls of SQLite that the program makes: reading the Mac's privacy databases and writing
// the demo Mac's.
//
// The program is not linked with SQLite: loading it costs a part of every start, and nothing
// before the first window reads or writes a database. Every caller asks `ready()` first and
// reaches SQLite only through `api()`.

#include <sqlite3.h>

namespace platform::sqlite {

struct Api {
  decltype(&::sqlite3_open) open;
  decltype(&::sqlite3_open_v2) open_v2;
  decltype(&::sqlite3_close) close;
  decltype(&::sqlite3_close_v2) close_v2;
  decltype(&::sqlite3_db_config) db_config;
  decltype(&::sqlite3_progress_handler) progress_handler;
  decltype(&::sqlite3_exec) exec;
  decltype(&::sqlite3_malloc64) malloc64;
  decltype(&::sqlite3_deserialize) deserialize;
  decltype(&::sqlite3_prepare_v2) prepare_v2;
  decltype(&::sqlite3_step) step;
  decltype(&::sqlite3_finalize) finalize;
  decltype(&::sqlite3_column_type) column_type;
  decltype(&::sqlite3_column_bytes) column_bytes;
  decltype(&::sqlite3_column_text) column_text;
  decltype(&::sqlite3_column_blob) column_blob;
  decltype(&::sqlite3_column_int64) column_int64;
};

// Whether SQLite is loaded, with all of the calls; loaded on the first ask, from any thread.
bool ready();

// The calls; only once `ready()` said yes.
const Api& api();

}  // namespace platform::sqlite

#endif  // TARVIK_PLATFORM_SQLITE_LIBRARY_H_
