#ifndef TARVIK_CRANDLEKIT_UTILITIES_OUTPUT_NAMING_H_
#define TARVIK_CRANDLEKIT_UTILITIES_OUTPUT_NAMING_H_

// Outputs named after their input, never overwriting anything: "report small.pdf", then
// "report small 2.pdf" when that is taken. `SafeWrite` has the whole output written into a
// private scratch folder first and moves the finished file into place under a free name.
// Paths are host paths.

#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace crandle {

class OutputNaming {
 public:
  OutputNaming() = delete;

  using Exists = std::function<bool(const std::string& path)>;

  // Candidates tried at most before the search gives up.
  static constexpr int kCandidateLimit = 10000;

  // The first free "<folder>/<stem>[ n].<ext>": the folder is `folder` or the one holding
  // `source`; the stem is the source's name without its extension, then " " and `suffix` when
  // one is given (an empty one too). A candidate that is the source itself, in any letter
  // case, is skipped. Nothing when all candidates are taken.
  static std::optional<std::string> path(const std::string& source, std::string_view ext,
                                         const std::optional<std::string>& suffix,
                                         const std::optional<std::string>& folder,
                                         const Exists& exists);
  // The same with a given stem in a given folder, and no input to skip.
  static std::optional<std::string> named(std::string_view stem, std::string_view ext,
                                          const std::string& folder, const Exists& exists);
};

// The one failure of SafeWrite's own.
class SafeWriteError : public std::exception {
 public:
  const char* what() const noexcept override { return "cantSave"; }
};

class SafeWrite {
 public:
  SafeWrite() = delete;

  // What the writer does to files; the live form is the host's.
  struct Files {
    std::function<bool(const std::string& path)> exists;
    // 0, or the errno (EEXIST when the target is taken).
    std::function<int(const std::string& from, const std::string& to)> move;

    static Files live();
  };

  // Attempts at a name before the writer gives up.
  static constexpr int kMoveAttempts = 50;

  using Body = std::function<void(const std::string& scratchFile)>;

  // Has `body` write the output into a scratch file, then moves it to the first free name of
  // OutputNaming::path beside `near` (or in `folder`), creating that folder. Returns the
  // output's path. Throws SafeWriteError for every failure of its own (no scratch folder,
  // nothing written, no folder, a refused move, all names taken) and the body's own error
  // unchanged; the scratch folder is removed in every case, and the input is never touched.
  static std::string write(const std::string& near, std::string_view ext,
                           const std::optional<std::string>& suffix,
                           const std::optional<std::string>& folder, const Body& body,
                           const Files& files = Files::live());
  static std::string writeNamed(std::string_view stem, std::string_view ext,
                                const std::string& folder, const Body& body,
                                const Files& files = Files::live());

  // A new scratch folder (hidden, mode 0700) inside `folder`, so on its volume.
  static std::string scratch(const std::string& folder);
};

}  // namespace crandle

#endif  // TARVIK_CRANDLEKIT_UTILITIES_OUTPUT_NAMING_H_
