#ifndef TARVIK_TARVIK_MODEL_AREAS_SCAN_MODEL_H_
#define TARVIK_TARVIK_MODEL_AREAS_SCAN_MODEL_H_

// What the scan screens read and do of the model: the scan's phase and report, the last scan
// and the schedule's wait, the rule pack and its check, and the downloads watch's findings.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "CrandleKit/lists/list_selection.h"
#include "RimvaleCore/files/item_path.h"
#include "Tarvik/model/areas/shared_model.h"
#include "Tarvik/model/download_finding.h"
#include "Tarvik/model/rule_check.h"
#include "Tarvik/model/scan_phase.h"
#include "TarvikCore/scan/file_finding.h"
#include "TarvikCore/scan/rule_pack.h"
#include "TarvikCore/scan/scan_area.h"
#include "TarvikCore/scan/scan_plan.h"
#include "TarvikCore/scan/scan_stop.h"
#include "TarvikCore/scan/schedule.h"
#include "TarvikCore/watch/watch_target.h"

namespace tarvik {

class ScanModel : public virtual SharedModel {
 public:
  virtual void startScan(const ScanPlan& plan, bool scheduled) = 0;
  virtual std::optional<FileFinding> selectedFinding() const = 0;
  virtual void reviewFindings(std::optional<std::size_t> area) = 0;
  virtual void closeScanReport() = 0;
  // Holds the ticked findings of the finished scan, unless a hold job is queued.
  virtual void holdTickedFindings() = 0;
  virtual bool heldFromFindings() const = 0;
  // Ignores the findings with ignore key `key` from now on; those of the finished report leave
  // it, its rows and `ticked`, which holds only listed findings.
  virtual void ignoreFinding(const std::string& key, const std::string& title) = 0;
  // Offers `path` for scanning and brings the scan area forward; a path the Mac does not have,
  // or a link, is not offered, and `message` says which.
  virtual void offer(const rimvale::ItemPath& path) = 0;
  // Asks for folders with the open panel and scans them.
  virtual void pickFoldersAndScan() = 0;
  // A click on a "download|" notice: that download's finding for review, else the file offered.
  virtual void showDownloadFinding(const rimvale::ItemPath& path) = 0;
  // Drops the download findings that are ignored now, whose file is gone or changed size.
  virtual void pruneDownloadFindings() = 0;
  // Joins the rule check in flight, or starts one; `done` gets its answer.
  virtual void startRuleCheck(std::function<void(const RuleCheck&)> done = {}) = 0;
  // Whether the installed pack looks old (the settings window and the status screen say so).
  virtual bool rulesLookOld() const = 0;

  Published<ScanPhase> scanPhase;
  Published<std::vector<ScanArea>> scanAreas;
  Published<crandle::ListSelection<std::string>> findingRows;
  Published<ScanPlan> lastPlan{ScanPlan::quick()};
  Published<std::set<std::string>> ticked;
  std::shared_ptr<ScanStop> scanStop;
  Published<std::optional<LastScan>> lastScan;
  Published<std::optional<Schedule::Why>> scheduleWait;
  Published<bool> reviewing{false};
  Published<std::optional<rimvale::ItemPath>> offered;
  Published<std::optional<RulePack>> rules;
  Published<std::optional<RuleCheck>> ruleCheck;
  Published<std::vector<DownloadFinding>> downloadFindings;
  Published<std::set<WatchFolder>> refusedFolders;

 protected:
  // Not defaulted: g++ deletes a defaulted one, as `SharedModel` has no default constructor,
  // though the model alone constructs that virtual base.
  ScanModel() {}
  ~ScanModel() = default;
};

}  // namespace tarvik

#endif  // TARVIK_TARVIK_MODEL_AREAS_SCAN_MODEL_H_
