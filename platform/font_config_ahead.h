#ifndef TARVIK_PLATFORM_FONT_CONFIG_AHEAD_H_
#define TARVIK_PLATFORM_FONT_CONFIG_AHEAD_H_

#include <thread>

namespace platform {

// The font configuration read on a thread of its own while a program starts. The first text a
// window lays out would otherwise wait while the toolkit's font database reads it (the
// configuration files and the caches of every installed font), on the main thread. The library
// that reads it guards itself, so a request for fonts meanwhile waits for the same reading or
// finds it done. The library is the one the toolkit itself loaded; where it is missing nothing
// runs. The thread is joined when the object goes.
class FontConfigAhead {
 public:
  FontConfigAhead();
  ~FontConfigAhead();
  FontConfigAhead(const FontConfigAhead&) = delete;
  FontConfigAhead& operator=(const FontConfigAhead&) = delete;

 private:
  std::thread thread_;
};

}  // namespace platform

#endif  // TARVIK_PLATFORM_FONT_CONFIG_AHEAD_H_
