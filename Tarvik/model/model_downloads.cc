// The downloads watch: new files in Downloads and on the Desktop are checked once they stop
// changing, one at a time, and a match becomes a download finding with a notification.

#include <algorithm>
#include <utility>

#include "Tarvik/model/download_settling.h"
#include "Tarvik/model/tarvik_model.h"
#include "TarvikCore/scan/file_scan.h"
#include "TarvikCore/text/words.h"
#include "TarvikCore/watch/download_rule.h"
#include "TarvikCore/watch/watch_rule.h"

namespace tarvik {

namespace {

using rimvale::ItemPath;

}  // namespace

// Queues the paths the watch rule accepts and starts a run of rounds unless one is under way. A
// run under way picks up the new paths itself, since each round begins by emptying waiting.
void TarvikModel::heardDownloads(const std::vector<ItemPath>& paths) {
  if (!settings->watchDownloads) return;
  const WatchRule rule = WatchRule::forHome(sources.roots.home);
  std::vector<ItemPath> targets;
  for (const ItemPath& path : paths) {
    if (auto target = rule.target(path)) targets.push_back(std::move(target->path));
  }
  waiting.add(targets);
  if (checkingDownloads) return;
  checkingDownloads = true;
  settleDownloads({}, [weak = weak_from_this()] {
    const auto model = weak.lock();
    if (!model) return;
    if (const auto skipped = model->waiting.finish())
      model->appendLog(LogEntry::Kind::watchSkipped, "", *skipped);
    // Cleared only at the end of the run; until then it keeps a second run from starting on the
    // same queue and timer.
    model->checkingDownloads = false;
  });
}

// One round: takes a snapshot of each new or retried path that qualifies, waits, then lets
// checkSettled compare. That method calls back here with the next counts, and done runs once no
// candidate is left.
void TarvikModel::settleDownloads(RetryCounts retries, std::function<void()> done) {
  std::vector<ItemPath> fresh;
  while (auto path = waiting.next()) fresh.push_back(std::move(*path));
  std::vector<SettleCandidate> candidates;
  for (const ItemPath& path : pendingPaths(fresh, retries)) {
    // A path dropped by one of these tests gets no count for the next round, so it comes back only
    // when it is heard again.
    if (sources.inCloud(path)) continue;
    std::optional<rimvale::Node> node = sources.node(path);
    if (!node || !DownloadRule::reads(path.name(), node->isFolder())) continue;
    if (!node->isFolder() && !FileScan::carriesCode(*node)) continue;
    candidates.push_back({path, std::move(*node)});
  }
  if (candidates.empty()) return done();
  // Kept in the model because dropping the timer would cancel the round.
  settleTimer = loop().after(settle, [weak = weak_from_this(), candidates = std::move(candidates),
                                      retries = std::move(retries), done = std::move(done)] {
    // A weak pointer, so a pending wait does not keep the model alive.
    if (const auto model = weak.lock()) model->checkSettled(candidates, 0, retries, {}, done);
  });
}

// Goes through the candidates from index. A settled one is handed to checkDownload, whose
// completion calls this method again at index + 1, so two checks do not overlap; an unsettled one
// gets its count in next. If only the second of three has settled, the first is counted, the
// second checked, and the third handled by the second call.
void TarvikModel::checkSettled(std::vector<SettleCandidate> candidates, std::size_t index,
                               RetryCounts retries, RetryCounts next, std::function<void()> done) {
  for (; index < candidates.size(); ++index) {
    const SettleCandidate& candidate = candidates[index];
    if (settled(candidate.node, sources.node(candidate.path))) {
      // Copied first, because candidate refers into the vector that the closure takes over.
      const ItemPath path = candidate.path;
      return checkDownload(path, [self = shared_from_this(), candidates = std::move(candidates),
                                  index, retries = std::move(retries), next = std::move(next),
                                  done = std::move(done)]() mutable {
        self->checkSettled(std::move(candidates), index + 1, std::move(retries), std::move(next),
                           std::move(done));
      });
    }
    // Only unsettled paths enter next, so a checked path is not retried.
    if (const auto count = nextRetry(retries, candidate.path)) next[candidate.path] = *count;
  }
  settleDownloads(std::move(next), std::move(done));
}

// Scans one path on a worker unless its stamp equals the stored one. done is called on the early
// returns as well, since checkSettled goes on only from there.
void TarvikModel::checkDownload(const ItemPath& path, std::function<void()> done) {
  const std::optional<rimvale::Node> node = sources.node(path);
  if (!node) return done();
  const std::string stamp = readStamp(*node);
  if (const std::string* known = downloadsRead.find(path); known && *known == stamp) return done();
  // Stored before the result is known; downloadChecked removes it again when access was refused.
  downloadsRead.store(path, stamp);
  // The scan uses a copy of sources and its report comes back through post, so the model's fields
  // change on the loop's thread.
  workers().run([self = shared_from_this(), copied = sources, path,
                 done = std::move(done)]() mutable {
    ScanReport report;
    if (copied.scanFile) {
      report = copied.scanFile(path);
    } else {
      ScanStop stop;
      report = copied.scan({{path}}, stop, [](const ScanProgress&) {});
    }
    // Fetched before the next statement moves self into the posted closure.
    MainLoop& loop = self->loop();
    loop.post([self = std::move(self), path, report = std::move(report), done = std::move(done)] {
      self->downloadChecked(path, report);
      done();
    });
  });
}

// Applies a report in order: the folder's refused state, the list of findings, then log and
// notification. A refused read stops after the first step and leaves existing findings alone.
void TarvikModel::downloadChecked(const ItemPath& path, const ScanReport& report) {
  if (const auto target = WatchRule::forHome(sources.roots.home).target(path)) {
    std::set<WatchFolder> refused = *refusedFolders;
    if (report.unreadable > 0 && sources.refused(path)) {
      refused.insert(target->folder);
      refusedFolders.set(std::move(refused));
      // Without its stamp the file is scanned again when next heard, even if unchanged.
      downloadsRead.erase(path);
      return;
    }
    if (report.read > 0 && refused.erase(target->folder) > 0)
      refusedFolders.set(std::move(refused));
  }
  const auto found = std::ranges::find_if(report.findings, [&](const FileFinding& finding) {
    return !settings->ignored.contains(finding.ignoreKey());
  });
  std::vector<DownloadFinding> listed = *downloadFindings;
  // The old entry goes first, so a path is listed once and a file that no longer matches leaves
  // the list.
  std::erase_if(listed, [&](const DownloadFinding& entry) { return entry.finding.path == path; });
  if (found == report.findings.end()) {
    if (listed.size() != downloadFindings->size()) downloadFindings.set(std::move(listed));
    return;
  }
  DownloadFinding entry{
      .finding = *found, .date = sources.now(), .from = sources.downloadedBy(path)};
  listed.insert(listed.begin(), entry);
  // New entries go in front, so a 21st pushes out the one added longest ago.
  if (listed.size() > kDownloadFindingLimit) listed.resize(kDownloadFindingLimit);
  downloadFindings.set(std::move(listed));
  appendLog(LogEntry::Kind::downloadMatched, path.name(), 1);
  system.notify("download|" + path.string(), Words::downloadMatched(path.name()),
                Words::downloadLine(entry.finding, entry.from, true));
}

// Keeps an entry only while its finding is not ignored and its file still exists with the byte
// count of the finding.
void TarvikModel::pruneDownloadFindings() {
  std::vector<DownloadFinding> kept = *downloadFindings;
  const auto stale = std::erase_if(kept, [&](const DownloadFinding& entry) {
    if (settings->ignored.contains(entry.finding.ignoreKey())) return true;
    const std::optional<rimvale::Node> node = sources.node(entry.finding.path);
    return !node || node->bytes != entry.finding.bytes;
  });
  if (stale > 0) downloadFindings.set(std::move(kept));
}

// Brings a download finding into the scan area. A running scan is left alone and only the area
// changes; a finished report gains the finding; otherwise a report of one file is made up, with a
// plan for that path.
void TarvikModel::reviewDownload(const FileFinding& finding) {
  if (std::holds_alternative<ScanPhase::Running>(scanPhase->value)) return area.set(Area::scan);
  crandle::ListSelection<std::string> rowsNow = *findingRows;
  if (const auto* done = std::get_if<ScanPhase::Done>(&scanPhase->value)) {
    // A copy, since setting scanPhase below replaces the value that done points into.
    ScanReport report = done->report;
    if (std::ranges::none_of(report.findings,
                             [&](const FileFinding& each) { return each.path == finding.path; })) {
      report.findings.push_back(finding);
      scanFindings.push_back(finding);
    }
    // The ids are renewed before the selection is set, as this row may have been added just now.
    rowsNow.update(findingIds(report.findings));
    rowsNow.set(finding.path.string());
    scanPhase.set(ScanPhase{ScanPhase::Done{std::move(report)}});
    findingRows.set(std::move(rowsNow));
    std::set<std::string> tickedNow = *ticked;
    tickedNow.insert(finding.path.string());
    ticked.set(std::move(tickedNow));
    reviewing.set(true);
    return area.set(Area::scan);
  }
  ScanReport report;
  report.checked = 1;
  report.read = 1;
  report.findings = {finding};
  report.folders = {finding.path.parent()};
  scanPhase.set(ScanPhase{ScanPhase::Done{std::move(report)}});
  scanFindings = {finding};
  lastPlan.set(ScanPlan(ScanPlan::Folders{{finding.path}}));
  rowsNow.update({finding.path.string()});
  findingRows.set(std::move(rowsNow));
  ticked.set({finding.path.string()});
  area.set(Area::scan);
}

}  // namespace tarvik
