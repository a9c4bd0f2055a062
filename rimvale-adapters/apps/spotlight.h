#ifndef TARVIK_RIMVALE_ADAPTERS_APPS_SPOTLIGHT_H_
#define TARVIK_RIMVALE_ADAPTERS_APPS_SPOTLIGHT_H_

// When an item was last used, as its metadata item says. A Mac read from a folder has no
// metadata index (the use records of its apps are read without one), so no path has a metadata
// item there and every answer is the answer for such a path: nothing. Safe on any thread.

#include <optional>

#include "RimvaleCore/files/item_path.h"
#include "base/date.h"

namespace rimvale {

struct Spotlight {
  Spotlight() = delete;

  static std::optional<base::Date> lastUsed(const ItemPath& path);
};

}  // namespace rimvale

#endif  // TARVIK_RIMVALE_ADAPTERS_APPS_SPOTLIGHT_H_
