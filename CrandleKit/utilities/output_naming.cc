/*
 * Searches for free output names and writes files so that a partial output never appears under its
 * final name. Both write functions wrap their naming rule in a function over an existence test and
 * pass it to one shared procedure. That procedure makes the folder, lets the body fill a scratch
 * file inside it, then asks the rule for a free name and moves the file there. The move itself
 * must refuse to replace, because a name can be taken after the test.
 */
#include "CrandleKit/utilities/output_naming.h"

#include <errno.h>

#include <filesystem>

#include "base/text.h"
#include "platform/file_moves.h"

namespace crandle {
namespace {

namespace fs = std::filesystem;

std::string candidate(const std::string& folder, std::string_view stem, int n,
                      std::string_view ext) {
  std::string name(stem);
  // The first candidate carries no number, so the sequence runs "a.pdf", "a 2.pdf", "a 3.pdf".
  if (n > 1) name += " " + std::to_string(n);
  return (fs::path(folder) / (name + "." + std::string(ext))).string();
}

// A form for comparison only: "." and ".." are resolved in the text and case is dropped, without
// consulting the disk or following links.
std::string standardized(const std::string& path) {
  return base::lowercased(fs::path(path).lexically_normal().string());
}

std::optional<std::string> firstFree(const std::string& folder, std::string_view stem,
                                     std::string_view ext, const std::optional<std::string>& source,
                                     const OutputNaming::Exists& exists) {
  const std::optional<std::string> skipped =
      source ? std::optional(standardized(*source)) : std::nullopt;
  for (int n = 1; n <= OutputNaming::kCandidateLimit; ++n) {
    std::string path = candidate(folder, stem, n, ext);
    // The source's own name is passed over even when `exists` calls it free: "a.pdf" with
    // extension "pdf" and no suffix starts at "a 2.pdf". The skipped number still counts towards
    // the limit.
    if (skipped && standardized(path) == *skipped) continue;
    if (!exists(path)) return path;
  }
  return std::nullopt;
}

std::string folderOf(const std::string& path) {
  const std::string parent = fs::path(path).parent_path().string();
  // A bare file name has an empty parent, which stands for the current folder.
  return parent.empty() ? "." : parent;
}

std::string stemOf(const std::string& source, const std::optional<std::string>& suffix) {
  std::string stem = fs::path(source).stem().string();
  if (suffix) stem += " " + *suffix;
  return stem;
}

// The shared procedure of both writes: `name` is the naming rule over an `exists` test.
std::string writeWith(
    const std::string& folder,
    const std::function<std::optional<std::string>(const OutputNaming::Exists&)>& name,
    const SafeWrite::Body& body, const SafeWrite::Files& files) {
  // The destination comes first because the scratch folder is made inside it, which keeps the
  // final move on one volume.
  if (platform::makeFolders(folder) != 0) throw SafeWriteError();
  std::string scratch;
  try {
    scratch = SafeWrite::scratch(folder);
  } catch (...) {
    throw SafeWriteError();
  }
  // From here on the scratch folder goes whenever the function is left, including when the body
  // throws. After a successful move only the emptied folder remains to be removed.
  struct Cleanup {
    std::string folder;
    ~Cleanup() { platform::removeTree(folder); }
  } cleanup{scratch};
  // With every name reported free, the rule gives its first candidate, used here just for its
  // extension: "report small.pdf" makes the scratch file "out.pdf". The fallback ".out" counts as
  // a name without extension.
  const auto first = name([](const std::string&) { return false; });
  const std::string file = scratch + "/out" + fs::path(first.value_or(".out")).extension().string();
  body(file);
  // A body may return without having written anything, which is a failure too.
  if (!platform::deviceOf(file, false)) throw SafeWriteError();
  for (int attempt = 0; attempt < SafeWrite::kMoveAttempts; ++attempt) {
    const auto target = name(files.exists);
    if (!target) break;
    const int error = files.move(file, *target);
    if (error == 0) return *target;
    // EEXIST means the name was taken between the search and the move, so the next round searches
    // again. Other errors would not be cured by another name.
    if (error != EEXIST) break;
  }
  throw SafeWriteError();
}

}  // namespace

std::optional<std::string> OutputNaming::path(const std::string& source, std::string_view ext,
                                              const std::optional<std::string>& suffix,
                                              const std::optional<std::string>& folder,
                                              const Exists& exists) {
  return firstFree(folder.value_or(folderOf(source)), stemOf(source, suffix), ext, source, exists);
}

std::optional<std::string> OutputNaming::named(std::string_view stem, std::string_view ext,
                                               const std::string& folder, const Exists& exists) {
  return firstFree(folder, stem, ext, std::nullopt, exists);
}

SafeWrite::Files SafeWrite::Files::live() {
  return {
      .exists = [](const std::string& path) { return platform::deviceOf(path, false).has_value(); },
      .move = platform::moveWithoutReplacing,
  };
}

std::string SafeWrite::write(const std::string& near, std::string_view ext,
                             const std::optional<std::string>& suffix,
                             const std::optional<std::string>& folder, const Body& body,
                             const Files& files) {
  // Settled once, so that the folder created and the folder searched for names are the same.
  const std::string destination = folder.value_or(folderOf(near));
  return writeWith(
      destination,
      [&](const OutputNaming::Exists& exists) {
        return OutputNaming::path(near, ext, suffix, destination, exists);
      },
      body, files);
}

std::string SafeWrite::writeNamed(std::string_view stem, std::string_view ext,
                                  const std::string& folder, const Body& body, const Files& files) {
  return writeWith(
      folder,
      [&](const OutputNaming::Exists& exists) {
        return OutputNaming::named(stem, ext, folder, exists);
      },
      body, files);
}

std::string SafeWrite::scratch(const std::string& folder) {
  auto made = platform::makeScratchFolder(folder, "safe-write");
  if (!made) throw SafeWriteError();
  return *std::move(made);
}

}  // namespace crandle
