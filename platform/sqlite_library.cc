/*
 * Looks up the SQLite functions in the shared library at run time and keeps them as one table of
 * pointers. The first call of either public function does the loading, and its result, failure
 * included, stands for the rest of the process. `api()` dereferences that result unchecked, so a
 * true `ready()` has to come first.
 */
#include "platform/sqlite_library.h"

#include <optional>

#include "platform/shared_library.h"

namespace platform::sqlite {
namespace {

// The library's calls; nothing when it or one of them is missing.
std::optional<Api> loaded() {
  // This object ends with the function, but it has no destructor that closes the library, so the
  // pointers copied out stay valid.
  const std::optional<SharedLibrary> library = SharedLibrary::load("libsqlite3.so.0");
  if (!library) return std::nullopt;
  Api api{};
  // The chain stops at the first symbol not found, and the half-filled table is then dropped
  // whole.
  const bool complete =
      library->find(api.open, "sqlite3_open") && library->find(api.open_v2, "sqlite3_open_v2") &&
      library->find(api.close, "sqlite3_close") &&
      library->find(api.close_v2, "sqlite3_close_v2") &&
      library->find(api.db_config, "sqlite3_db_config") &&
      library->find(api.progress_handler, "sqlite3_progress_handler") &&
      library->find(api.exec, "sqlite3_exec") && library->find(api.malloc64, "sqlite3_malloc64") &&
      library->find(api.deserialize, "sqlite3_deserialize") &&
      library->find(api.prepare_v2, "sqlite3_prepare_v2") &&
      library->find(api.step, "sqlite3_step") && library->find(api.finalize, "sqlite3_finalize") &&
      library->find(api.column_type, "sqlite3_column_type") &&
      library->find(api.column_bytes, "sqlite3_column_bytes") &&
      library->find(api.column_text, "sqlite3_column_text") &&
      library->find(api.column_blob, "sqlite3_column_blob") &&
      library->find(api.column_int64, "sqlite3_column_int64");
  if (!complete) return std::nullopt;
  return api;
}

// Loaded once, on the first ask, from any thread.
const std::optional<Api>& library() {
  static const std::optional<Api> made = loaded();
  return made;
}

}  // namespace

bool ready() { return library().has_value(); }

const Api& api() { return *library(); }

}  // namespace platform::sqlite
