#ifndef TARVIK_RIMVALECORE_APPS_LAST_SEEN_H_
#define TARVIK_RIMVALECORE_APPS_LAST_SEEN_H_

#include <cstddef>
#include <optional>

#include "base/date.h"

namespace rimvale {

// The latest sign that an app was used, and where that sign came from.
struct LastSeen {
  enum class Kind {
    opened,          // the metadata index's date of last use
    openedRecently,  // from the Mac's list of recently opened applications
    used,            // the modification date of the app's preference file
  };

  Kind kind;
  base::Date date;

  // The date of `opened`; nothing for the other kinds.
  std::optional<base::Date> openedDate() const;
  // For `opened`, its date when `now` is at least `days` whole days later; otherwise nothing.
  // The other kinds never answer, as they do not tell when the app was really opened.
  std::optional<base::Date> notOpened(int days, base::Date now) const;

  friend bool operator==(const LastSeen&, const LastSeen&) = default;
};

}  // namespace rimvale

// The kind's index, then the date.
template <>
struct std::hash<rimvale::LastSeen> {
  std::size_t operator()(const rimvale::LastSeen& seen) const;
};

#endif  // TARVIK_RIMVALECORE_APPS_LAST_SEEN_H_
