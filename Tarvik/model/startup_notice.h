#ifndef TARVIK_TARVIK_MODEL_STARTUP_NOTICE_H_
#define TARVIK_TARVIK_MODEL_STARTUP_NOTICE_H_

// One change a startup look found, with when it was found.

#include <string>

#include "TarvikCore/startup/startup_change.h"
#include "base/date.h"
#include "base/number_text.h"

namespace tarvik {

struct StartupNotice {
  StartupChange change;
  base::Date date;

  // Its identity: the change's id, "|" and the date in seconds since 1970, in the shortest text
  // that reads back as the same number ("added|/L/a.plist|1718000000.5").
  std::string id() const { return change.id() + "|" + base::shortestText(date.unixSeconds()); }

  friend bool operator==(const StartupNotice&, const StartupNotice&) = default;
};

}  // namespace tarvik

#endif  // TARVIK_TARVIK_MODEL_STARTUP_NOTICE_H_
