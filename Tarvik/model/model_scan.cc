// Scan runs: starting one, its progress under the throttle, the finished report with its
// findings and log line, the last scan across launches, and the scan screen's small commands.

#include <algorithm>
#include <utility>

#include "Tarvik/model/last_scan_file.h"
#include "Tarvik/model/progress_throttle.h"
#include "Tarvik/model/tarvik_model.h"
#include "TarvikCore/text/words.h"

namespace tarvik {

namespace {

const ScanReport* doneReport(const ScanPhase& phase) {
  const auto* done = std::get_if<ScanPhase::Done>(&phase.value);
  return done ? &done->report : nullptr;
}

}  // namespace

void TarvikModel::startScan(const ScanPlan& plan, bool scheduled) {
  if (std::holds_alternative<ScanPhase::Running>(scanPhase->value)) return;
  scheduledRunning = scheduled;
  scanStop = std::make_shared<ScanStop>();
  std::vector<ScanArea> areas = plan.areas(sources.roots);
  scanAreas.set(areas);
  const std::vector<std::int64_t> zeros(areas.size(), 0);
  scanPhase.set(
      ScanPhase{ScanPhase::Running{ScanProgress(true, std::nullopt, zeros, zeros, zeros, zeros)}});
  lastPlan.set(plan);
  if (!scheduled) {
    area.set(Area::scan);
    offered.set(std::nullopt);
  }
  std::vector<Sources::Paths> folders;
  for (const ScanArea& each : areas) folders.push_back(each.folders);
  ScanRun run{.plan = plan, .areas = std::move(areas), .scheduled = scheduled};
  workers().run([self = shared_from_this(), copied = sources, folders = std::move(folders),
                 stop = scanStop, run = std::move(run)]() mutable {
    MainLoop& loop = self->loop();
    const auto progress = [weak = std::weak_ptr(self), &loop](const ScanProgress& report) {
      loop.post([weak, report] {
        if (const auto model = weak.lock()) model->publishProgress(report);
      });
    };
    ScanReport report = copied.scan(folders, *stop, progress);
    loop.post([self = std::move(self), run = std::move(run), report = std::move(report)] {
      self->finishScan(run, report);
    });
  });
}

void TarvikModel::publishProgress(const ScanProgress& progress) {
  const auto* running = std::get_if<ScanPhase::Running>(&scanPhase->value);
  if (!running) return;
  const double now = loop().uptime();
  switch (progressStep(running->progress, progress, shownAt, now)) {
    case ProgressStep::drop:
      return;
    case ProgressStep::park:
      if (!waitingProgress) {
        parkedTimer = loop().after(shownAt - now + kProgressGap, [weak = weak_from_this()] {
          if (const auto model = weak.lock()) model->publishParkedProgress();
        });
      }
      waitingProgress = progress;
      return;
    case ProgressStep::publish:
      shownAt = now;
      waitingProgress.reset();
      scanPhase.set(ScanPhase{ScanPhase::Running{progress}});
      return;
  }
}

void TarvikModel::publishParkedProgress() {
  if (!waitingProgress || !std::holds_alternative<ScanPhase::Running>(scanPhase->value)) return;
  ScanProgress parked = std::move(*waitingProgress);
  waitingProgress.reset();
  shownAt = loop().uptime();
  scanPhase.set(ScanPhase{ScanPhase::Running{std::move(parked)}});
}

void TarvikModel::finishScan(const ScanRun& run, const ScanReport& returned) {
  ScanReport report = returned;
  std::erase_if(report.findings, [&](const FileFinding& finding) {
    return settings->ignored.contains(finding.ignoreKey());
  });
  reviewing.set(false);
  scanPhase.set(ScanPhase{ScanPhase::Done{report}});
  scanFindings = report.findings;
  const auto matched = static_cast<std::int64_t>(report.findings.size());
  if (system.announce)
    system.announce(matched > 0 ? Words::found(matched)
                                : Words::nothingFound(report.partlyUnreadAreas()));

  const std::vector<std::string> ids = findingIds(report.findings);
  crandle::ListSelection<std::string> rowsNow = *findingRows;
  rowsNow.update(ids);
  findingRows.set(std::move(rowsNow));
  ticked.set(std::set<std::string>(ids.begin(), ids.end()));
  scanStop.reset();
  scheduledRunning = false;
  // Without usable rules nothing was checked: such a run is no last scan, no line of the log
  // and no scheduled scan done, so neither the status nor the schedule takes it for one.
  if (report.noRules) return;
  appendLog(LogEntry::Kind::scanned, run.plan.title(), report.checked);
  lastScan.set(LastScan{.plan = run.plan,
                        .at = sources.now(),
                        .matched = matched,
                        .areas = run.areas,
                        .places = report.places(run.areas)});
  saveLastScan();
  if (!run.scheduled) return;
  if (!report.stopped) {
    TarvikSettings changed = *settings;
    changed.lastScheduled = sources.now();
    setSettings(std::move(changed));
  }
  if (matched > 0) system.notify("scan", Words::scheduledFound(matched), Words::openToHoldThem());
}

void TarvikModel::saveLastScan() {
  if (!*lastScan) return;
  const auto text = lastScanText(**lastScan);
  // Status shows the last scan from memory for the rest of the run, and the next scan writes it
  // again; a summary that could not be stored only means the next launch shows an older one,
  // so it is told in the run's log, not in the window.
  if (text && !folders_.app->write(kLastScanFile, *text))
    writeKitLog("scan", crandle::LogMessage::Level::error, "last-scan.json not saved");
}

void TarvikModel::restoreLastScan() {
  const DataFolder::Read read = folders_.app->read(kLastScanFile);
  if (read.status != DataFolder::Read::Status::found) return;
  if (auto restored = restoredLastScan(read.bytes, sources.roots))
    lastScan.set(std::move(*restored));
}

std::optional<FileFinding> TarvikModel::selectedFinding() const {
  const ScanReport* report = doneReport(*scanPhase);
  if (!report || report->findings.empty()) return std::nullopt;
  const auto& current = findingRows->current();
  const auto found = std::ranges::find_if(report->findings, [&](const FileFinding& finding) {
    return current && finding.path.string() == *current;
  });
  return found != report->findings.end() ? *found : report->findings.front();
}

void TarvikModel::reviewFindings(std::optional<std::size_t> inArea) {
  const ScanReport* report = doneReport(*scanPhase);
  if (!report) return;
  const FileFinding* target = report->findings.empty() ? nullptr : &report->findings.front();
  if (inArea) {
    const auto found = std::ranges::find_if(report->findings, [&](const FileFinding& finding) {
      return ScanArea::first(finding.path, *scanAreas) == inArea;
    });
    if (found != report->findings.end()) target = &*found;
  }
  if (target) {
    crandle::ListSelection<std::string> rowsNow = *findingRows;
    rowsNow.set(target->path.string());
    findingRows.set(std::move(rowsNow));
  }
  reviewing.set(true);
}

void TarvikModel::closeScanReport() {
  if (std::holds_alternative<ScanPhase::Running>(scanPhase->value)) return;
  scanPhase.set(ScanPhase{ScanPhase::Idle{}});
}

bool TarvikModel::heldFromFindings() const {
  if (!*lastHold) return false;
  return std::ranges::any_of((*lastHold)->held, [&](const HeldItem& item) {
    return std::ranges::any_of(
        scanFindings, [&](const FileFinding& finding) { return finding.path == item.original; });
  });
}

bool TarvikModel::mayOffer(const rimvale::ItemPath& path) {
  // A scan walks no link and finds nothing where nothing is: such a path is not offered, and
  // the message says why.
  if (!sources.node) return true;
  const auto node = sources.node(path);
  if (node && !node->isLink()) return true;
  message.set(node ? Words::offeredLink(path.string()) : Words::offeredMissing(path.string()));
  return false;
}

void TarvikModel::offer(const rimvale::ItemPath& path) {
  if (!mayOffer(path)) {
    area.set(Area::scan);
    return;
  }
  const ScanReport* report = doneReport(*scanPhase);
  const bool keep = std::holds_alternative<ScanPhase::Running>(scanPhase->value) ||
                    (report && !report->findings.empty());
  if (!keep) scanPhase.set(ScanPhase{ScanPhase::Idle{}});
  offered.set(path);
  area.set(Area::scan);
}

void TarvikModel::pickFoldersAndScan() {
  const crandle::ui::OpenAsk ask{.folders = true,
                                 .types = {},
                                 .multiple = true,
                                 .start = std::nullopt,
                                 .message = Words::pickLine(),
                                 .prompt = Words::check(),
                                 .canCreateFolders = false};
  MacActions::Chosen chosen = system.mac.openPanel(ask);
  if (chosen.leftOut) message.set(Words::pickedOutside());
  if (chosen.items.empty()) return;
  startScan(ScanPlan(ScanPlan::Folders{std::move(chosen.items)}), false);
}

}  // namespace tarvik
