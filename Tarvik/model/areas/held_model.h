#ifndef TARVIK_TARVIK_MODEL_AREAS_HELD_MODEL_H_
#define TARVIK_TARVIK_MODEL_AREAS_HELD_MODEL_H_

// What the held screens read and do of the model: the held items and what stands in the way of
// putting them back, the last hold, the hold queue's state and the root helper's.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "RimvaleCore/files/item_path.h"
#include "Tarvik/model/areas/shared_model.h"
#include "Tarvik/model/hold_motion.h"
#include "TarvikCore/helper/helper_state.h"
#include "TarvikCore/holding/held_item.h"
#include "TarvikCore/holding/held_survey.h"
#include "TarvikCore/holding/hold_result.h"
#include "TarvikCore/verdicts/startup_entry.h"

namespace tarvik {

class HeldModel : public virtual SharedModel {
 public:
  // Holds the files of one startup entry, unless a hold job is queued.
  virtual void holdStartupEntry(const StartupEntry& entry) = 0;
  // Puts back everything the last hold moved.
  virtual void undoLastHold() = 0;
  // Puts back the item and every held item of its group.
  virtual void putBackHeld(const HeldItem& item) = 0;
  // Puts the one held file back beside its taken place under a free name.
  virtual void putBackHeldBeside(const HeldItem& item) = 0;
  // Shows a held item's own folder in the holding folder, or an entry of it, in the file
  // manager.
  virtual void showHeld(const HeldItem& item) = 0;
  // The held item's own folder in the holding folder.
  virtual rimvale::ItemPath heldItemFolder(const HeldItem& item) = 0;
  virtual void showHeldEntry(const rimvale::ItemPath& entry) = 0;
  // Asks before deleting the items for good.
  virtual void confirmDeleteForGood(const std::vector<HeldItem>& items) = 0;
  // Lists Held again on a worker, then deletes the items held 30 days or more, unless held
  // items are kept or the settings file was damaged; while a hold job runs (it lists Held as it
  // ends), goes by the listing shown. Items whose deletion is already queued or running are
  // left to that job, so showing the Held area again soon queues no second deletion.
  virtual void expireHeldItems() = 0;
  // Reads the helper's state and takes a store that asks the helper while it is on. A failure to
  // turn it on is dropped once the state changed, or once the helper is on.
  virtual void refreshHelperState() = 0;
  // Runs the helper's setup on a worker, which waits while the administrator's password is
  // asked for; then reads the state and shows the setup's failure, if any, until the state
  // changes. A second call while one runs does nothing.
  virtual void turnOnHelper() = 0;

  Published<std::vector<HeldItem>> held;
  // Whether `held` was listed from the holding folder yet: false until the start's listing is
  // back, however long a volume that does not answer keeps it, so that no screen says nothing
  // is held before it knows. Set after `held`, `heldIssues` and `heldStrays`.
  Published<bool> heldRead{false};
  // The holding folder while this account may not open it (a Mac volume keeps its owners):
  // what is held there is not in `held`. Set before `held`.
  Published<std::optional<rimvale::ItemPath>> heldUnopened;
  // What stands in the way of putting each held item back, by id text, and the entries of the
  // holding folder that are no held item; both follow `held`.
  Published<std::map<std::string, HeldIssue>> heldIssues;
  Published<std::vector<HeldSurvey::Stray>> heldStrays;
  Published<std::optional<HoldResult>> lastHold;
  const std::shared_ptr<HoldMotion> motion = std::make_shared<HoldMotion>();
  Published<bool> holdingBusy{false};
  Published<HelperState> helperStatus{HelperState::off};
  Published<std::optional<std::string>> helperError;
  // The helper's setup runs on a worker: it waits for the administrator's password.
  Published<bool> helperTurningOn{false};
  // The folder that keeps the helper from serving this Mac folder (SystemCalls::helperBlockedBy),
  // read with the helper's state.
  Published<std::optional<std::string>> helperBlockedBy;
  // The Mac's disk is read-only, so nothing on it can be held; read again at each look and at
  // each press of Hold, so the screens offer no Hold that could not act.
  Published<bool> macReadOnly{false};

 protected:
  // Not defaulted: g++ deletes a defaulted one, as `SharedModel` has no default constructor,
  // though the model alone constructs that virtual base.
  HeldModel() {}
  ~HeldModel() = default;
};

}  // namespace tarvik

#endif  // TARVIK_TARVIK_MODEL_AREAS_HELD_MODEL_H_
