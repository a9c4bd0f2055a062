#ifndef TARVIK_TARVIK_MODEL_AREAS_STARTUP_MODEL_H_
#define TARVIK_TARVIK_MODEL_AREAS_STARTUP_MODEL_H_

// What the startup screens read and do of the model: the last look's list and its rows, the
// changes noticed, and the trusted list with the trust being asked for.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "CrandleKit/lists/list_selection.h"
#include "Tarvik/model/areas/shared_model.h"
#include "Tarvik/model/startup_notice.h"
#include "Tarvik/model/trust_ask.h"
#include "TarvikCore/startup/startup_item.h"
#include "TarvikCore/trust/trust_key_place.h"
#include "TarvikCore/trust/trust_list.h"
#include "TarvikCore/trust/trusted_item.h"
#include "TarvikCore/verdicts/startup_entry.h"
#include "TarvikCore/verdicts/startup_list.h"
#include "base/date.h"

namespace tarvik {

class StartupModel : public virtual SharedModel {
 public:
  // Runs one look: reads the items on a worker, then publishes the list, the change notices
  // and the snapshot. While a look runs, a call waits for it and asks for one more look after
  // it. `done` runs once the look it ran, or the running look it waited for, has ended.
  virtual void lookAtStartup(std::function<void()> done = {}) = 0;
  // Stops ignoring the item of `key`, then starts a look.
  virtual void stopIgnoring(const std::string& key) = 0;
  // Recomputes `rows` from `startup` and `filter`, and selects `pendingSelection` once listed.
  virtual void refreshStartupRows() = 0;
  virtual void setFilter(StartupList::Filter value) = 0;
  // Shows the startup area on the item of `id`, now or after the next look that lists it.
  virtual void showStartupItem(const std::string& id) = 0;
  // Shows the items that need a look, the first of them selected.
  virtual void showNeedALook() = 0;
  virtual std::optional<StartupEntry> selectedStartupEntry() const = 0;
  // Shows the item's program when it exists, else its own file, in the file manager.
  virtual void revealItem(const StartupItem& item) = 0;

  virtual void askTrustSingle(const StartupEntry& entry) = 0;
  // Asks to trust the entry with the other untrusted entries that run the same program.
  virtual void askTrust(const StartupEntry& entry) = 0;
  // Asks to trust the new version of a changed file, with the other entries it changed for.
  virtual void askTrustAgain(const StartupEntry& entry) = 0;
  // Takes its own copy: the ask is usually `trustAsk` itself, which it clears first.
  virtual void answerTrust(TrustAsk ask) = 0;
  virtual void stopTrusting(const std::string& id) = 0;
  virtual void confirmStopTrustingAll() = 0;
  virtual void revealTrusted(const TrustedItem& item) = 0;
  // Where the list's key is kept, asking for the key first when it was not had yet.
  virtual TrustKeyPlace trustKeyPlace() = 0;

  Published<std::optional<StartupList>> startup;
  Published<StartupList::Filter> filter{StartupList::Filter::all};
  Published<crandle::ListSelection<std::string>> rows;
  Published<std::optional<base::Date>> checkedAt;
  Published<std::vector<StartupNotice>> changes;
  Published<bool> looking{false};
  Published<TrustList> trusted;
  Published<bool> trustSetAside{false};
  Published<std::optional<TrustAsk>> trustAsk;
  Published<bool> trustUnavailable{false};

 protected:
  // Not defaulted: g++ deletes a defaulted one, as `SharedModel` has no default constructor,
  // though the model alone constructs that virtual base.
  StartupModel() {}
  ~StartupModel() = default;
};

}  // namespace tarvik

#endif  // TARVIK_TARVIK_MODEL_AREAS_STARTUP_MODEL_H_
