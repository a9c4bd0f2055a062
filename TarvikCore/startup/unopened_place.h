#ifndef TARVIK_TARVIKCORE_STARTUP_UNOPENED_PLACE_H_
#define TARVIK_TARVIKCORE_STARTUP_UNOPENED_PLACE_H_

#include <string_view>
#include <vector>

#include "RimvaleCore/files/item_path.h"
#include "TarvikCore/startup/startup_item.h"

namespace tarvik {

// A place that things start from (a launch folder, the crontab, the login window's settings)
// that a look could not open, so that what starts from it is not listed.
struct UnopenedPlace {
  enum class Why {
    refused,    // the Mac refuses this reader the place (EACCES or EPERM)
    outside,    // a link that leads out of the Mac's folder, which is never followed
    missing,    // a link that leads to nothing
    loop,       // a link that goes on past the most links followed
    wrongKind,  // a launch folder that is, or leads to, a file, pipe or device
  };

  // What the place is: a folder of items, a file of items (the login window's settings), or
  // the crontab's tab file, whose lines are items of their own paths.
  enum class Holds { folder, file, crontab };

  rimvale::ItemPath path;  // the place as the Mac names it
  Why why;
  Holds holds = Holds::folder;

  // Whether the item of `id` may have come from this place, which the Mac refused, so that a
  // look cannot tell whether it is still there: an item below the folder, of the file (its path,
  // or its path and "#"), or a crontab line ("/cron/"). False for a place that is not refused:
  // a link that leads nowhere starts nothing.
  bool hides(std::string_view id) const;

  friend bool operator==(const UnopenedPlace&, const UnopenedPlace&) = default;
};

// What readers of startup places gave: the items, and the places they could not open.
struct StartupRead {
  std::vector<StartupItem> items;
  std::vector<UnopenedPlace> unopened = {};

  friend bool operator==(const StartupRead&, const StartupRead&) = default;
};

}  // namespace tarvik

#endif  // TARVIK_TARVIKCORE_STARTUP_UNOPENED_PLACE_H_
