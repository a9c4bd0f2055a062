#ifndef TARVIK_TARVIK_MODEL_AREAS_ACCESS_MODEL_H_
#define TARVIK_TARVIK_MODEL_AREAS_ACCESS_MODEL_H_

// What the access and Mac-check screens read and do of the model: the privacy grants read, the
// board built from them with live use, the use log, and the Mac's checks.

#include <functional>
#include <optional>
#include <vector>

#include "Tarvik/model/areas/shared_model.h"
#include "TarvikCore/access/access_board.h"
#include "TarvikCore/access/access_facts.h"
#include "TarvikCore/access/access_kind.h"
#include "TarvikCore/access/access_list.h"
#include "TarvikCore/access/use_log.h"
#include "TarvikCore/checks/system_check.h"
#include "base/date.h"

namespace tarvik {

class AccessModel : public virtual SharedModel {
 public:
  // Reads access off the loop and publishes it; a read during which `readGrants` changed is
  // dropped and read again. `done` runs once it is published.
  virtual void readAccess(std::function<void()> done = {}) = 0;
  // Reads the Mac checks into `checks`.
  virtual void refreshChecks(std::function<void()> done = {}) = 0;
  // Takes one live-use sample (key readers only when `keys`) and feeds the use log.
  virtual void refreshLiveUse(bool keys, std::function<void()> done = {}) = 0;
  // Turns reading the grant databases off (from the Full Disk Access prompt).
  virtual void stopReadingGrants() = 0;
  // Opens the settings pane where the Mac check `kind` is changed.
  virtual void openCheckPane(SystemCheck::Kind kind) = 0;
  // Opens the privacy pane of `kind`.
  virtual void openPrivacyPane(AccessKind kind) = 0;

  Published<std::vector<SystemCheck>> checks;
  Published<std::optional<AccessList>> access;
  Published<std::optional<AccessBoard>> accessBoard;
  // When access was last read.
  base::Date accessAt;
  Published<AccessKind> accessKind{AccessKind::camera};
  Published<LiveUse> live{LiveUse::none};
  Published<UseLog> useLog;
  Published<std::optional<bool>> managed;
  Published<bool> askingFullDiskAccess{false};

 protected:
  // Not defaulted: g++ deletes a defaulted one, as `SharedModel` has no default constructor,
  // though the model alone constructs that virtual base.
  AccessModel() {}
  ~AccessModel() = default;
};

}  // namespace tarvik

#endif  // TARVIK_TARVIK_MODEL_AREAS_ACCESS_MODEL_H_
