#ifndef TARVIK_RIMVALECORE_REMOVAL_PREVIEW_H_
#define TARVIK_RIMVALECORE_REMOVAL_PREVIEW_H_

// What a removal plan really moves and what stays, with the reason each item stays; and the
// approval the remover needs, which only a preview that nothing forbids can give.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "RimvaleCore/files/file_system.h"
#include "RimvaleCore/leftovers/match.h"
#include "RimvaleCore/leftovers/safety.h"
#include "RimvaleCore/removal/plan.h"
#include "RimvaleCore/removal/trash.h"
#include "base/enum_table.h"

namespace rimvale {

class Approval;

class Preview {
 public:
  // Why an item stays. Stored as its case name.
  enum class Why {
    unticked,       // the user did not tick it
    kept,           // a kept item, or an informational one outside the apps
    needsPassword,  // it needs administrator rights and they cannot be had now
    noTrash,        // the Trash cannot take it
    refused,        // path safety refuses it, or a folder on the way is a link
    clash,          // another installed app claims it too
    running,        // one of the plan's apps runs
    holdsStaying,   // a folder holding an item that stays
  };

  struct Staying {
    Match match;
    Why why;
    friend bool operator==(const Staying&, const Staying&) = default;
  };

  // The preview of `plan`. `running` holds the bundle identifiers of the apps that run now;
  // `fs`, when given, is asked for links on the way; `rootMover` says whether an item that
  // needs administrator rights can be moved now. Only `hasTrash` of `trash` is asked.
  static Preview make(const Plan& plan, const Trash& trash, const Safety& safety,
                      const std::set<std::string>& running, const FileSystem* fs,
                      const std::function<bool(const Match&)>& rootMover);

  const Plan& plan() const { return plan_; }
  // In plan order.
  const std::vector<Match>& moving() const { return moving_; }
  // The items that stay in plan order, then the folders that hold them.
  const std::vector<Staying>& staying() const { return staying_; }

  std::int64_t total() const;
  // The moving items that need administrator rights.
  std::size_t needingPassword() const;
  // The plan's apps with a system extension whose bundle moves, in plan order.
  std::vector<AppIdentity> appsWithSystemPart() const;
  // A moving launch job or helper tool needs administrator rights: it runs until a restart.
  bool runsUntilRestart() const;

  // Nothing while the plan has clashes, nothing moves, or one of its apps runs.
  std::optional<Approval> approve() const;

  friend bool operator==(const Preview&, const Preview&) = default;

 private:
  Preview(Plan plan, std::vector<Match> moving, std::vector<Staying> staying);

  Plan plan_;
  std::vector<Match> moving_;
  std::vector<Staying> staying_;
};

// Leave to carry out one preview; made only by Preview::approve.
class Approval {
 public:
  const Preview& preview() const { return preview_; }

 private:
  friend class Preview;
  explicit Approval(Preview preview) : preview_(std::move(preview)) {}

  Preview preview_;
};

// An installer's receipt record: a receipt that needs administrator rights, named "*.plist",
// directly in the receipts folder. Path safety refuses that folder, yet such a record may go.
bool isReceiptRecord(const Match& match, const Roots& roots);

}  // namespace rimvale

template <>
struct base::EnumTable<rimvale::Preview::Why> {
  using W = rimvale::Preview::Why;
  static constexpr std::array entries{
      std::pair{W::unticked, std::string_view("unticked")},
      std::pair{W::kept, std::string_view("kept")},
      std::pair{W::needsPassword, std::string_view("needsPassword")},
      std::pair{W::noTrash, std::string_view("noTrash")},
      std::pair{W::refused, std::string_view("refused")},
      std::pair{W::clash, std::string_view("clash")},
      std::pair{W::running, std::string_view("running")},
      std::pair{W::holdsStaying, std::string_view("holdsStaying")},
  };
};

#endif  // TARVIK_RIMVALECORE_REMOVAL_PREVIEW_H_
