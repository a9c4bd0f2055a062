#ifndef TARVIK_RIMVALECORE_FILES_NODE_H_
#define TARVIK_RIMVALECORE_FILES_NODE_H_

#include <cstdint>
#include <optional>

#include "RimvaleCore/files/item_path.h"
#include "base/date.h"
#include "base/enum_table.h"
#include "base/json.h"

namespace rimvale {

// What a file system says about one path. A symbolic link is reported as a link, never as
// the kind of what it points to.
struct Node {
  enum class Kind { file, folder, link };

  ItemPath path;         // the path as asked for, never resolved through links
  Kind kind;             //
  std::int64_t bytes;    // a file's length; a link's target text length; 0 for a folder
  std::uint64_t fileID;  // identity on its volume (the inode number on disk)
  base::Date modified;   // last change of the content
  base::Date created;    // birth time
  std::uint32_t owner;   // user id
  std::uint16_t mode;    // permission bits only (the low twelve), no file-type bits
  std::int32_t device;   // the volume that holds the item
  bool special = false;  // a device, pipe or socket (of kind file), which is never read
  // The last change of the entry itself (content, mode, owner, links), where the look that gave
  // the node told it (the live disk's does). It is what the look saw, not part of what the node
  // names: equality, the hash and the JSON form leave it out.
  std::optional<base::Date> statusChanged = std::nullopt;

  bool isFolder() const { return kind == Kind::folder; }
  bool isLink() const { return kind == Kind::link; }

  // Every field but `statusChanged` equal.
  friend bool operator==(const Node& a, const Node& b) {
    return a.path == b.path && a.kind == b.kind && a.bytes == b.bytes && a.fileID == b.fileID &&
           a.modified == b.modified && a.created == b.created && a.owner == b.owner &&
           a.mode == b.mode && a.device == b.device && a.special == b.special;
  }
};

}  // namespace rimvale

template <>
struct base::EnumTable<rimvale::Node::Kind> {
  using Kind = rimvale::Node::Kind;
  static constexpr std::array entries{std::pair{Kind::file, std::string_view("file")},
                                      std::pair{Kind::folder, std::string_view("folder")},
                                      std::pair{Kind::link, std::string_view("link")}};
};

template <>
struct std::hash<rimvale::Node> {
  std::size_t operator()(const rimvale::Node& node) const;
};

// JSON form: the first nine fields under their names, in order, all nine needed to decode;
// "special" follows only when it is true, and is false when missing.
template <>
struct base::JsonCoding<rimvale::Node> {
  static Json encode(const rimvale::Node& node);
  static rimvale::Node decode(const Json& json);
};

#endif  // TARVIK_RIMVALECORE_FILES_NODE_H_
