// Startup looks: when they run, the look itself, its change notices, and the rows of the
// startup screen with their selection.

#include <algorithm>
#include <utility>
#include <variant>

#include "Tarvik/model/date_texts.h"
#include "Tarvik/model/json_file_text.h"
#include "Tarvik/model/startup_look.h"
#include "Tarvik/model/tarvik_model.h"
#include "TarvikCore/text/words.h"

namespace tarvik {

namespace {

// How long a look counts as fresh for `refreshIfStale`.
constexpr double kStaleAfter = 600;

// Sorts a change by the alternative it holds. The last return takes whatever the three tests
// leave, so an alternative added to the variant later would be logged as rewritten unless it gets
// its own test.
LogEntry::Kind logKindOf(const StartupChange& change) {
  return std::visit(
      [](const auto& changed) {
        using Case = std::decay_t<decltype(changed)>;
        if constexpr (std::is_same_v<Case, StartupChange::Added>)
          return LogEntry::Kind::startupAdded;
        if constexpr (std::is_same_v<Case, StartupChange::Removed>)
          return LogEntry::Kind::startupRemoved;
        if constexpr (std::is_same_v<Case, StartupChange::Changed>)
          return LogEntry::Kind::startupChanged;
        return LogEntry::Kind::startupRewritten;
      },
      change.value());
}

// The pointer leads into `list.entries` and holds only while that list stays alive and unchanged;
// an id without an entry gives null.
const StartupEntry* entryAt(const StartupList& list, std::string_view id) {
  const auto found = std::ranges::find_if(
      list.entries, [&](const StartupEntry& entry) { return entry.id() == id; });
  return found == list.entries.end() ? nullptr : &*found;
}

// A rewritten item whose pinned file changed reaches the user as a pin change instead.
std::vector<StartupChange> keptChanges(std::vector<StartupChange> changes,
                                       const StartupList& list) {
  // Only rewritten items can be dropped here. One whose id has no entry in the list stays, as
  // nothing shows that its pin changed.
  std::erase_if(changes, [&](const StartupChange& change) {
    if (!std::holds_alternative<StartupChange::Rewritten>(change.value())) return false;
    const StartupEntry* entry = entryAt(list, change.item()->id());
    return entry && entry->changedSinceTrusted();
  });
  return changes;
}

}  // namespace

// Runs one look at a time: state is read and copied here, the look runs on a worker, and its
// result comes back to the main loop for `publishLook` and `endLook`.
void TarvikModel::lookAtStartup(std::function<void()> done) {
  if (loading) {
    // The running look works from copies made when it began, so it may miss what prompted this
    // call. The flag makes `endLook` start one more look, however many calls came in meanwhile.
    lookAgain = true;
    loading->add([done = std::move(done)](bool) {
      if (done) done();
    });
    return;
  }
  // The snapshot is read from disk only while none is held. After a missing or failed read it
  // stays empty, and the next look tries the file again.
  if (!snapshot) {
    const DataFolder::Read read = folders_.app->read(StartupSnapshot::fileName);
    if (read.status == DataFolder::Read::Status::found) {
      std::vector<std::string> setAside;
      snapshot = StartupSnapshot::read(read.bytes, &setAside);
      for (const std::string& id : setAside) logSetAside("startup", StartupSnapshot::fileName, id);
    }
  }
  // Comes before the worker's copies are made, because the look takes `*trusted` with it. A list
  // that an earlier save could not write gets another try with each look.
  loadTrust();
  if (trustUnsaved) saveTrust();
  loading.emplace();
  looking.set(true);
  // The worker gets its own copies, so the model can change while the look runs. `self` keeps the
  // model alive until the result has been posted back.
  workers().run([self = shared_from_this(), copied = sources, previous = snapshot,
                 ignored = settings->ignored, trust = *trusted, done = std::move(done)]() mutable {
    // A Mac whose folder was removed or whose disk failed, before or while it was read, reads
    // as one without (some of) its startup items; the list, the snapshot and the log keep what
    // the last look found instead of telling of those items as removed, and the message says
    // why nothing changed.
    const std::unique_ptr<ReadWatch> reads = copied.watchReads ? copied.watchReads() : nullptr;
    std::optional<LookResult> result = runLook(copied, previous, ignored, trust);
    // Checked after the look, so a disk or folder lost halfway through also discards the result.
    if ((reads && reads->diskFailed()) || (copied.macGone && copied.macGone())) result.reset();
    // Asked of the Mac's volume here, as it may not answer.
    const bool readOnly = copied.macReadOnly && copied.macReadOnly();
    // Fetched before the post, since `self` is moved into the posted function and could not be
    // asked for its loop afterwards.
    MainLoop& loop = self->loop();
    loop.post([self = std::move(self), result = std::move(result), readOnly,
               done = std::move(done)]() mutable {
      self->macReadOnly.set(readOnly);
      if (result)
        self->publishLook(std::move(*result));
      else
        self->message.set(Words::macUnreadable());
      // Comes last, so that whoever waited for the look meets the new list or the message already
      // in place.
      self->endLook(done);
    });
  });
}

void TarvikModel::endLook(const std::function<void()>& done) {
  // The waiters are taken out and `loading` is emptied before anything else runs; otherwise the
  // `lookAtStartup` below would take the finished look for a running one and only join it.
  Waiters<bool> waiting = std::move(*loading);
  loading.reset();
  looking.set(false);
  const bool again = std::exchange(lookAgain, false);
  if (again) lookAtStartup(done);
  waiting.finish(true);
  // A further look has already been given `done`, so calling it here as well would answer the same
  // caller twice.
  if (!again && done) done();
}

void TarvikModel::publishLook(LookResult result) {
  ignoredLeft = std::move(result.ignoredLeft);
  // Needs the entries of `result.list`, so it has to run before the list is moved into `startup`
  // below.
  mergeMovedPins(result);

  if (const auto text = jsonFileText(base::toJson(result.next)))
    folders_.app->write(StartupSnapshot::fileName, *text);
  // Moved only after its text was written. The snapshot in memory goes forward even when the file
  // could not be written.
  snapshot = std::move(result.next);

  startup.set(std::move(result.list));
  checkedAt.set(sources.now());
  refreshStartupRows();
  // The refresh above was the chance for a waiting selection. An id that this look did not find is
  // forgotten, so that it cannot jump the selection later.
  pendingSelection.reset();
  // The trusted list may have changed while the worker ran or in the merge above; the entries are
  // then judged anew against the present one.
  if (*trusted != result.trusted) rebuildStartupList();

  // Taken after the possible rebuild, which replaces the list that an earlier reference would
  // point into.
  const StartupList& current = **startup;
  std::vector<Notice> notices = pinChangeNotices(current.entries);
  std::vector<Notice> posted = noteStartupChanges(keptChanges(result.changes, current), current);
  posted.insert(posted.end(), notices.begin(), notices.end());
  postStartupNotices(posted);
  updatePinWatch();
}

void TarvikModel::mergeMovedPins(const LookResult& result) {
  std::vector<const StartupItem*> items;
  items.reserve(result.list.entries.size());
  for (const StartupEntry& entry : result.list.entries) items.push_back(&entry.item);
  TrustList merged = trusted->keyedTo(items);
  for (const TrustedItem& pin : result.movedPins) {
    // A pin already held under the same id wins over the one that was moved.
    if (!merged.find(pin.id)) merged.items.push_back(pin);
  }
  std::set<std::string> present;
  for (const StartupEntry& entry : result.list.entries) present.insert(entry.id());
  merged = merged.pruned(present, sources.now(), result.list.unopened);
  if (merged == *trusted) return;

  TrustList previous = *trusted;
  trusted.set(std::move(merged));
  // When the save fails, moved pins are taken back with the whole merge, and the log and the
  // ignored keys stay untouched. Without moved pins the merged list stays in memory.
  if (!saveTrust()) {
    if (!result.movedPins.empty()) trusted.set(std::move(previous));
    return;
  }
  for (const TrustedItem& pin : result.movedPins) {
    appendLog(LogEntry::Kind::movedOver, pin.name, 1);
    const StartupEntry* entry = entryAt(result.list, pin.id);
    if (!entry) continue;
    TarvikSettings changed = *settings;
    // An item whose pin moved over is trusted under its new id, so its ignore key is dropped from
    // the settings.
    changed.ignored.erase(entry->item.ignoreKey());
    setSettings(std::move(changed));
  }
}

// Records the changes in `changes` and in the log, and returns the notices for the caller to post.
// All changes of one look share one time.
std::vector<Notice> TarvikModel::noteStartupChanges(const std::vector<StartupChange>& found,
                                                    const StartupList& list) {
  if (found.empty()) return {};
  const base::Date now = sources.now();
  std::vector<StartupNotice> fresh;
  for (const StartupChange& change : found) fresh.push_back({change, now});
  changes.set(keptNotices(std::move(fresh), *changes));

  const std::set<std::string> shared = sharedNames(list);
  std::vector<Notice> notices;
  for (const StartupChange& change : found) {
    const StartupItem* item = change.item();
    appendLog(logKindOf(change), item ? startupLogTitle(*item, shared) : change.title(), 1);
    // A change without an item is logged under its own title but gives no notice, as the notice's
    // id and line come from the item.
    if (!item) continue;
    notices.push_back({.id = "startup|" + item->id(),
                       .title = Words::changeTitle(change),
                       .line = Words::changeLine(*item, dateAndTimeText(item->added))});
  }
  return notices;
}

void TarvikModel::refreshIfStale() {
  if (!*checkedAt || loading) return;
  // Exactly 600 seconds still counts as fresh; 601 starts a look. Before the first look there is
  // no time to compare, so nothing happens.
  if (sources.now().secondsSince(**checkedAt) <= kStaleAfter) return;
  loop().post([weak = weak_from_this()] {
    if (const auto model = weak.lock()) model->lookAtStartup();
  });
}

void TarvikModel::startStartupWatch() {
  // `startupWatchComing` covers the time between asking for the watch and getting it, when
  // `startupWatch` is still empty and a second call would make another.
  if (startupWatch || startupWatchComing || !sources.watchStartup) return;
  startupWatchComing = true;
  // The watch's callback only posts; the model is locked and its state read on the main loop. The
  // weak pointer keeps the watch from holding the model alive.
  std::function<void()> changed = [weak = weak_from_this(), &loop = loop()] {
    loop.post([weak] {
      const auto model = weak.lock();
      if (!model) return;
      if (*model->holdingBusy) {
        // No look starts while `holdingBusy` is set; the flag records that one is due.
        model->lookAfterHolding = true;
        return;
      }
      model->lookAtStartup();
    });
  };
  makeWatchAside(
      [make = sources.watchStartup, changed = std::move(changed)] { return make(changed); },
      [](TarvikModel& model, Sources::Watching watch) {
        // Cleared even when no watch came back, so that a later call can try again.
        model.startupWatchComing = false;
        model.startupWatch = std::move(watch);
      });
}

void TarvikModel::stopIgnoring(const std::string& key) {
  TarvikSettings changed = *settings;
  changed.ignored.erase(key);
  setSettings(std::move(changed));
  loop().post([weak = weak_from_this()] {
    if (const auto model = weak.lock()) model->lookAtStartup();
  });
}

// Rebuilds the row ids in the order of the groups under the current filter, then selects the item
// that `showStartupItem` left waiting, if the list has it by now.
void TarvikModel::refreshStartupRows() {
  if (!*startup) return;
  std::vector<std::string> ids;
  for (const StartupList::Placed& placed : (*startup)->inGroupOrder(*filter))
    ids.push_back(placed.entry->id());
  crandle::ListSelection<std::string> updated = *rows;
  updated.update(std::move(ids));
  if (pendingSelection && entryAt(**startup, *pendingSelection)) {
    updated.set(*pendingSelection);
    pendingSelection.reset();
  }
  rows.set(std::move(updated));
}

void TarvikModel::setFilter(StartupList::Filter value) {
  filter.set(value);
  refreshStartupRows();
}

void TarvikModel::showStartupItem(const std::string& id) {
  // Every filter but `all` could hide the item, so the filter is widened before its row is
  // selected.
  setFilter(StartupList::Filter::all);
  area.set(Area::startup);
  if (*startup && entryAt(**startup, id)) {
    crandle::ListSelection<std::string> updated = *rows;
    updated.set(id);
    rows.set(std::move(updated));
  } else {
    // Without a list, or with one that lacks the id, the wish is kept: the next
    // `refreshStartupRows` that finds the id selects it, and the end of the next published look
    // drops it.
    pendingSelection = id;
  }
}

void TarvikModel::showNeedALook() {
  setFilter(StartupList::Filter::look);
  if (*startup) {
    const std::vector<StartupList::Group> groups = (*startup)->groups(StartupList::Filter::look);
    // Both checks are needed before `front()`, which is undefined on an empty vector. With nothing
    // to look at, the filter and area still change.
    if (!groups.empty() && !groups.front().entries.empty()) {
      crandle::ListSelection<std::string> updated = *rows;
      updated.set(groups.front().entries.front().id());
      rows.set(std::move(updated));
    }
  }
  area.set(Area::startup);
}

// Gives a copy, so the caller's entry survives when a look or a rebuild replaces the list.
std::optional<StartupEntry> TarvikModel::selectedStartupEntry() const {
  if (!*startup || !rows->current()) return std::nullopt;
  const StartupEntry* entry = entryAt(**startup, *rows->current());
  return entry ? std::optional(*entry) : std::nullopt;
}

void TarvikModel::revealItem(const StartupItem& item) {
  // The program is shown only when it is named and exists; otherwise the item's own file is.
  const bool program = item.programExists && item.program;
  reveal(program ? *item.program : item.path);
}

void TarvikModel::reveal(const rimvale::ItemPath& file) {
  if (system.mac.reveal && system.mac.reveal({file})) return;
  // Reached when nothing could show the file. The message names its place on this computer, or
  // repeats the Mac path when that place is unknown.
  const std::optional<std::string> here =
      system.mac.placeHere ? system.mac.placeHere(file) : std::nullopt;
  message.set(Words::noFileManager(here.value_or(file.string()), file.string()));
}

}  // namespace tarvik
