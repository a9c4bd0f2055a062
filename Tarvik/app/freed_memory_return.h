#ifndef TARVIK_TARVIK_APP_FREED_MEMORY_RETURN_H_
#define TARVIK_TARVIK_APP_FREED_MEMORY_RETURN_H_

// Gives the memory a burst of work freed back to the system when that work ends: a look at what
// starts by itself (the rules compiled for it, the files read) and a scan. Without it the idle
// program would keep the peak of its last work. Main thread only.

#include <functional>

#include "Tarvik/model/published.h"

namespace tarvik {

class ScreensModel;

class FreedMemoryReturn {
 public:
  // `giveBack` runs each time `model` stops looking and each time a scan stops running.
  FreedMemoryReturn(ScreensModel& model, std::function<void()> giveBack);

 private:
  // Keeps `working` as `now` is, giving memory back when the work ended.
  void follow(bool& working, bool now);

  std::function<void()> giveBack_;
  bool looking_;
  bool scanning_;
  Observation lookWatch_;
  Observation scanWatch_;
};

}  // namespace tarvik

#endif  // TARVIK_TARVIK_APP_FREED_MEMORY_RETURN_H_
