#ifndef TARVIK_TARVIKCORE_SCAN_FILE_READING_H_
#define TARVIK_TARVIKCORE_SCAN_FILE_READING_H_

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "RimvaleCore/files/item_path.h"
#include "RimvaleCore/files/node.h"
#include "TarvikCore/scan/file_view.h"
#include "base/bytes.h"

namespace tarvik {

// What a scan asks of a file beyond the walk's node: its first and last bytes, a stamp that
// moves with every change, the volume it lives on, where it really is, whether its content is
// elsewhere. An absent answer means the reader cannot tell: the file is gone, unreadable or not
// a regular file; empty bytes are an answer (an empty file). Forms hold no state that changes
// an answer and may be asked from any number of threads at once.
class FileReading {
 public:
  virtual ~FileReading() = default;

  // At most the first `count` bytes of the file (a count below 1 gives empty bytes).
  virtual std::optional<base::Bytes> head(const rimvale::ItemPath& path,
                                          std::int64_t count) const = 0;
  // At most the last `count` bytes of the file (a count below 1 gives empty bytes).
  virtual std::optional<base::Bytes> tail(const rimvale::ItemPath& path,
                                          std::int64_t count) const = 0;
  // `head` and `tail` into `bytes`, which then holds the answer: false for an absent one. A form
  // that reads into the buffer's memory (by default the answer replaces it) lets a worker read
  // file after file through one buffer, allocating only as the largest grows.
  virtual bool headInto(const rimvale::ItemPath& path, std::int64_t count,
                        base::Bytes& bytes) const {
    return taken(head(path, count), bytes);
  }
  virtual bool tailInto(const rimvale::ItemPath& path, std::int64_t count,
                        base::Bytes& bytes) const {
    return taken(tail(path, count), bytes);
  }
  // `head` and `tail` seen in the file's own pages instead of copied, for large parts: the view
  // holds what the read would give, as the file was when it was opened. Nothing when the form
  // does not map files (by default) or cannot map this one; the caller then reads it as usual,
  // which also tells a file that is gone or unreadable.
  virtual std::optional<FileView> mapHead(const rimvale::ItemPath&, std::int64_t) const {
    return std::nullopt;
  }
  virtual std::optional<FileView> mapTail(const rimvale::ItemPath&, std::int64_t) const {
    return std::nullopt;
  }
  // A change stamp in seconds: whatever changes the file changes it.
  virtual std::optional<double> stamp(const rimvale::ItemPath& path) const = 0;
  // The stamp of the file as the look that gave `seen` found it, for a caller that had `seen`
  // just now: a form whose stamp that look told (in `Node::statusChanged`) takes it from there
  // without asking again. By default `stamp(seen.path)`.
  virtual std::optional<double> stampOf(const rimvale::Node& seen) const {
    return stamp(seen.path);
  }
  // Whether the file's content is not on this machine but only elsewhere; false by default.
  virtual bool inCloud(const rimvale::ItemPath&) const { return false; }
  // An identifier of the volume that holds the path: two paths are on one volume exactly when
  // their identifiers are equal.
  virtual std::optional<std::string> volume(const rimvale::ItemPath& path) const = 0;
  // The path with every link resolved.
  virtual std::optional<rimvale::ItemPath> real(const rimvale::ItemPath& path) const = 0;
  // Whether `folder` could not be opened for listing: this account may not open it or a folder
  // on its way (below which nothing can be told, so a path there counts too), or the disk
  // failed. False for a folder that opens and where nothing is; by default false, for a form
  // that cannot tell. The walk asks it of a root it cannot look at and of a folder whose listing
  // came back empty.
  virtual bool couldNotOpen(const rimvale::ItemPath&) const { return false; }

 protected:
  // Moves an answer into `bytes`; false for an absent one.
  static bool taken(std::optional<base::Bytes> answer, base::Bytes& bytes) {
    if (!answer) return false;
    bytes = std::move(*answer);
    return true;
  }
};

}  // namespace tarvik

#endif  // TARVIK_TARVIKCORE_SCAN_FILE_READING_H_
