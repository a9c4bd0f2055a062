#ifndef TARVIK_CRANDLEUI_LOGIC_GRANT_MONITOR_H_
#define TARVIK_CRANDLEUI_LOGIC_GRANT_MONITOR_H_

// The core of a permission monitor: it keeps the "granted" flag of one permission current by
// testing once a second while the permission is missing, and once more 0.4 s after each nudge
// (every nudge its own re-test). It publishes a new value only when the result changes, then
// reports the change (landed or lost), and remembers grants across launches in a defaults
// domain when given one. A granted permission is not polled: its loss is seen at the next
// refresh or nudge. Timers run on the kit's clock. Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "CrandleKit/permissions/grants.h"
#include "CrandleKit/permissions/permission.h"
#include "CrandleKit/store/defaults.h"
#include "CrandleUI/logic/clock.h"

namespace crandle::ui {

class GrantMonitor {
 public:
  static constexpr double kPollInterval = 1.0;
  static constexpr double kNudgeDelay = 0.4;

  // Tests once; that first value is no change. With `memory`, a grant is remembered.
  GrantMonitor(Permission permission, std::function<bool()> test, std::shared_ptr<Defaults> memory,
               std::shared_ptr<Clock> clock);

  const Permission& permission() const { return permission_; }
  bool granted() const { return granted_; }
  // Runs after `granted` took a new value.
  void setOnPublish(std::function<void(bool granted)> onPublish) {
    onPublish_ = std::move(onPublish);
  }
  // Runs after the publication, with landed or lost.
  void setOnChange(std::function<void(GrantWatch::Change)> onChange) {
    onChange_ = std::move(onChange);
  }

  // Tests now.
  void refresh();
  // Schedules a test 0.4 s from now; nudges are never merged.
  void nudge();
  // True once after a grant remembered at an earlier launch was lost; false without memory.
  bool lostAtLaunch();
  bool polling() const { return poll_ != nullptr; }

 private:
  void updateTimer();

  Permission permission_;
  std::function<bool()> test_;
  std::shared_ptr<Defaults> memory_;
  std::shared_ptr<Clock> clock_;
  bool granted_ = false;
  GrantWatch watch_;
  std::function<void(bool)> onPublish_;
  std::function<void(GrantWatch::Change)> onChange_;
  std::unique_ptr<ClockTicket> poll_;
  std::map<std::uint64_t, std::unique_ptr<ClockTicket>> nudges_;
  std::uint64_t nextNudge_ = 0;
};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_LOGIC_GRANT_MONITOR_H_
