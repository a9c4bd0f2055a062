#ifndef TARVIK_CRANDLEKIT_PERMISSIONS_GRANTS_H_
#define TARVIK_CRANDLEKIT_PERMISSIONS_GRANTS_H_

// Watching one permission over time: the moments it landed or was lost, the memory across
// launches that it was once granted, and the buttons to offer beside it.

#include <optional>
#include <string>
#include <vector>

#include "CrandleKit/permissions/permission.h"
#include "CrandleKit/store/defaults.h"

namespace crandle {

// Turns a series of yes/no tests of one permission into the changes that matter. The first
// observation never reports a change; a change is reported once, at the first observation that
// differs. A plain value.
struct GrantWatch {
  enum class Change { landed, lost };

  std::optional<bool> granted;  // the latest observation; nothing before the first

  std::optional<Change> observe(bool now);

  friend bool operator==(const GrantWatch&, const GrantWatch&) = default;
};

// Remembers in a defaults domain that a permission was seen granted, under "grant.<id>.seen",
// so that a loss between two launches is noticed at the next one. The key is true or missing;
// false is never written.
struct GrantMemory {
  static std::string key(const Permission& permission);

  // Sets the key when `granted`; does nothing otherwise.
  static void seen(const Permission& permission, bool granted, Defaults& defaults);
  // True exactly once after a permission that was seen granted is found not granted: the key
  // is removed then, and comes back only when the permission is seen granted again. A granted
  // permission sets the key and answers false.
  static bool lostAtLaunch(const Permission& permission, bool granted, Defaults& defaults);
};

// A button beside a permission.
enum class GrantButton { openSettings, quitAndReopen };

// In order: quit and reopen, then (while not granted) open the settings.
std::vector<GrantButton> offeredGrantButtons(bool granted);

}  // namespace crandle

#endif  // TARVIK_CRANDLEKIT_PERMISSIONS_GRANTS_H_
