/*
 * Reads, writes and sets aside one JSON file. read() loads and parses the bytes and reports the
 * outcome as a State; bytes that are not JSON go to putAside(), which JSONFileStore also calls for
 * JSON that does not decode into its type. Problems met while reading are logged through kitLog,
 * whereas write() reports them by throwing.
 */
#include "CrandleKit/store/json_file_store.h"

#include <errno.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <variant>

#include "CrandleKit/store/kit_log.h"
#include "platform/file_moves.h"
#include "platform/user_folders.h"

namespace crandle {
namespace {

namespace fs = std::filesystem;

// Files larger than this are not read.
constexpr std::size_t kFileLimit = 64 * 1024 * 1024;

void logError(const std::string& subsystem, std::string text) {
  kitLog({.subsystem = subsystem,
          .category = "store",
          .level = LogMessage::Level::error,
          .text = std::move(text)});
}

// JSON has no notation for NaN or infinity. The check descends into arrays and objects, so one
// such number at any depth refuses the whole value.
void refuseNonFinite(const base::Json& json) {
  if (json.is_number_float() && !std::isfinite(json.get<double>())) {
    throw std::invalid_argument("a number that is not finite cannot be stored");
  }
  if (json.is_structured()) {
    for (const auto& child : json) refuseNonFinite(child);
  }
}

std::string nameOf(const std::string& path) { return fs::path(path).filename().string(); }

}  // namespace

JsonFile::JsonFile(std::string path, std::string subsystem)
    : path_(std::move(path)), subsystem_(std::move(subsystem)) {}

JsonFile::Contents JsonFile::read() const {
  auto bytes = platform::readWholeFile(path_, kFileLimit);
  if (const int* error = std::get_if<int>(&bytes)) {
    // No file is the ordinary state before the first save, so it is not logged.
    if (*error == ENOENT) return {State::missing, {}};
    logError(subsystem_, nameOf(path_) + " could not be read: errno " + std::to_string(*error));
    return {State::couldNotRead, {}};
  }
  const auto& data = std::get<base::Bytes>(bytes);
  auto json =
      base::parseJson(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
  if (!json) {
    // Moving the file away keeps its contents from being replaced by the next write().
    putAside("not JSON");
    return {State::putAside, {}};
  }
  return {State::read, *std::move(json)};
}

void JsonFile::putAside(const std::string& problem) const {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const std::string stamp =
      platform::localTimeStamp(std::chrono::duration_cast<std::chrono::seconds>(now).count());
  // Only the last extension is replaced and the folder stays the same: "a/settings.json" becomes
  // "a/settings.unreadable-<stamp>.json".
  const std::string aside =
      fs::path(path_).replace_extension("unreadable-" + stamp + ".json").string();
  // The stamp counts whole seconds, so a second file put aside within the same second meets a
  // taken name. The move then fails, the file stays where it is, and the log says so.
  if (const int error = platform::moveWithoutReplacing(path_, aside); error == 0) {
    logError(subsystem_, nameOf(path_) + " unreadable, moved to " + nameOf(aside) + ": " + problem);
  } else {
    logError(subsystem_, nameOf(path_) + " unreadable (" + problem +
                             ") and not moved: " + std::generic_category().message(error));
  }
}

void JsonFile::write(const base::Json& json) const {
  // The value is checked and rendered before the file system is touched, so a refused value does
  // not even create folders.
  refuseNonFinite(json);
  const std::string text = base::sortedCompactJson(json);
  const std::string folder = fs::path(path_).parent_path().string();
  // A bare file name has no parent path and needs no folder.
  if (!folder.empty()) {
    if (const int error = platform::makeFolders(folder); error != 0) {
      throw std::system_error(error, std::generic_category(), folder);
    }
  }
  if (const int error = platform::writeAtomically(path_, text); error != 0) {
    throw std::system_error(error, std::generic_category(), path_);
  }
}

void JsonFile::remove() const { platform::removeFile(path_); }

}  // namespace crandle
