#ifndef TARVIK_RIMVALECORE_REMOVAL_REMOVAL_SUMMARY_H_
#define TARVIK_RIMVALECORE_REMOVAL_REMOVAL_SUMMARY_H_

// A removal plan summed up in a few lines: one per kind of thing that goes, with its tick
// state and the bytes ticked; the likely files; the files that stay; short notes; and the one
// main button. A plain value of its arguments.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "CrandleKit/lists/tick_state.h"
#include "RimvaleCore/leftovers/labels.h"
#include "RimvaleCore/leftovers/match.h"
#include "RimvaleCore/removal/plan.h"

namespace rimvale {

// The kinds of summary lines, ordered by their raw values 0 to 6.
enum class RemovalKind { app, settings, caches, support, background, plugIns, installer };

// The line a leftover kind is shown in; nothing for installer files, iCloud folders,
// documents and maker folders.
std::optional<RemovalKind> removalKind(Kind kind);
// The case of a raw value; nothing outside 0 to 6.
std::optional<RemovalKind> removalKind(int rawValue);

class RemovalSummary {
 public:
  struct KindLine {
    RemovalKind kind;
    std::vector<Match> items;  // by path, ascending
    crandle::TickState state;
    std::int64_t size;  // the bytes of the ticked items

    std::size_t count() const { return items.size(); }
    friend bool operator==(const KindLine&, const KindLine&) = default;
  };

  // Some of the plan's apps are open; they are quit first.
  struct OpenNote {
    std::vector<std::string> names;
    friend bool operator==(const OpenNote&, const OpenNote&) = default;
  };
  // Ticked items that need the administrator password.
  struct PasswordNote {
    int count;
    friend bool operator==(const PasswordNote&, const PasswordNote&) = default;
  };
  // The app's system extension is turned off when the app goes.
  struct SystemPartNote {
    std::string name;
    friend bool operator==(const SystemPartNote&, const SystemPartNote&) = default;
  };
  // A ticked part keeps running until the Mac restarts.
  struct RestartNote {
    friend bool operator==(const RestartNote&, const RestartNote&) = default;
  };
  using Note = std::variant<OpenNote, PasswordNote, SystemPartNote, RestartNote>;

  struct Button {
    enum class Case {
      none,                  // nothing to act on
      refused,               // every app of the plan is refused
      uninstall,             // `name`
      uninstallMany,         // `count` apps
      quitAndUninstall,      // `name`
      quitAndUninstallMany,  // `open` of `count` apps
      removeLeftovers,       // `count` ticked paths
      reset,                 // `name`
    };
    Case kind = Case::none;
    std::string name = {};
    int count = 0;
    int open = 0;
    friend bool operator==(const Button&, const Button&) = default;
  };

  // `open` holds the bundle identifiers of the running apps, `refused` those the tool will not
  // remove.
  RemovalSummary(Plan plan, const std::set<std::string>& open,
                 const std::set<std::string>& refused);

  const Plan& plan() const { return plan_; }
  const std::vector<KindLine>& kinds() const { return kinds_; }
  // The likely items outside the apps, in plan order.
  const std::vector<Match>& maybe() const { return maybe_; }
  // The items shown as staying, in plan order.
  const std::vector<Match>& stays() const { return stays_; }
  const std::vector<Note>& notes() const { return notes_; }
  const Button& button() const { return button_; }
  // A login item lies inside one of the plan's apps.
  bool keepsLoginRow() const { return keepsLoginRow_; }

  const std::vector<AppIdentity>& apps() const { return plan_.apps(); }
  std::int64_t total() const { return plan_.total(); }
  // The ticked items that are neither an app's bundle nor inside one.
  std::size_t fileCount() const;
  // The button acts and something is ticked.
  bool canRun() const;

 private:
  bool inApp(const ItemPath& path) const;
  void buildLines();
  void buildLists();
  void buildNotes(const std::set<std::string>& open);
  void buildButton(const std::set<std::string>& open, const std::set<std::string>& refused);

  Plan plan_;
  std::vector<KindLine> kinds_;
  std::vector<Match> maybe_;
  std::vector<Match> stays_;
  std::vector<Note> notes_;
  Button button_;
  bool keepsLoginRow_ = false;
};

}  // namespace rimvale

#endif  // TARVIK_RIMVALECORE_REMOVAL_REMOVAL_SUMMARY_H_
