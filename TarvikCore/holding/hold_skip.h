#ifndef TARVIK_TARVIKCORE_HOLDING_HOLD_SKIP_H_
#define TARVIK_TARVIKCORE_HOLDING_HOLD_SKIP_H_

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "base/enum_table.h"

namespace tarvik {

// Why one file was not held or not put back. Stored and compared as its raw text, the case
// name exactly.
enum class HoldSkip {
  refused,       // the system refused the move for lack of permission
  changed,       // the file no longer matches what the user saw, so it was left alone
  missing,       // the file to hold, or the held copy to put back, is gone
  folder,        // not a regular file; only files are held
  readOnly,      // the file's volume is read-only
  needsAdmin,    // only the privileged helper could move it, and it was not available
  otherDisk,     // the file lies on another volume than the holding folder
  placeTaken,    // on put back, something else now occupies the original path
  damaged,       // on put back, the held copy no longer has its recorded SHA-256
  failed,        // any other failure, a holding folder that could not be prepared included
  inHolding,     // the path lies inside the holding folder: it is held already, or a record
  stillHolding,  // the helper did not answer in time and is still holding it; it is listed
  noRoom,        // the disk had no room for a step of the hold
  othersLink,    // a link another account owns, which the helper does not move
};

// The key under which the text catalog shows a skip: "skip." and the case name, except
// "skip.admin" for needsAdmin.
std::string textKey(HoldSkip skip);

}  // namespace tarvik

template <>
struct base::EnumTable<tarvik::HoldSkip> {
  using S = tarvik::HoldSkip;
  static constexpr std::array entries{std::pair{S::refused, std::string_view("refused")},
                                      std::pair{S::changed, std::string_view("changed")},
                                      std::pair{S::missing, std::string_view("missing")},
                                      std::pair{S::folder, std::string_view("folder")},
                                      std::pair{S::readOnly, std::string_view("readOnly")},
                                      std::pair{S::needsAdmin, std::string_view("needsAdmin")},
                                      std::pair{S::otherDisk, std::string_view("otherDisk")},
                                      std::pair{S::placeTaken, std::string_view("placeTaken")},
                                      std::pair{S::damaged, std::string_view("damaged")},
                                      std::pair{S::failed, std::string_view("failed")},
                                      std::pair{S::inHolding, std::string_view("inHolding")},
                                      std::pair{S::stillHolding, std::string_view("stillHolding")},
                                      std::pair{S::noRoom, std::string_view("noRoom")},
                                      std::pair{S::othersLink, std::string_view("othersLink")}};
};

#endif  // TARVIK_TARVIKCORE_HOLDING_HOLD_SKIP_H_
