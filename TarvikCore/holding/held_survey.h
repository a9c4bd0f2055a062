#ifndef TARVIK_TARVIKCORE_HOLDING_HELD_SURVEY_H_
#define TARVIK_TARVIKCORE_HOLDING_HELD_SURVEY_H_

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "RimvaleCore/files/item_path.h"
#include "TarvikCore/holding/held_item.h"

namespace tarvik {

// What stands in the way of putting a held file back, as far as a look at the holding folder
// can tell without reading the held bytes.
enum class HeldIssue {
  missing,       // the file was held here, and its held copy is gone from its item folder
  damaged,       // the held copy's bytes no longer have the recorded SHA-256
  placeTaken,    // something else is at the original place now
  inHolding,     // the original place lies inside the holding folder itself
  sameOriginal,  // another held file has the same original place
};

// Everything in the holding folder: the held items, what stands in the way of each, and the
// entries that are no held item. A plain value.
struct HeldSurvey {
  // An entry of the holding folder that is no held item.
  struct Stray {
    rimvale::ItemPath path;
    bool heldFile;  // an item folder holding a file, whose record is missing or does not read

    friend bool operator==(const Stray&, const Stray&) = default;
  };

  std::vector<HeldItem> items;              // as `Holding::list` gives them
  std::map<std::string, HeldIssue> issues;  // by item id text; one issue at most per item
  std::vector<Stray> strays;                // in listing order
  // The holding folder, when it or a folder on its way is there but this account may not open
  // it (a Mac volume keeps its owners): what it holds could not be listed.
  std::optional<rimvale::ItemPath> unopened;

  friend bool operator==(const HeldSurvey&, const HeldSurvey&) = default;
};

// The issues that the records alone tell: an original inside `folder`, else one that another
// item shares.
std::map<std::string, HeldIssue> recordIssues(const std::vector<HeldItem>& items,
                                              const rimvale::ItemPath& folder);

}  // namespace tarvik

#endif  // TARVIK_TARVIKCORE_HOLDING_HELD_SURVEY_H_
