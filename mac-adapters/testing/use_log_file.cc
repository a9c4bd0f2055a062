/*
 * Keeps the use log in a single JSON file, read whole and replaced whole.
 */
#include "mac-adapters/testing/use_log_file.h"

#include <variant>

#include "platform/secrets/key_file.h"
#include "platform/user_folders.h"

namespace tarvik {

std::optional<UseLogFile> UseLogFile::live() {
  const std::optional<std::string> state = platform::stateHome();
  if (!state) return std::nullopt;
  return UseLogFile(*state + "/tarvik/use-log.json");
}

UseLog UseLogFile::load() const {
  auto read = platform::readWholeFile(path_, kLargest);
  // Whatever else `read` holds ends in the empty log below, so callers cannot tell a missing file
  // from an unreadable one.
  if (auto* bytes = std::get_if<base::Bytes>(&read)) return UseLog::load(std::move(*bytes));
  return UseLog();
}

bool UseLogFile::save(const UseLog& log) const {
  return platform::replaceKeyFile(path_, log.encode());
}

}  // namespace tarvik
