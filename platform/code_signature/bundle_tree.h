#ifndef TARVIK_PLATFORM_CODE_SIGNATURE_BUNDLE_TREE_H_
#define TARVIK_PLATFORM_CODE_SIGNATURE_BUNDLE_TREE_H_

// A bundle's files as the strict code check reads them, by paths relative to the bundle's own
// folder ("" is the folder, "Contents/Info.plist" a file in it). No request follows a link: a
// link is told as a link, with its text.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/code_signature/macho_file.h"

namespace platform {

struct BundleEntry {
  enum class Kind { file, folder, link, other };
  std::string name;
  Kind kind = Kind::other;
};

struct BundleTree {
  // The entries of the folder at a path; nothing when it is no folder that can be listed.
  std::function<std::optional<std::vector<BundleEntry>>(std::string_view)> list;
  // The regular file at a path, read in parts; nothing when it is no regular file.
  std::function<std::optional<FileBytes>(std::string_view)> file;
  // The text of the link at a path; nothing when it is no link.
  std::function<std::optional<std::string>(std::string_view)> linkText;
};

// The whole of a file of the tree, when it holds at most `limit` bytes.
std::optional<base::Bytes> wholeFile(const BundleTree& tree, std::string_view path,
                                     std::uint64_t limit);

}  // namespace platform

#endif  // TARVIK_PLATFORM_CODE_SIGNATURE_BUNDLE_TREE_H_
