#ifndef TARVIK_TARVIK_MODEL_READ_WATCH_H_
#define TARVIK_TARVIK_MODEL_READ_WATCH_H_

namespace tarvik {

// What the reads of the thread that made it met while it lives, so that a piece of work (a
// look, its pinned files included) can tell whether the disk failed under it.
class ReadWatch {
 public:
  virtual ~ReadWatch() = default;

  // Whether those reads told of a disk that failed: failures of the disk itself (not a missing
  // or forbidden entry) on more than one entry, or on the listing of a folder.
  virtual bool diskFailed() const = 0;
};

}  // namespace tarvik

#endif  // TARVIK_TARVIK_MODEL_READ_WATCH_H_
