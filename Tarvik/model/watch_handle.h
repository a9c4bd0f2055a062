#ifndef TARVIK_TARVIK_MODEL_WATCH_HANDLE_H_
#define TARVIK_TARVIK_MODEL_WATCH_HANDLE_H_

namespace tarvik {

// A running folder watch of the model's. Dropping the last hold stops it too.
class WatchHandle {
 public:
  virtual ~WatchHandle() = default;

  // Stops for good: once it returns, the watch's handler is never called again. Stopping again
  // does nothing.
  virtual void stop() = 0;
};

}  // namespace tarvik

#endif  // TARVIK_TARVIK_MODEL_WATCH_HANDLE_H_
