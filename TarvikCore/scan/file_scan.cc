/*
 * Runs a scan from start to end in two forms: one over a plain list of folders, which also accepts
 * files walked earlier, and one over folder lists grouped by area. Both get their files to read
 * first, let `readAll` fill a `State` made for that run, and turn its findings and counts into a
 * `ScanReport` once the workers are joined. The area form flattens its folders into one root list
 * and relies on that order to assign the walk's counts and the handled files back to their areas.
 */
#include "TarvikCore/scan/file_scan.h"

#include <algorithm>

namespace tarvik {

using rimvale::ItemPath;

// A worker count of 0 or less is raised to 1: with none, `readAll` would start no thread and
// return with no file handled.
FileScan::FileScan(std::shared_ptr<const rimvale::FileSystem> fs,
                   std::shared_ptr<const FileReading> reader,
                   std::shared_ptr<const RuleMatcher> matcher, std::shared_ptr<ScanCache> cache,
                   std::int64_t packVersion, std::int64_t largeLimit, std::int64_t workers,
                   WalkBounds bounds, std::shared_ptr<WalkCache> walkCache,
                   std::shared_ptr<ChangeJournal> journal)
    : fs_(std::move(fs)),
      reader_(std::move(reader)),
      matcher_(std::move(matcher)),
      cache_(std::move(cache)),
      packVersion_(packVersion),
      largeLimit_(largeLimit),
      workers_(std::max<std::int64_t>(workers, 1)),
      bounds_(std::move(bounds)),
      walkCache_(std::move(walkCache)),
      journal_(std::move(journal)) {}

ScanReport FileScan::run(const std::vector<ItemPath>& folders, std::optional<Walked> walked,
                         ScanStop& stop, const ListProgress& progress) const {
  // Both stay 0 for a list walked elsewhere, which carries neither count.
  std::int64_t archives = 0;
  std::int64_t leftOut = 0;
  if (!walked) {
    Walk made = walk(folders, &stop);
    archives = made.archives;
    leftOut = made.leftOut;
    walked = std::move(made.files);
  } else {
    // A list walked elsewhere may be old: its files are stamped afresh, not from its looks.
    for (rimvale::Node& file : walked->toRead) file.statusChanged.reset();
  }
  const auto count = static_cast<std::int64_t>(walked->toRead.size());
  State state;
  HandledFile tell;
  if (progress)
    tell = [&](std::int64_t index, Handled) {
      // This goes by the file's index, not by how many are done: 1200 files give calls at 0, 500
      // and 1000, possibly out of order across workers, then the closing (1200, 1200).
      if (index % kListEvery == 0) progress(index, count);
    };
  readAll(walked->toRead, stop, state, tell);
  ScanReport report{.archives = archives, .findings = state.takeSortedFindings()};
  // Asked after the workers have ended, so a stop that comes as the last file is handled still
  // marks the report as stopped.
  report.stopped = stop.isStopped();
  if (progress) progress(count, count);
  const State::Counts counts = state.counts();
  report.checked = walked->walked;
  report.read = counts.read;
  report.unreadable = counts.failed;
  report.unchanged = counts.unchanged;
  report.reread = counts.reread;
  report.folders = folders;
  report.leftOut = leftOut;
  return report;
}

namespace {

// Each area's share of the walk's counts per root: the sums over its folders.
struct AreaShares {
  std::vector<std::int64_t> walked;
  std::vector<std::int64_t> toRead;
  std::vector<std::int64_t> unopened;
};

// A template because `RootCount` is private to `FileScan` and cannot be named here. `roots` must
// hold one entry per folder, in the order of the flattened areas.
template <class RootCounts>
AreaShares sharesOf(const std::vector<std::vector<ItemPath>>& areas, const RootCounts& roots) {
  AreaShares shares{.walked = std::vector<std::int64_t>(areas.size(), 0),
                    .toRead = std::vector<std::int64_t>(areas.size(), 0),
                    .unopened = std::vector<std::int64_t>(areas.size(), 0)};
  // Runs on across areas: with areas of 2 and 1 folders, roots 0 and 1 go to the first and root 2
  // to the second. An area without folders takes no root and keeps zeros.
  std::size_t root = 0;
  for (std::size_t area = 0; area < areas.size(); ++area)
    for (std::size_t folder = 0; folder < areas[area].size(); ++folder, ++root) {
      shares.walked[area] += roots[root].walked;
      shares.toRead[area] += roots[root].toRead;
      shares.unopened[area] += roots[root].unopened;
    }
  return shares;
}

// The number of findings whose first holding area is each area.
std::vector<std::int64_t> foundPerArea(const std::vector<FileFinding>& findings,
                                       const std::vector<std::vector<ItemPath>>& areas) {
  std::vector<ScanArea> held;
  for (const auto& folders : areas)
    held.push_back(ScanArea{.kind = ScanArea::Kind::folder, .folders = folders});
  std::vector<std::int64_t> found(areas.size(), 0);
  // Findings are placed by path, not by the root that led to them; one that no area holds is
  // counted in none.
  for (const FileFinding& finding : findings)
    if (const auto area = ScanArea::first(finding.path, held)) ++found[*area];
  return found;
}

}  // namespace

ScanReport FileScan::run(const std::vector<std::vector<ItemPath>>& areas, ScanStop& stop,
                         const AreaProgress& progress) const {
  // One zero per area, so a listener sees every area before the walk has counted anything.
  const std::vector<std::int64_t> zeros(areas.size(), 0);
  if (progress) progress(ScanProgress(true, std::nullopt, zeros, zeros, zeros, zeros));
  std::vector<ItemPath> roots;
  for (const auto& folders : areas) roots.insert(roots.end(), folders.begin(), folders.end());
  const Walk walked = walk(roots, &stop);
  const AreaShares shares = sharesOf(areas, walked.roots);

  // The tally finds a file's area from its index alone: with 3, 0 and 2 files to read, indexes 0
  // to 2 belong to the first area and 3 to 4 to the third.
  AreaTally tally(shares.toRead, shares.walked, shares.unopened, progress);
  if (progress) progress(tally.current());
  State state;
  readAll(walked.files.toRead, stop, state,
          [&](std::int64_t index, Handled handled) { tally.handled(index, handled); });

  ScanReport report{.archives = walked.archives, .findings = state.takeSortedFindings()};
  report.stopped = stop.isStopped();
  const State::Counts counts = state.counts();
  report.checked = walked.files.walked;
  report.read = counts.read;
  report.unreadable = counts.failed;
  report.unchanged = counts.unchanged;
  report.reread = counts.reread;
  report.folders = std::move(roots);
  report.leftOut = walked.leftOut;
  const std::vector<std::int64_t> readIn = tally.readIn();
  const std::vector<std::int64_t> unreadIn = tally.unreadIn();
  // Needs the findings already moved into the report, since taking them emptied the state's list.
  const std::vector<std::int64_t> found = foundPerArea(report.findings, areas);
  for (std::size_t area = 0; area < areas.size(); ++area)
    report.areas.push_back(ScanReport::AreaCount{.walked = shares.walked[area],
                                                 .toRead = shares.toRead[area],
                                                 .read = readIn[area],
                                                 .found = found[area],
                                                 .unopened = shares.unopened[area],
                                                 .unreadable = unreadIn[area]});
  // Tests the value stored in the report instead of asking `stop` again, so the closing progress
  // agrees with what the report says.
  if (!report.stopped && progress) progress(tally.current());
  return report;
}

}  // namespace tarvik
