// Holding and putting back: one job at a time on a worker, handed back to the loop exactly
// once, with the held list, the last hold, its undo, the log and the flights of held rows.

#include <algorithm>
#include <chrono>
#include <semaphore>
#include <utility>

#include "Tarvik/model/held_items_area.h"
#include "Tarvik/model/hold_hand_back.h"
#include "Tarvik/model/hold_rules.h"
#include "Tarvik/model/tarvik_model.h"
#include "TarvikCore/text/words.h"

namespace tarvik {

namespace {

using rimvale::ItemPath;

// How long the loop waits for a job before it lets the job hand its result back later.
constexpr auto kHandBackWait = std::chrono::milliseconds(50);

const ScanReport* finishedReport(const ScanPhase& phase) {
  const auto* done = std::get_if<ScanPhase::Done>(&phase.value);
  return done ? &done->report : nullptr;
}

bool wasHeld(const FileFinding& finding, const std::vector<HeldItem>& held) {
  return std::ranges::any_of(held,
                             [&](const HeldItem& item) { return item.original == finding.path; });
}

}  // namespace

const HoldingStore& TarvikModel::holdingStore() {
  if (!holding) holding = sources.holding(HoldingStore::Helper());
  return *holding;
}

void TarvikModel::tidyAtStart() {
  if (sources.tidyState) sources.tidyState();
  holdingStore().settle();
}

void TarvikModel::settleHeldAtStart() {
  // Without asking the helper, whose state is read on the way to the Mac folder.
  enqueueHoldWork(
      [weak = weak_from_this(), tidy = sources.tidyState](const HoldingStore& store) {
        if (tidy) tidy();
        store.settle();
        return heldListed(weak, store.survey(), true);
      },
      false);
}

std::function<void()> TarvikModel::heldListed(std::weak_ptr<TarvikModel> weak, HeldSurvey survey,
                                              bool thenExpire) {
  return [weak = std::move(weak), survey = std::move(survey), thenExpire] {
    const auto model = weak.lock();
    if (!model) return;
    model->setHeldListing(survey);
    if (thenExpire) model->expireListedHeld();
  };
}

void TarvikModel::refreshHelperState() { takeHelperRead(helperReading()()); }

std::function<TarvikModel::HelperRead()> TarvikModel::helperReading() const {
  return [status = system.helperStatus, blockedBy = system.helperBlockedBy,
          send = system.helperSend, makeStore = sources.holding] {
    const HelperState state = status();
    return HelperRead{.state = state,
                      .blockedBy = blockedBy ? blockedBy() : std::nullopt,
                      .store = makeStore(state == HelperState::on ? send : HoldingStore::Helper())};
  };
}

void TarvikModel::takeHelperRead(HelperRead read) {
  // A failure to turn the helper on tells of the state it left; once that changed, it is stale.
  if (read.state != *helperStatus || read.state == HelperState::on) helperError.set(std::nullopt);
  helperBlockedBy.set(std::move(read.blockedBy));
  helperStatus.set(read.state);
  holding = std::move(read.store);
}

void TarvikModel::openLoginItems() {
  if (system.mac.openLoginItems && system.mac.openLoginItems()) return;
  message.set(Words::noLoginSettings());
}

void TarvikModel::turnOnHelper() {
  if (*helperTurningOn) return;
  // No administrator is asked for what the helper would refuse.
  if (*helperBlockedBy) return helperError.set(Words::helperNotServed(**helperBlockedBy));
  helperTurningOn.set(true);
  workers().run([weak = weak_from_this(), turnOn = system.helperTurnOn, &loop = loop()] {
    std::optional<std::string> failure = turnOn();
    loop.post([weak, failure = std::move(failure)] {
      const auto model = weak.lock();
      if (!model) return;
      model->helperTurningOn.set(false);
      model->refreshHelperState();
      if (failure) model->helperError.set(failure);
    });
  });
}

void TarvikModel::enqueueHoldWork(HoldWork work, bool askHelper) {
  holdQueue.push_back([weak = weak_from_this(), work = std::move(work), askHelper] {
    if (const auto model = weak.lock()) model->runHoldJob(work, askHelper);
  });
  holdingBusy.set(true);
  if (holdQueue.size() == 1) {
    const std::function<void()> first = holdQueue.front();
    first();
  }
}

void TarvikModel::runHoldJob(const HoldWork& work, bool askHelper) {
  // The helper's state is read on the worker with the job: it looks at the folders on the way to
  // the Mac folder, which may not answer.
  const std::function<HelperRead()> readHelper = askHelper ? helperReading() : nullptr;
  std::shared_ptr<const HoldingStore> kept;
  if (!askHelper) {
    holdingStore();
    kept = holding;
  }
  auto handBack = std::make_shared<HoldHandBack<std::function<void()>>>();
  auto signal = std::make_shared<std::binary_semaphore>(0);
  const auto deliver = [weak = weak_from_this(), handBack] {
    std::optional<std::function<void()>> completion = handBack->take();
    if (!completion) return;
    (*completion)();
    if (const auto model = weak.lock()) model->startNextHoldJob();
  };
  workers().run([readHelper, kept, work, handBack, signal, deliver, weak = weak_from_this(),
                 &loop = loop()] {
    std::optional<HelperRead> read;
    if (readHelper) read = readHelper();
    std::function<void()> completion = work(read ? *read->store : *kept);
    handBack->store([weak, read = std::move(read), completion = std::move(completion)]() mutable {
      if (const auto model = weak.lock(); model && read) model->takeHelperRead(std::move(*read));
      completion();
    });
    signal->release();
    loop.post(deliver);
  });
  if (signal->try_acquire_for(kHandBackWait)) deliver();
}

void TarvikModel::startNextHoldJob() {
  if (!holdQueue.empty()) holdQueue.erase(holdQueue.begin());
  if (holdQueue.empty()) {
    holdingBusy.set(false);
    if (std::exchange(lookAfterHolding, false)) lookAtStartup();
    return;
  }
  const std::function<void()> next = holdQueue.front();
  next();
}

bool TarvikModel::macCannotHold() {
  // As the last look found it: asked again here, a Mac that stopped answering would hold up the
  // window. A disk made read-only since refuses the move, and the hold says so.
  if (!*macReadOnly) return false;
  message.set(Words::macReadOnly());
  return true;
}

void TarvikModel::holdTickedFindings() {
  const ScanReport* report = finishedReport(*scanPhase);
  if (!report || *holdingBusy || macCannotHold()) return;
  std::vector<HoldTarget> targets;
  for (const FileFinding& finding : report->findings) {
    if (!ticked->contains(finding.path.string())) continue;
    std::vector<std::string> why;
    for (const RuleHit& hit : finding.hits) why.push_back(hit.family.value_or(hit.rule));
    targets.push_back({.path = finding.path,
                       .seen = finding.seen,
                       .title = finding.path.name(),
                       .why = std::move(why)});
  }
  enqueueHoldJob<HoldResult>(
      [targets = std::move(targets), now = sources.now](const HoldingStore& store) {
        return store.hold(targets, std::nullopt, now());
      },
      [weak = weak_from_this()](const HoldResult& result) {
        if (const auto model = weak.lock()) model->heldFindings(result);
      });
}

void TarvikModel::heldFindings(const HoldResult& result) {
  finishHold(result);
  const ScanReport* report = finishedReport(*scanPhase);
  if (!report) return;
  std::vector<HeldRow> rows;
  std::vector<FileFinding> remaining;
  for (const FileFinding& finding : report->findings) {
    if (wasHeld(finding, result.held)) {
      rows.push_back({finding.path.string(), finding.path.name(), {finding.path}});
    } else {
      remaining.push_back(finding);
    }
  }
  if (!rows.empty()) noteHeldRows(rows);
  std::set<std::string> still;
  for (const std::string& id : findingIds(remaining)) {
    if (ticked->contains(id)) still.insert(id);
  }
  ScanReport shown = *report;
  shown.findings = remaining;
  scanPhase.update([&](ScanPhase& phase) {
    phase = ScanPhase{ScanPhase::Done{std::move(shown)}};
    // The held findings' ticks go before the report is published, as an ignore's do.
    ticked.set(std::move(still));
  });
  updateFindingRows(remaining);
}

void TarvikModel::holdStartupEntry(const StartupEntry& entry) {
  const std::vector<ItemPath> paths = entry.holdPaths();
  if (paths.empty() || *holdingBusy || macCannotHold()) return;
  std::vector<std::string> why;
  for (const Reason& reason : entry.verdict.reasons) why.push_back(Words::reason(reason.kind));
  std::vector<HoldTarget> targets;
  // Judged against the look the user saw; a file that look did not read, against the disk as
  // the job finds it (on its worker: the Mac may not answer).
  std::vector<std::size_t> unread;
  for (const ItemPath& path : paths) {
    const auto seen = std::ranges::find_if(
        entry.item.seenFiles, [&](const SeenFile& file) { return file.node.path == path; });
    const bool looked = seen != entry.item.seenFiles.end();
    if (!looked) unread.push_back(targets.size());
    targets.push_back({.path = path,
                       .seen = looked ? std::optional(seen->node) : std::nullopt,
                       .title = entry.item.name(),
                       .why = why,
                       .seenSha256 = looked ? seen->sha256 : std::nullopt});
  }
  // A settings file that is a link is held as the link; where it leads stays, and is named.
  std::optional<std::string> linkTarget;
  for (const Reason& reason : entry.verdict.reasons)
    if (reason.kind == Reason::Kind::linkedSettings && !reason.text) linkTarget = reason.evidence;
  enqueueHoldJob<HoldResult>(
      [targets = std::move(targets), unread = std::move(unread), node = sources.node,
       label = entry.item.label, now = sources.now](const HoldingStore& store) {
        std::vector<HoldTarget> judged = targets;
        for (const std::size_t at : unread) judged[at].seen = node(judged[at].path);
        return store.hold(judged, label, now());
      },
      [weak = weak_from_this(), id = entry.id(), name = entry.item.name(), link = entry.item.path,
       linkTarget](const HoldResult& result) {
        const auto model = weak.lock();
        if (!model) return;
        model->finishHold(result);
        const bool linkHeld = std::ranges::any_of(
            result.held, [&](const HeldItem& item) { return item.original == link; });
        if (linkTarget && linkHeld && result.skipped.empty())
          model->message.set(Words::heldLink(*linkTarget));
        if (!result.held.empty()) {
          std::set<ItemPath> moved;
          for (const HeldItem& item : result.held) moved.insert(item.original);
          model->noteHeldRows({{id, name, {moved.begin(), moved.end()}}});
        }
        model->loop().post([weak] {
          if (const auto again = weak.lock()) again->lookAtStartup();
        });
      });
}

void TarvikModel::finishHold(const HoldResult& result) {
  lastHold.set(result);
  if (!result.skipped.empty()) {
    const HoldResult::Skipped& first = result.skipped.front();
    message.set(first.path.name() + ": " +
                (first.leadsTo ? Words::skipChangedLink(first.leadsTo->string())
                               : Words::skip(first.why, *helperStatus)));
  }
  for (const HeldItem& item : result.held)
    appendLog(LogEntry::Kind::held, Words::heldTitle(item, result.held), 1);
  listHeld();
  if (!result.held.empty()) {
    undo.set(crandle::ui::UndoNote(Words::heldCount(static_cast<std::int64_t>(result.held.size())),
                                   [weak = weak_from_this()] {
                                     if (const auto model = weak.lock()) model->undoLastHold();
                                   }));
  }
  pruneDownloadFindings();
}

void TarvikModel::noteHeldRows(const std::vector<HeldRow>& rows) {
  lastHoldRows.clear();
  std::vector<HoldMotion::Row> flying;
  for (const HeldRow& row : rows) {
    lastHoldRows[row.id] = std::set<ItemPath>(row.paths.begin(), row.paths.end());
    flying.push_back({row.id, row.title});
  }
  motion->flyHeld(flying);
}

void TarvikModel::undoLastHold() {
  if (!*lastHold || (*lastHold)->held.empty()) return;
  std::map<std::string, std::set<ItemPath>> rows = std::exchange(lastHoldRows, {});
  std::vector<HeldItem> items = (*lastHold)->held;
  lastHold.set(std::nullopt);
  enqueueHoldJob<HoldResult>(
      [items = std::move(items)](const HoldingStore& store) { return store.putBack(items); },
      [weak = weak_from_this(), rows = std::move(rows)](const HoldResult& result) {
        const auto model = weak.lock();
        if (!model) return;
        model->afterPutBack(result);
        std::vector<std::string> back;
        for (const auto& [id, paths] : rows) {
          if (std::ranges::any_of(result.held, [&listed = paths](const HeldItem& item) {
                return listed.contains(item.original);
              }))
            back.push_back(id);
        }
        model->motion->flyBack(back);
      });
}

void TarvikModel::putBackHeld(const HeldItem& item) {
  std::vector<HeldItem> group;
  std::ranges::copy_if(*held, std::back_inserter(group),
                       [&](const HeldItem& each) { return each.group == item.group; });
  const bool lastHoldTouched =
      *lastHold && std::ranges::any_of((*lastHold)->held, [&](const HeldItem& h) {
        return std::ranges::any_of(group, [&](const HeldItem& g) { return g.id == h.id; });
      });
  if (lastHoldTouched) {
    lastHold.set(std::nullopt);
    lastHoldRows.clear();
    motion->forgetHeldRows();
  }
  const Area area = heldItemsArea(group);
  enqueueHoldJob<HoldResult>([group](const HoldingStore& store) { return store.putBack(group); },
                             [weak = weak_from_this(), id = item.id.text(), title = item.title,
                              area, group](const HoldResult& result) {
                               const auto model = weak.lock();
                               if (!model) return;
                               model->afterPutBack(result, group);
                               if (!result.held.empty()) model->motion->fly(id, title, area);
                             });
}

void TarvikModel::putBackHeldBeside(const HeldItem& item) {
  const Area area = heldItemsArea({item});
  enqueueHoldJob<HoldResult>(
      [item](const HoldingStore& store) { return store.putBackBeside(item); },
      [weak = weak_from_this(), item, area](const HoldResult& result) {
        const auto model = weak.lock();
        if (!model) return;
        model->afterPutBack(result, {item});
        if (!result.held.empty()) model->motion->fly(item.id.text(), item.title, area);
      });
}

ItemPath TarvikModel::heldItemFolder(const HeldItem& item) {
  return holdingStore().itemFolder(item.id);
}

void TarvikModel::showHeld(const HeldItem& item) { reveal(heldItemFolder(item)); }

void TarvikModel::showHeldEntry(const ItemPath& entry) { reveal(entry); }

void TarvikModel::listHeld(bool thenExpire) {
  enqueueHoldWork(
      [weak = weak_from_this(), thenExpire](const HoldingStore& store) {
        return heldListed(weak, store.survey(), thenExpire);
      },
      false);
}

void TarvikModel::setHeldListing(HeldSurvey survey) {
  std::erase_if(damagedHeld, [&](const std::string& id) {
    return std::ranges::none_of(survey.items,
                                [&](const HeldItem& item) { return item.id.text() == id; });
  });
  for (const std::string& id : damagedHeld) survey.issues[id] = HeldIssue::damaged;
  heldIssues.set(std::move(survey.issues));
  heldStrays.set(std::move(survey.strays));
  heldUnopened.set(std::move(survey.unopened));
  held.set(std::move(survey.items));
  if (!*heldRead) heldRead.set(true);
}

// What a skipped put back says: the item, and what is missing or in the way and where.
std::string TarvikModel::putBackMessage(const HoldResult::Skipped& skipped,
                                        const std::vector<HeldItem>& asked) {
  const auto item = std::ranges::find_if(
      asked, [&](const HeldItem& each) { return each.original == skipped.path; });
  if (item == asked.end()) return Words::skip(skipped.why, *helperStatus);
  const std::string folder = heldItemFolder(*item).string();
  const bool helperHeld = item->helperHeld.value_or(false);
  std::string said;
  if (skipped.why == HoldSkip::missing)
    said = Words::heldIssue(HeldIssue::missing, folder, helperHeld);
  else if (skipped.why == HoldSkip::damaged)
    said = Words::heldIssue(HeldIssue::damaged, folder, helperHeld);
  else if (skipped.why == HoldSkip::placeTaken)
    said = Words::heldIssue(HeldIssue::placeTaken, item->original.string(), helperHeld);
  else
    said = Words::skip(skipped.why, *helperStatus);
  return item->title + ": " + said;
}

void TarvikModel::afterPutBack(const HoldResult& result, const std::vector<HeldItem>& asked) {
  for (const HeldItem& item : result.held)
    appendLog(LogEntry::Kind::putBack, Words::heldTitle(item, result.held), 1);
  for (const HoldResult::Skipped& skipped : result.skipped) {
    if (skipped.why != HoldSkip::damaged) continue;
    for (const HeldItem& item : asked)
      if (item.original == skipped.path) damagedHeld.insert(item.id.text());
  }
  listHeld();
  if (!result.skipped.empty()) {
    message.set(putBackMessage(result.skipped.front(), asked));
  } else if (!result.notStarted.empty()) {
    const auto back =
        std::ranges::find(result.held, result.notStarted.front(), &HeldItem::original);
    if (back != result.held.end()) message.set(Words::putBackNotStarted(back->title));
  }
  if (const ScanReport* report = finishedReport(*scanPhase)) {
    if (auto restored = findingsAfterPutBack(report->findings, scanFindings, result.held)) {
      ScanReport shown = *report;
      shown.findings = std::move(*restored);
      updateFindingRows(shown.findings);
      scanPhase.set(ScanPhase{ScanPhase::Done{std::move(shown)}});
    }
  }
  if (const ScanReport* report = finishedReport(*scanPhase);
      report && report->findings.empty() && !scanFindings.empty())
    scanPhase.set(ScanPhase{ScanPhase::Idle{}});
  loop().post([weak = weak_from_this()] {
    if (const auto model = weak.lock()) model->lookAtStartup();
  });
}

void TarvikModel::confirmDeleteForGood(const std::vector<HeldItem>& items) {
  const auto count = static_cast<std::int64_t>(items.size());
  confirming.set(crandle::ui::CountedConfirm(count, Words::deleteConfirm(count),
                                             Words::deleteLine(count), Words::deleteCount(count),
                                             true, [weak = weak_from_this(), items] {
                                               if (const auto model = weak.lock())
                                                 model->deleteHeld(items);
                                             }));
}

void TarvikModel::deleteHeld(std::vector<HeldItem> items) {
  std::erase_if(items, [&](const HeldItem& item) { return deletingHeld.contains(item.id); });
  if (items.empty()) return;
  std::vector<base::UUID> ids;
  for (const HeldItem& item : items) ids.push_back(item.id);
  deletingHeld.insert(ids.begin(), ids.end());
  enqueueHoldJob<std::vector<HeldItem>>(
      [items = std::move(items)](const HoldingStore& store) { return store.deleteForGood(items); },
      [weak = weak_from_this(), ids = std::move(ids)](const std::vector<HeldItem>& deleted) {
        const auto model = weak.lock();
        if (!model) return;
        for (const base::UUID& id : ids) model->deletingHeld.erase(id);
        for (const HeldItem& item : deleted)
          model->appendLog(LogEntry::Kind::deleted, Words::heldTitle(item, deleted), 1);
        model->listHeld();
      });
}

void TarvikModel::expireHeldItems() {
  // A job under way lists Held as it ends; until then the listing shown is the one to go by.
  if (*holdingBusy) return expireListedHeld();
  listHeld(true);
}

void TarvikModel::expireListedHeld() {
  if (settings->keepHeld || *settingsDamaged) return;
  const base::Date now = sources.now();
  std::vector<HeldItem> expired;
  std::ranges::copy_if(*held, std::back_inserter(expired),
                       [&](const HeldItem& item) { return heldExpired(item, now); });
  if (!expired.empty()) deleteHeld(std::move(expired));
}

void TarvikModel::updateFindingRows(const std::vector<FileFinding>& findings) {
  crandle::ListSelection<std::string> rowsNow = *findingRows;
  rowsNow.update(findingIds(findings));
  findingRows.set(std::move(rowsNow));
}

}  // namespace tarvik
