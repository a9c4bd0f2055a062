#ifndef TARVIK_TARVIK_MODEL_STARTUP_NOTICE_H_
#define TARVIK_TARVIK_MODEL_STARTUP_NOTICE_H_

// One change a startup look found, with when it was found.

#include "TarvikCore/startup/startup_change.h"
#include "base/date.h"

namespace tarvik {

struct StartupNotice {
  StartupChange change;
  base::Date date;

  friend bool operator==(const StartupNotice&, const StartupNotice&) = default;
};

}  // namespace tarvik

#endif  // TARVIK_TARVIK_MODEL_STARTUP_NOTICE_H_
