#include "Tarvik/updater/host_update_downloads.h"

#include <algorithm>
#include <cerrno>

#include "platform/file_moves.h"

namespace tarvik {

namespace {

// Whether `part` names a file kind: letters only, as "gz" or "zip"; "3" of "2.3" does not.
bool isEnding(std::string_view part) {
  return !part.empty() && std::all_of(part.begin(), part.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  });
}

// Where the ending of `name` starts: its last ".letters", with a ".tar" before it; the end of
// the name when it has none.
std::size_t endingAt(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0 || !isEnding(name.substr(dot + 1)))
    return name.size();
  const std::string_view stem = name.substr(0, dot);
  return stem.ends_with(".tar") && stem.size() > 4 ? dot - 4 : dot;
}

}  // namespace

std::string HostUpdateDownloads::nameFor(std::string_view name, int attempt) {
  if (attempt <= 1) return std::string(name);
  const std::size_t at = endingAt(name);
  return std::string(name.substr(0, at)) + " " + std::to_string(attempt) +
         std::string(name.substr(at));
}

std::optional<std::string> HostUpdateDownloads::save(std::string_view name,
                                                     const base::Bytes& bytes) const {
  if (platform::makeFolders(folder_) != 0) return std::nullopt;
  const std::optional<std::string> scratch = platform::makeScratchFolder(folder_, "tarvik-update");
  if (!scratch) return std::nullopt;
  const std::string written = *scratch + "/" + std::string(name);
  std::optional<std::string> kept;
  if (platform::writeAtomically(
          written, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
          0644) == 0) {
    for (int attempt = 1; attempt <= kNameTries && !kept; ++attempt) {
      const std::string target = folder_ + "/" + nameFor(name, attempt);
      const int moved = platform::moveWithoutReplacing(written, target);
      if (moved == 0) kept = target;
      if (moved != 0 && moved != EEXIST) break;
    }
  }
  platform::removeTree(*scratch);
  return kept;
}

}  // namespace tarvik
