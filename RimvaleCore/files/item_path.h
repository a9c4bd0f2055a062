#ifndef TARVIK_RIMVALECORE_FILES_ITEM_PATH_H_
#define TARVIK_RIMVALECORE_FILES_ITEM_PATH_H_

#include <compare>
#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"

namespace rimvale {

class PathText;

// An absolute, standardized path, held as one text. It never touches the file system.
//
// Standard form: begins with "/", no empty component, no trailing "/" (the root is exactly
// "/"). Components "." and ".." are kept as they are; `resolvingDots` applies them.
//
// Equality and hashing are by Unicode canonical equivalence (a precomposed "é" equals "e"
// followed by a combining acute); ordering is by the canonically composed texts' scalar values,
// which is plain byte order for ASCII. Containment follows equality: a path lies inside a folder
// however either spells its accented letters (the Mac's own disks treat both spellings as one
// name), and relative components are this path's own texts.
class ItemPath {
 public:
  // The root.
  ItemPath();
  // The standardized form of `text`: split at "/", empty pieces dropped, joined behind one "/".
  // A text without a leading "/" is taken as if it had one.
  explicit ItemPath(std::string_view text);

  // The same path as ItemPath(text), made of `text` itself when it is standard already, where
  // the constructor would copy it: for a path's text built in one piece.
  static ItemPath ofText(std::string text);

  static std::string standardize(std::string_view text);

  const std::string& string() const { return text_; }
  const std::string& description() const { return text_; }

  // The path with one more component. A component that is empty gives the path unchanged; one
  // that holds "/" adds several components (a leading "/" does not make it absolute).
  ItemPath appending(std::string_view component) const;
  // Each component appended in order.
  ItemPath appending(const std::vector<std::string>& components) const;

  // The last component; "/" for the root.
  std::string name() const;
  // The path without its last component; the root for the root and for one-component paths.
  ItemPath parent() const;
  std::vector<std::string> components() const;
  // Number of components; 0 for the root.
  std::size_t depth() const;
  bool isRoot() const { return text_.size() == 1; }
  // The text in canonical composition: the text itself when it is ASCII (its own composition),
  // else its composed form, kept in `storage`.
  std::string_view composed(std::string& storage) const;

  // Whether this path lies strictly below `other` (every path but the root lies in the root).
  bool isInside(const ItemPath& other) const;
  bool isSameOrInside(const ItemPath& other) const;
  // Whether this path lies strictly below `base.appending(below)`, found without building that
  // path. Each piece of `below` is one component (no "/").
  bool isInside(const ItemPath& base, const std::vector<std::string>& below) const;
  // The components below `base`, or nothing unless this path is strictly inside it.
  std::optional<std::vector<std::string>> relative(const ItemPath& base) const;

  // Whether some component is exactly "." or "..".
  bool hasDotParts() const;
  // The path with "." dropped and each ".." removing the component before it, as text only
  // (links are not followed); ".." at the root is dropped. Unchanged without dot parts.
  ItemPath resolvingDots() const;

  // The text in full Unicode lower case.
  ItemPath lowercased() const;

  // The file URL of the path ("file:///a%20b").
  std::string url() const;

  friend bool operator==(const ItemPath& a, const ItemPath& b);
  friend std::strong_ordering operator<=>(const ItemPath& a, const ItemPath& b);
  friend bool operator==(const ItemPath& a, const PathText& b);
  friend std::strong_ordering operator<=>(const ItemPath& a, const PathText& b);

  // A hash consistent with canonical equivalence.
  std::size_t hash() const;

 private:
  struct Trusted {};
  // Takes `text` as already standard.
  ItemPath(std::string text, Trusted);
  // The same, with whether `text` is ASCII already known.
  ItemPath(std::string text, bool ascii) : text_(std::move(text)), ascii_(ascii) {}

  friend class PathText;

  std::string text_;
  bool ascii_;
};

// The standard text of a path, held elsewhere (in storage that outlives it), which equals,
// orders and hashes as that path: records of many paths can keep their texts in one arena.
// The hash is ItemPath's, worked out once.
class PathText {
 public:
  explicit PathText(std::string_view text);
  // The text of `path`, which must outlive this.
  explicit PathText(const ItemPath& path);
  // `text`, a copy of the text of `same`.
  PathText(std::string_view text, const PathText& same)
      : text_(text), ascii_(same.ascii_), hash_(same.hash_) {}

  std::string_view string() const { return text_; }
  bool isAscii() const { return ascii_; }
  bool isRoot() const { return text_.size() == 1; }
  std::size_t hash() const { return hash_; }
  // The text of the path without its last component (as ItemPath::parent), a part of this one.
  PathText parent() const;

  friend bool operator==(const PathText& a, const PathText& b);

 private:
  PathText(std::string_view text, bool ascii);

  std::string_view text_;
  bool ascii_;
  std::size_t hash_;
};

// Writes the path's text (for test output and logs).
std::ostream& operator<<(std::ostream& stream, const ItemPath& path);

// The number of "/" in `text`, added to `start`.
std::size_t countSlashes(std::string_view text, std::size_t start = 0);
// Whether `text` holds no "/".
bool containsNoSlash(std::string_view text);

// The extension of the last component of a path or name (trailing "/" ignored): the text after
// its last ".", empty when it ends in "."; nothing when it has no "." but at its start (".plist"
// and "..x" have none).
std::optional<std::string_view> pathExtension(std::string_view text);
// `text` without its extension and the "." before it; unchanged without an extension.
std::string_view deletingPathExtension(std::string_view text);

// Each of `paths` lowercased (ItemPath::lowercased), in order.
std::vector<ItemPath> lowercasedAll(const std::vector<ItemPath>& paths);

}  // namespace rimvale

template <>
struct std::hash<rimvale::ItemPath> {
  std::size_t operator()(const rimvale::ItemPath& path) const { return path.hash(); }
};

// JSON form: one string; decoding standardizes it.
template <>
struct base::JsonCoding<rimvale::ItemPath> {
  static Json encode(const rimvale::ItemPath& path) { return path.string(); }
  static rimvale::ItemPath decode(const Json& json) {
    return rimvale::ItemPath(JsonCoding<std::string>::decode(json));
  }
};

#endif  // TARVIK_RIMVALECORE_FILES_ITEM_PATH_H_
