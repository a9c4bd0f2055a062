/*
 * Takes a list of findings through their routes and gives back an outcome for each, in list order.
 * Store pages and other hand-overs come first, one after another on the calling thread; installs
 * and upgrades then run on child threads, whose results return through a queue to the calling
 * thread, which alone writes the outcome table. The children report interim steps themselves, so
 * `progress` has to bear calls from several threads at once. `putBack` works later from the swaps
 * in the outcomes and undoes installs.
 */
#include "RimvaleCore/updates/update_run.h"

#include <condition_variable>
#include <deque>
#include <thread>
#include <unordered_map>
#include <utility>

#include "RimvaleCore/updates/app_store_lookup.h"
#include "RimvaleCore/updates/system_update.h"
#include "RimvaleCore/updates/update_install.h"
#include "base/mutex.h"

namespace rimvale::UpdateRun {
namespace {

// What a child hands back: which finding ended, and how.
struct ChildEnd {
  // Position in the run's list of findings, not in the shorter list of chosen ones.
  std::size_t index;
  Ending ending;
};

// The hand-back of the children's results to the run's own flow.
class EndQueue {
 public:
  void push(ChildEnd end) {
    {
      const base::MutexLock guard(lock_);
      ends_.push_back(std::move(end));
    }
    ready_.notify_one();
  }
  // Blocks until a child has pushed. The loop looks again after each wake-up, since a condition
  // variable may wake without a push.
  ChildEnd pop() {
    base::MutexLock guard(lock_);
    while (ends_.empty()) guard.wait(ready_);
    ChildEnd end = std::move(ends_.front());
    ends_.pop_front();
    return end;
  }

 private:
  base::Mutex lock_;
  std::condition_variable ready_;
  std::deque<ChildEnd> ends_ TARVIK_GUARDED_BY(lock_);
};

// The outcome table; written only by the run's own flow.
class Outcomes {
 public:
  explicit Outcomes(const Progress& progress) : progress_(progress) {}

  // Progress is told first because `step` is moved into the table afterwards. A second entry for
  // the same path replaces the first.
  void enter(const ItemPath& path, UpdateStep step, std::optional<Swap> swap = {}) {
    progress_(path, step);
    table_.insert_or_assign(
        path, Outcome{.path = path, .step = std::move(step), .swap = std::move(swap)});
  }
  // `at` throws for a path without an entry, so each route has to enter a step, also when it fails
  // or is stopped.
  std::vector<Outcome> of(const std::vector<UpdateFinding>& findings) const {
    std::vector<Outcome> outcomes;
    for (const UpdateFinding& finding : findings) outcomes.push_back(table_.at(finding.app.path));
    return outcomes;
  }

 private:
  // Only a reference: the callback has to outlive the table.
  const Progress& progress_;
  std::unordered_map<ItemPath, Outcome> table_;
};

UpdateStep opening(const std::optional<base::Url>& url, UpdateFinding::Note note,
                   const UpdateDoor& door, std::stop_token stop) {
  if (url && door.open(*url, stop)) return UpdateStep::Opened{note};
  return UpdateStep::failed(UpdateFailure::NotOpened{note});
}

// Every App Store finding through one link, opened once.
void openStore(const std::vector<UpdateFinding>& findings, const UpdateDoor& door,
               Outcomes& outcomes, std::stop_token stop) {
  std::vector<std::optional<std::int64_t>> trackIDs;
  for (const UpdateFinding& finding : findings)
    if (const auto* store = std::get_if<UpdateRoute::AppStore>(&finding.route))
      trackIDs.push_back(store->trackID);
  if (trackIDs.empty()) return;
  // One call stands for the whole group, so all App Store findings share its step, opened or not.
  const UpdateStep step = opening(base::Url::parse(AppStoreLookup::link(trackIDs)),
                                  UpdateFinding::Note::appStore, door, stop);
  for (const UpdateFinding& finding : findings)
    if (std::holds_alternative<UpdateRoute::AppStore>(finding.route))
      outcomes.enter(finding.app.path, step);
}

// Terminal casks, open-the-app and Software Update, one after another.
void handOver(const std::vector<UpdateFinding>& findings, const UpdateDoor& door,
              Outcomes& outcomes, std::stop_token stop) {
  for (const UpdateFinding& finding : findings) {
    const ItemPath& path = finding.app.path;
    if (std::holds_alternative<UpdateRoute::BrewInTerminal>(finding.route)) {
      // Nothing is started here: the finished step is a failure that points to Terminal.
      outcomes.enter(path, UpdateStep::failed(UpdateFailure::Terminal{}));
    } else if (std::holds_alternative<UpdateRoute::OpenApp>(finding.route)) {
      outcomes.enter(
          path, opening(base::Url::parse(path.url()), UpdateFinding::Note::openApp, door, stop));
    } else if (std::holds_alternative<UpdateRoute::SoftwareUpdate>(finding.route)) {
      outcomes.enter(path, opening(base::Url::parse(SystemUpdate::kSettings),
                                   UpdateFinding::Note::softwareUpdate, door, stop));
    }
  }
}

// Expects an Install or a Brew; with another route std::get would throw. `carryOutAll` passes on
// just these two.
Ending carryOut(const UpdateFinding& finding, const UpdateDoor& door, SwapGate& gate,
                const Progress& progress, std::stop_token stop) {
  if (const auto* route = std::get_if<UpdateRoute::Install>(&finding.route))
    return install(finding, *route, door, gate, progress, stop);
  return upgrade(finding, std::get<UpdateRoute::Brew>(finding.route), door, gate, progress, stop);
}

// Installs and upgrades, at most kParallel at once, started in list order; each entered as it
// ends.
void carryOutAll(const std::vector<UpdateFinding>& findings, const UpdateDoor& door,
                 const Progress& progress, Outcomes& outcomes, std::stop_token stop) {
  std::vector<std::size_t> chosen;
  for (std::size_t i = 0; i < findings.size(); ++i)
    if (std::holds_alternative<UpdateRoute::Install>(findings[i].route) ||
        std::holds_alternative<UpdateRoute::Brew>(findings[i].route))
      chosen.push_back(i);
  // One gate for all children of this run, so that their swaps and upgrades meet at the same one.
  SwapGate gate;
  EndQueue ends;
  std::vector<std::thread> children;
  std::size_t next = 0;
  std::size_t running = 0;
  // `next` and `running` are touched only by the calling thread and need no lock; the children
  // share nothing of this bookkeeping but the queue.
  const auto startNext = [&] {
    const std::size_t index = chosen[next++];
    ++running;
    // `index` is copied because it ends with this call. The rest is held by reference, which is
    // sound because the children are joined before those locals go away.
    children.emplace_back([&, index] {
      ends.push({index, carryOut(findings[index], door, gate, progress, stop)});
    });
  };
  while (next < chosen.size() && running < static_cast<std::size_t>(kParallel)) startNext();
  // Each result taken frees a place for the next finding. With a limit of 2 and five chosen, two
  // start at once and the other three follow one by one as results come in. After a stop the rest
  // are still started, so that they get an entry too.
  while (running > 0) {
    ChildEnd end = ends.pop();
    --running;
    outcomes.enter(findings[end.index].app.path, std::move(end.ending.step),
                   std::move(end.ending.swap));
    if (next < chosen.size()) startNext();
  }
  // Their results are in, but a std::thread destroyed while still joinable ends the program.
  for (std::thread& child : children) child.join();
}

}  // namespace

std::vector<Outcome> run(const std::vector<UpdateFinding>& findings, const UpdateDoor& door,
                         const Progress& progress, std::stop_token stop) {
  // Every finding shows as waiting before the first one is worked on.
  for (const UpdateFinding& finding : findings) progress(finding.app.path, UpdateStep::Waiting{});
  Outcomes outcomes(progress);
  openStore(findings, door, outcomes, stop);
  handOver(findings, door, outcomes, stop);
  carryOutAll(findings, door, progress, outcomes, stop);
  return outcomes.of(findings);
}

std::vector<ItemPath> putBack(const std::vector<Outcome>& outcomes, const UpdateDoor& door) {
  std::vector<ItemPath> back;
  // Goes backwards through the list, handling the last outcome first.
  for (auto outcome = outcomes.rbegin(); outcome != outcomes.rend(); ++outcome) {
    if (!outcome->swap) continue;
    const Swap& swap = *outcome->swap;
    const ItemPath& path = swap.app.path;
    // An app that will not quit keeps its new version and is left out of the result.
    if (door.running(swap.app) && !quitAndWait(swap.app, door)) continue;
    TrashResult fresh = door.trash->trash(path);
    if (!std::holds_alternative<ItemPath>(fresh)) continue;
    // `restore` gives back a failure: when the old bundle cannot return, the new one is taken out
    // of the Trash again, so that the path is not left empty. Only apps whose old bundle is back
    // are listed, and none is relaunched here.
    if (door.trash->restore(swap.old, path)) {
      door.trash->restore(std::get<ItemPath>(fresh), path);
      continue;
    }
    back.push_back(path);
  }
  return back;
}

}  // namespace rimvale::UpdateRun
