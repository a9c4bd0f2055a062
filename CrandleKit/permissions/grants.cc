/*
 * Compares each new test of a permission with what was known before: the previous observation for
 * a watch, a stored key for the memory across launches.
 */
#include "CrandleKit/permissions/grants.h"

namespace crandle {

std::optional<GrantWatch::Change> GrantWatch::observe(bool now) {
  const std::optional<bool> before = granted;
  granted = now;
  // Observing false, true, true, false in turn yields nothing, landed, nothing, lost.
  if (!before || *before == now) return std::nullopt;
  return now ? Change::landed : Change::lost;
}

std::string GrantMemory::key(const Permission& permission) {
  return "grant." + permission.id + ".seen";
}

void GrantMemory::seen(const Permission& permission, bool granted, Defaults& defaults) {
  if (granted) defaults.setBoolean(key(permission), true);
}

bool GrantMemory::lostAtLaunch(const Permission& permission, bool granted, Defaults& defaults) {
  const std::string name = key(permission);
  if (granted) {
    defaults.setBoolean(name, true);
    return false;
  }
  if (!defaults.boolean(name).value_or(false)) return false;
  // Removing the key makes the loss report once: the next call finds no key and answers false.
  defaults.remove(name);
  return true;
}

std::vector<GrantButton> offeredGrantButtons(bool granted) {
  if (granted) return {GrantButton::quitAndReopen};
  return {GrantButton::quitAndReopen, GrantButton::openSettings};
}

}  // namespace crandle
