#ifndef TARVIK_TARVIK_APP_FONT_WARMUP_H_
#define TARVIK_TARVIK_APP_FONT_WARMUP_H_

#include <thread>

namespace tarvik {

// Makes the fonts ready off the main thread while the launch goes on. The first text a window
// lays out would otherwise wait on the main thread while the font database is filled (every
// installed family) and the default face is opened: about a tenth of the time to the first
// window. The font database guards itself, so the main thread's first text finds it filled, or
// waits for the rest of it.
//
// Make it right after the QApplication, and let it go before that: it waits for its work as it
// goes, so nothing reads fonts while the application ends.
class FontWarmup {
 public:
  FontWarmup();
  ~FontWarmup();
  FontWarmup(const FontWarmup&) = delete;
  FontWarmup& operator=(const FontWarmup&) = delete;

 private:
  std::thread thread_;
};

}  // namespace tarvik

#endif  // TARVIK_TARVIK_APP_FONT_WARMUP_H_
