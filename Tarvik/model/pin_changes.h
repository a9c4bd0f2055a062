#ifndef TARVIK_TARVIK_MODEL_PIN_CHANGES_H_
#define TARVIK_TARVIK_MODEL_PIN_CHANGES_H_

// Which changes of pinned files a look tells the user about: each change once per process,
// grouped by the file that changed.

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "RimvaleCore/files/item_path.h"
#include "TarvikCore/verdicts/startup_entry.h"
#include "base/date.h"

namespace tarvik {

// The items whose pinned `file` changed, noticed together.
struct PinChangeGroup {
  rimvale::ItemPath file;
  std::optional<base::Date> at;  // the time of the change of the group's first entry
  std::vector<std::string> ids;  // the items' ids, in list order

  friend bool operator==(const PinChangeGroup&, const PinChangeGroup&) = default;
};

// The item's id, "|", the changed file, "|", and the change's time in Unix seconds in the
// shortest form of a double ("0.0" without a time).
std::string pinChangeKey(const std::string& id, const rimvale::ItemPath& file,
                         std::optional<base::Date> at);

// The entries whose pin state is `changed` and whose change key is not in `noticed` yet, grouped
// by the changed file in the order the files first appear; their keys join `noticed`.
std::vector<PinChangeGroup> newPinChanges(const std::vector<StartupEntry>& entries,
                                          std::set<std::string>& noticed);

}  // namespace tarvik

#endif  // TARVIK_TARVIK_MODEL_PIN_CHANGES_H_
