#ifndef TARVIK_RIMVALECORE_REMOVAL_PLAN_H_
#define TARVIK_RIMVALECORE_REMOVAL_PLAN_H_

// A removal plan: the files one removal may move to the Trash, made from the finder's
// findings, and the ones the user wants moved. A plain value; the preview decides what really
// moves.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "CrandleKit/lists/tick_state.h"
#include "RimvaleCore/bundles/app_identity.h"
#include "RimvaleCore/files/item_path.h"
#include "RimvaleCore/leftovers/labels.h"
#include "RimvaleCore/leftovers/match.h"
#include "base/enum_table.h"
#include "base/json.h"
#include "base/uuid.h"

namespace rimvale {

// Why a plan exists. Stored as its case name.
enum class Purpose { uninstall, reset, leftovers, items };

class Plan {
 public:
  // A plan with a fresh random id. Items whose path an earlier item has are dropped; the
  // certain items without a clash that are no installer receipt start ticked.
  Plan(Purpose purpose, std::vector<AppIdentity> apps, const std::vector<Match>& items);

  // Uninstalling the apps of `findings`: every match of each, in order. When a ticked item
  // needs the administrator password and is no receipt, the certain receipts without a clash
  // start ticked too.
  static Plan uninstall(const std::vector<Findings>& findings);
  // Clearing what the app wrote, the app staying: nothing for an app of Apple's or one whose
  // identifier cannot be trusted; else the matches but the app's bundle, what lies inside it
  // and the kinds that belong to installing it.
  static std::optional<Plan> reset(const Findings& findings);
  // The plan of fresh findings in place of `old`: for an uninstall `uninstall` of them, else a
  // plan of the old purpose with their apps and all their matches. Each certain or likely item
  // of the old plan keeps its tick where the new plan has it; new items keep their defaults.
  static Plan rescanned(const std::vector<Findings>& findings, const Plan& old);
  // The removal tool's own findings, every match.
  static Plan selfRemoval(const Findings& findings);
  // What the app left, the app staying: every match but its bundle and what lies inside it.
  static Plan leftoversOf(const Findings& findings);

  const base::UUID& id() const { return id_; }
  Purpose purpose() const { return purpose_; }
  const std::vector<AppIdentity>& apps() const { return apps_; }
  const std::vector<Match>& items() const { return items_; }
  const std::set<ItemPath>& ticked() const { return ticked_; }

  // Ticks or unticks the first item at `path`; kept and informational items never change.
  // Unticking the last ticked item that needs the password (a receipt aside) unticks the
  // receipts with it.
  void tick(const ItemPath& path, bool on);
  void tick(const std::vector<ItemPath>& paths, bool on);
  void tickAll(bool on);
  void tickAll(FileGroup group, bool on);

  // Of the given paths that belong to certain or likely items: `off` when none is ticked
  // (also when none belongs to one), `on` when all are, else `mixed`.
  crandle::TickState tickState(const std::vector<ItemPath>& paths) const;
  bool isTicked(const ItemPath& path) const { return ticked_.contains(path); }
  // The ticked items, in item order.
  std::vector<Match> tickedItems() const;
  // The bytes of the ticked items.
  std::int64_t total() const;
  // The ticked items that another installed app also claims, in item order.
  std::vector<Match> clashes() const;
  bool isBlocked() const { return !clashes().empty(); }

  friend bool operator==(const Plan&, const Plan&) = default;

 private:
  friend struct base::JsonCoding<Plan>;

  Plan(base::UUID id, Purpose purpose, std::vector<AppIdentity> apps, std::vector<Match> items,
       std::set<ItemPath> ticked);

  const Match* item(const ItemPath& path) const;
  void tickReceiptsForPassword();

  base::UUID id_;
  Purpose purpose_;
  std::vector<AppIdentity> apps_;
  std::vector<Match> items_;
  std::set<ItemPath> ticked_;
};

}  // namespace rimvale

template <>
struct base::EnumTable<rimvale::Purpose> {
  using P = rimvale::Purpose;
  static constexpr std::array entries{
      std::pair{P::uninstall, std::string_view("uninstall")},
      std::pair{P::reset, std::string_view("reset")},
      std::pair{P::leftovers, std::string_view("leftovers")},
      std::pair{P::items, std::string_view("items")},
  };
};

// The five fields in order; the ticked paths in ascending order.
template <>
struct std::hash<rimvale::Plan> {
  std::size_t operator()(const rimvale::Plan& plan) const;
};

// JSON form: "id", "purpose", "apps", "items" and "ticked" (an array of path texts), all
// required. The invariants of the operations are not checked when reading.
template <>
struct base::JsonCoding<rimvale::Plan> {
  static Json encode(const rimvale::Plan& plan);
  static rimvale::Plan decode(const Json& json);
};

#endif  // TARVIK_RIMVALECORE_REMOVAL_PLAN_H_
