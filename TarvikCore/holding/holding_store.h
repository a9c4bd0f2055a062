#ifndef TARVIK_TARVIKCORE_HOLDING_HOLDING_STORE_H_
#define TARVIK_TARVIKCORE_HOLDING_HOLDING_STORE_H_

// The holding store as the application uses it: what one holding folder holds, and holds, put
// backs and deletions for good of its files. The live form moves the Mac's files
// (mac-adapters/holding/holding.h), asking TarvikHelper for what the user does not own. Every
// operation runs on the caller's thread and blocks it; the callers run one at a time.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "RimvaleCore/files/item_path.h"
#include "TarvikCore/helper/root_helper_reply.h"
#include "TarvikCore/helper/root_helper_request.h"
#include "TarvikCore/holding/held_item.h"
#include "TarvikCore/holding/held_survey.h"
#include "TarvikCore/holding/hold_result.h"
#include "TarvikCore/holding/hold_target.h"
#include "base/date.h"
#include "base/uuid.h"

namespace tarvik {

class HoldingStore {
 public:
  // One request to TarvikHelper; empty when the helper is absent.
  using Helper = std::function<RootHelperReply(const RootHelperRequest&)>;

  virtual ~HoldingStore() = default;

  // Sets right what holds and put backs cut short by the end of an earlier run left, so the
  // folder holds what its records say. Called at start, before any other operation.
  virtual void settle() const = 0;
  // Holds each target, in order: every one ends either among `held` (its record) or among
  // `skipped`. `label` is the launchd job of a startup item, stopped when its plist is held.
  virtual HoldResult hold(const std::vector<HoldTarget>& targets,
                          const std::optional<std::string>& label, base::Date now) const = 0;
  // The held items with what stands in the way of each, and the entries of the folder that
  // are no held item. Changes nothing.
  virtual HeldSurvey survey() const = 0;
  // Returns held files to their places, then starts the jobs their holds stopped.
  virtual HoldResult putBack(const std::vector<HeldItem>& items) const = 0;
  // Puts a held file back beside its taken place under a free name.
  virtual HoldResult putBackBeside(const HeldItem& item) const = 0;
  // Removes held files and their records; gives the items deleted, in order.
  virtual std::vector<HeldItem> deleteForGood(const std::vector<HeldItem>& items) const = 0;
  // The item folder of a held file.
  virtual rimvale::ItemPath itemFolder(const base::UUID& id) const = 0;

 protected:
  HoldingStore() = default;
  HoldingStore(const HoldingStore&) = default;
  HoldingStore& operator=(const HoldingStore&) = default;
};

}  // namespace tarvik

#endif  // TARVIK_TARVIKCORE_HOLDING_HOLDING_STORE_H_
