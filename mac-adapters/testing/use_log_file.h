#ifndef TARVIK_MAC_ADAPTERS_TESTING_USE_LOG_FILE_H_
#define TARVIK_MAC_ADAPTERS_TESTING_USE_LOG_FILE_H_

#include <cstddef>
#include <optional>
#include <string>

#include "TarvikCore/access/use_log.h"

namespace tarvik {

// Where the use log of this computer is kept: a file of the Linux user's own, never inside a
// Mac folder, since the log records the computer's live use and not the Mac's.
class UseLogFile {
 public:
  // The largest log read; thirty days of sessions are far smaller.
  static constexpr std::size_t kLargest = std::size_t{16} << 20;

  explicit UseLogFile(std::string path) : path_(std::move(path)) {}
  // tarvik/use-log.json in the user's state folder ($XDG_STATE_HOME, else ~/.local/state);
  // nothing without a home folder.
  static std::optional<UseLogFile> live();

  const std::string& path() const { return path_; }

  // The stored log (UseLog::load); an empty log when there is none or it cannot be read.
  UseLog load() const;
  // Puts the log in place of the stored one: a new file of mode 0600 beside it, flushed and
  // renamed over it, its folders made with mode 0700. False when it could not be written, and
  // then the stored log is left as it was.
  bool save(const UseLog& log) const;

 private:
  std::string path_;
};

}  // namespace tarvik

#endif  // TARVIK_MAC_ADAPTERS_TESTING_USE_LOG_FILE_H_
