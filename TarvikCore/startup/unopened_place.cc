/*
 * Decides from the text of an item's id alone whether it could have come from a refused place.
 */
#include "TarvikCore/startup/unopened_place.h"

#include <string>

namespace tarvik {

bool UnopenedPlace::hides(std::string_view id) const {
  if (why != Why::refused) return false;
  const std::string& place = path.string();
  switch (holds) {
    case Holds::folder:
      // The slash test keeps "/a/bc" from counting as below "/a/b".
      return id.size() > place.size() && id.starts_with(place) && id[place.size()] == '/';
    case Holds::file:
      return id == place || (id.starts_with(place) && id.substr(place.size()).starts_with("#"));
    case Holds::crontab:
      return id.starts_with("/cron/");
  }
  return false;
}

}  // namespace tarvik
