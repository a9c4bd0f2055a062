// Trust: asking before trusting, trusting and stopping with undo, the sealed trusted list on
// disk, the rebuilt startup list, the pin watch and the notices of changed pinned files.

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include "Tarvik/model/date_texts.h"
#include "Tarvik/model/pin_changes.h"
#include "Tarvik/model/tarvik_model.h"
#include "TarvikCore/app/former_host_paths.h"
#include "TarvikCore/text/words.h"
#include "TarvikCore/trust/trust.h"
#include "base/bytes.h"

namespace tarvik {

namespace {

constexpr std::string_view kTrustedFile = "trusted.json";
// Where a list that was set aside is kept, so that what replaced it can be looked at.
constexpr std::string_view kSetAsideFile = "trusted.json.set-aside";

// Known malware and unreadable items are never asked about.
bool askable(const StartupEntry& entry) {
  return entry.worked.level != Level::known && !entry.item.unreadable;
}

// The levels that `askTrust` may offer together with others. Suspicious items are listed there as
// left out and can only be asked about singly.
bool trustableLevel(Level level) {
  return level == Level::normal || level == Level::yours || level == Level::plainScript ||
         level == Level::unusual;
}

// The positions of the findings with ignore key `key`. A report in path order (as a scan gives
// it) is searched for the key's path; one out of that order, or without that path, is looked
// through.
std::vector<std::size_t> positionsOf(const std::vector<FileFinding>& findings,
                                     const std::string& key) {
  std::vector<std::size_t> at;
  if (const std::optional<std::string_view> text = FileFinding::ignoreKeyPath(key)) {
    const rimvale::ItemPath path(*text);
    std::size_t low = 0;
    // Finds the first position whose path is not less than `path`. With paths a, b, b, c and b
    // wanted, `high` goes 4, 2, 1 and `low` then becomes 1, so positions 1 and 2 are read below.
    for (std::size_t high = findings.size(); low < high;) {
      const std::size_t middle = low + (high - low) / 2;
      if (findings[middle].path < path) {
        low = middle + 1;
      } else {
        high = middle;
      }
    }
    // Findings that share a path can have different keys, so each one in the run is still tested.
    for (std::size_t index = low; index < findings.size() && findings[index].path == path; ++index)
      if (findings[index].hasIgnoreKey(key)) at.push_back(index);
    // An empty result is not final: the report may be out of order, so the full walk below
    // decides.
    if (!at.empty()) return at;
  }
  for (std::size_t index = 0; index < findings.size(); ++index)
    if (findings[index].hasIgnoreKey(key)) at.push_back(index);
  return at;
}

// Takes the findings with ignore key `key` out of `findings` and gives their ids. `at` holds their
// positions as looked for before; when `findings` changed since, they are looked for again.
std::vector<std::string> takeOut(std::vector<FileFinding>& findings,
                                 const std::vector<std::size_t>& at, const std::string& key) {
  std::vector<std::string> gone;
  // Positions are trusted only if each still lies within the report and carries the key. An empty
  // `at` passes too, and then nothing is taken out.
  const bool unchanged = std::ranges::all_of(at, [&](std::size_t index) {
    return index < findings.size() && findings[index].hasIgnoreKey(key);
  });
  if (!unchanged) {
    std::erase_if(findings, [&](const FileFinding& finding) {
      if (!finding.hasIgnoreKey(key)) return false;
      gone.push_back(finding.path.string());
      return true;
    });
    return gone;
  }
  // Goes from the last position to the first, because erasing shifts what follows: with positions
  // 2 and 5, taking 2 first would leave the other finding at 4. The ids therefore come out in
  // reverse order.
  for (auto index = at.rbegin(); index != at.rend(); ++index) {
    gone.push_back(findings[*index].path.string());
    findings.erase(findings.begin() + static_cast<std::ptrdiff_t>(*index));
  }
  return gone;
}

}  // namespace

// A key is kept once it was given. An empty answer is not kept as final, so the next call asks the
// source again.
std::optional<TrustKey> TarvikModel::trustedListKey() {
  if (!trustKeyKept && sources.trustKey) trustKeyKept = sources.trustKey();
  return trustKeyKept;
}

TrustKeyPlace TarvikModel::trustKeyPlace() {
  // The key is sought first, so that the place is asked for only after that attempt.
  trustedListKey();
  return sources.trustKeyPlace ? sources.trustKeyPlace() : TrustKeyPlace{};
}

// Sets `trustLoaded` once the file is known to be missing, was opened, or was set aside. Until
// then `saveTrust` refuses to write, which keeps an unread list from being overwritten.
void TarvikModel::loadTrust() {
  if (trustLoaded) return;
  const DataFolder::Read read = folders_.app->read(kTrustedFile);
  // A list that is there but could not be read is tried again, never replaced unread.
  if (read.status == DataFolder::Read::Status::failed) {
    trustUnavailable.set(true);
    return;
  }
  if (read.status == DataFolder::Read::Status::missing) {
    trustLoaded = true;
    return;
  }
  const std::optional<TrustKey> key = trustedListKey();
  // Without the key the list can't be opened, which says nothing against the list itself.
  // `trustLoaded` stays false and the next call tries again.
  if (!key) {
    trustUnavailable.set(true);
    return;
  }
  trustUnavailable.set(false);
  trustLoaded = true;
  std::vector<std::string> setAside;
  auto opened = TrustList::open(base::bytesOf(read.bytes), *key, &setAside);
  if (auto* list = std::get_if<TrustList>(&opened)) {
    // What was left out is kept beside the list when it is next saved.
    for (const std::string& id : setAside) logSetAside("trust", kTrustedFile, id);
    // The whole file is kept, not just the entries left out; `saveTrust` writes it to the
    // set-aside file before it replaces the list.
    if (!setAside.empty()) setAsideBytes = read.bytes;
    // A list sealed in former host paths is sealed anew in Mac paths.
    base::Json json = base::toJson(*list);
    if (toMacPaths(json, folders_.formerHostFolder)) {
      try {
        *list = base::fromJson<TrustList>(json);
        // Only marks the list; `lookAtStartup` saves it right after loading.
        trustUnsaved = true;
      } catch (const base::DecodeError&) {
        // A list that does not decode once converted keeps its former paths.
      }
    }
    trusted.set(std::move(*list));
    return;
  }
  // The file was read and a key was there, but the list did not open. `trusted` stays as it was,
  // and the bytes wait in memory until the next save puts them aside.
  trustSetAside.set(true);
  setAsideBytes = read.bytes;
  appendLog(LogEntry::Kind::trustSetAside, "", 1);
}

// Returns true only when the sealed list has reached the disk. Each earlier failure leaves the old
// file in place, and the caller decides whether the change in memory stands.
bool TarvikModel::saveTrust() {
  if (!trustLoaded) return false;
  const std::optional<TrustKey> key = trustedListKey();
  if (!key) return false;
  const std::optional<base::Bytes> sealed = trusted->sealed(*key);
  if (!sealed) return false;
  if (setAsideBytes) {
    // Has to succeed before the list is overwritten, as that write destroys the only copy on disk.
    // The bytes are then released, so later saves leave the set-aside file alone.
    if (!folders_.app->write(kSetAsideFile, *setAsideBytes)) return false;
    setAsideBytes.reset();
  }
  if (!folders_.app->write(kTrustedFile, base::rawText(*sealed))) return false;
  trustSetAside.set(false);
  trustUnsaved = false;
  return true;
}

// For changes that stand even when they can't be saved, such as stopping trust or an undo.
// `trustUnsaved` makes the next look try the save again, and the message tells the user meanwhile.
void TarvikModel::saveChangedTrust() {
  if (saveTrust()) return;
  trustUnsaved = true;
  message.set(Words::trustNotSavedStop());
}

void TarvikModel::askTrustSingle(const StartupEntry& entry) {
  if (!askable(entry)) return;
  trustAsk.set(TrustAsk{.id = base::UUID::random(), .entries = {entry}, .left = {}});
}

// Asks about all untrusted items that run the same program as `entry`. Those of a trustable level
// go into the question and suspicious ones are listed as left; other levels appear in neither.
void TarvikModel::askTrust(const StartupEntry& entry) {
  if (!*startup) return;
  std::vector<StartupEntry> entries;
  std::vector<StartupEntry> left;
  for (const StartupEntry& other : (*startup)->entries) {
    // Two items without a program don't count as sharing one.
    const bool sameProgram =
        other.item.program && entry.item.program && *other.item.program == *entry.item.program;
    if (other.trust || !sameProgram) continue;
    if (trustableLevel(other.worked.level)) entries.push_back(other);
    if (other.worked.level == Level::suspicious) left.push_back(other);
  }
  // Happens when `entry` names no program or when none of its untrusted companions is of a
  // trustable level; `entry` is then asked about alone.
  if (entries.empty()) return askTrustSingle(entry);
  trustAsk.set(
      TrustAsk{.id = base::UUID::random(), .entries = std::move(entries), .left = std::move(left)});
}

void TarvikModel::askTrustAgain(const StartupEntry& entry) {
  if (!entry.changedSinceTrusted() || !*startup) return askTrustSingle(entry);
  // `pinState` and its `change` may be followed without a test only because
  // `changedSinceTrusted()` was checked above; the filter below keeps the same order.
  const rimvale::ItemPath& file = entry.pinState->change->file;
  std::vector<StartupEntry> group;
  std::ranges::copy_if((*startup)->entries, std::back_inserter(group), [&](const StartupEntry& e) {
    return e.changedSinceTrusted() && e.pinState->change->file == file && askable(e);
  });
  // An askable `entry` is in the group itself, so fewer than two means that no other item shares
  // the changed file.
  if (group.size() < 2) return askTrustSingle(entry);
  trustAsk.set(TrustAsk{.id = base::UUID::random(), .entries = std::move(group), .left = {}});
}

void TarvikModel::answerTrust(TrustAsk ask) {
  trustAsk.set(std::nullopt);
  // The list may not have been read yet, or may have failed earlier. Pins must not be added to a
  // list whose stored contents are unknown, so the answer ends with a message if it is still
  // unavailable.
  loadTrust();
  if (*trustUnavailable) return message.set(Words::trustNotSaved());
  const base::Date now = sources.now();
  std::vector<TrustedItem> pins;
  if (ask.isSingleSuspicious()) {
    for (const StartupEntry& entry : ask.entries) {
      // An entry that gives no pin is skipped; only when none gives one does the user hear that
      // nothing was trusted.
      if (auto pin = Trust::pin(entry, *sources.pinFS, now, false)) pins.push_back(*pin);
    }
  } else {
    pins = Trust::batch(ask.entries, *sources.pinFS, now).pins;
  }
  if (pins.empty()) return message.set(Words::trustNotSaved());
  trustPins(std::move(pins));
}

// Puts the pins in place, saves, and only then logs, rebuilds and offers an undo, so that nothing
// tells of trust that was not stored.
void TarvikModel::trustPins(std::vector<TrustedItem> pins) {
  std::vector<TrustedItem> old = trusted->items;
  TrustList next = *trusted;
  // An older pin with the same id goes first, so that trusting an item again replaces its pin and
  // leaves one per id.
  std::erase_if(next.items, [&](const TrustedItem& item) {
    return std::ranges::any_of(pins, [&](const TrustedItem& pin) { return pin.id == item.id; });
  });
  next.items.insert(next.items.end(), pins.begin(), pins.end());
  trusted.set(std::move(next));
  if (!saveTrust()) {
    // Unlike stopping, trusting is taken back in memory when the save fails.
    trusted.set(TrustList{.items = std::move(old)});
    return message.set(Words::trustNotSaved());
  }
  for (const TrustedItem& pin : pins) appendLog(LogEntry::Kind::trusted, pin.name, 1);
  rebuildStartupList();
  const std::string text = pins.size() == 1
                               ? Words::trustedNotice(pins.front().name)
                               : Words::trustedManyNotice(static_cast<std::int64_t>(pins.size()));
  // The undo puts back the whole list from before, including pins that were replaced, and logs a
  // stop for each pin it takes away. It does nothing once the model is gone.
  undo.set(crandle::ui::UndoNote(
      text, [weak = weak_from_this(), old = std::move(old), pins = std::move(pins)] {
        const auto model = weak.lock();
        if (!model) return;
        model->trusted.set(TrustList{.items = old});
        model->saveChangedTrust();
        for (const TrustedItem& pin : pins)
          model->appendLog(LogEntry::Kind::stoppedTrusting, pin.name, 1);
        model->rebuildStartupList();
      }));
}

void TarvikModel::stopTrusting(const std::string& id) {
  const TrustedItem* item = trusted->find(id);
  if (!item) return;
  // Copied because `item` points into the list that `trusted.set` replaces below.
  const std::string name = item->name;
  std::vector<TrustedItem> old = trusted->items;
  TrustList next = *trusted;
  std::erase_if(next.items, [&](const TrustedItem& each) { return each.id == id; });
  trusted.set(std::move(next));
  // A failed save does not bring the trust back: the stop holds in memory and is saved by a later
  // look.
  saveChangedTrust();
  appendLog(LogEntry::Kind::stoppedTrusting, name, 1);
  rebuildStartupList();
  offerRestore(Words::stoppedNotice(name), std::move(old));
}

void TarvikModel::confirmStopTrustingAll() {
  if (trusted->items.empty()) return;
  const auto count = static_cast<std::int64_t>(trusted->items.size());
  // The count is fixed when the question is put, and the same number goes into the later notice.
  settingsConfirm.set(crandle::ui::CountedConfirm(count, Words::stopAllConfirm(count),
                                                  Words::stopAllLine(), Words::stopTrustingAll(),
                                                  true, [weak = weak_from_this(), count] {
                                                    if (const auto model = weak.lock())
                                                      model->stopTrustingAll(count);
                                                  }));
}

void TarvikModel::stopTrustingAll(std::int64_t count) {
  std::vector<TrustedItem> old = trusted->items;
  // Logged from the copy, one line for each item, before the list is emptied.
  for (const TrustedItem& item : old) appendLog(LogEntry::Kind::stoppedTrusting, item.name, 1);
  trusted.set(TrustList());
  saveChangedTrust();
  rebuildStartupList();
  offerRestore(Words::stoppedManyNotice(count), std::move(old));
}

// Shared by both ways of stopping. The note owns the old list, so it can be restored after
// `trusted` has moved on.
void TarvikModel::offerRestore(std::string text, std::vector<TrustedItem> old) {
  settingsUndo.set(
      crandle::ui::UndoNote(std::move(text), [weak = weak_from_this(), old = std::move(old)] {
        if (const auto model = weak.lock()) model->restoreTrusted(old);
      }));
}

void TarvikModel::restoreTrusted(std::vector<TrustedItem> old) {
  trusted.set(TrustList{.items = std::move(old)});
  saveChangedTrust();
  rebuildStartupList();
}

void TarvikModel::revealTrusted(const TrustedItem& item) {
  // Prefers the first pinned program or script, then falls back to the first file of any role. An
  // item without files shows nothing.
  const auto runs = std::ranges::find_if(item.files, [](const PinnedFile& file) {
    return file.role == PinFile::Role::program || file.role == PinFile::Role::script;
  });
  if (runs != item.files.end()) return reveal(runs->path);
  if (!item.files.empty()) reveal(item.files.front().path);
}

void TarvikModel::ignoreFinding(const std::string& key, const std::string& title) {
  TarvikSettings changed = *settings;
  changed.ignored[key] = title;
  setSettings(std::move(changed));
  appendLog(LogEntry::Kind::ignored, title, 1);
  pruneDownloadFindings();
  if (const auto* done = std::get_if<ScanPhase::Done>(&scanPhase->value)) {
    // In place, and looked for once: a copy of the report and of its row ids, or another
    // walk over it, would cost with every finding.
    const std::vector<FileFinding>& shown = done->report.findings;
    // The positions are found before either update, so that the rows and the report can both use
    // them without a second search.
    const std::vector<std::size_t> at = positionsOf(shown, key);
    findingRows.update([&](crandle::ListSelection<std::string>& rows) {
      // `shown` still refers to the unchanged report here. The rows have to go first, since the
      // update below erases the findings whose paths are read.
      for (const std::size_t index : at) rows.remove(shown[index].path.string());
    });
    scanPhase.update([&](ScanPhase& phase) {
      // Looked up again, as observers of the rows have run since and the phase may no longer be
      // done.
      auto* still = std::get_if<ScanPhase::Done>(&phase.value);
      if (!still) return;
      const std::vector<std::string> gone = takeOut(still->report.findings, at, key);
      // Unticked before the report is published, so that its observers count only the ticks
      // left; the ticks' observers meet the report already without them.
      if (std::ranges::none_of(gone, [&](const std::string& id) { return ticked->contains(id); }))
        return;
      ticked.update([&](std::set<std::string>& ticks) {
        for (const std::string& id : gone) ticks.erase(id);
      });
    });
  }
  loop().post([weak = weak_from_this()] {
    if (const auto model = weak.lock()) model->lookAtStartup();
  });
}

// Judges the items of the last look anew against the present trust and ignored keys, without
// reading the startup folders again. Before the first look there is nothing to rebuild.
void TarvikModel::rebuildStartupList() {
  if (!*startup) return;
  const StartupList& current = **startup;
  std::vector<StartupItem> items;
  for (const StartupEntry& entry : current.entries) items.push_back(entry.item);
  std::set<std::string> ignoredNow;
  // Starts from the keys the last look left and keeps those that are still in the settings, so a
  // key dropped since then no longer counts.
  for (const std::string& key : ignoredLeft) {
    if (settings->ignored.contains(key)) ignoredNow.insert(key);
  }
  const std::map<std::string, PinState> states = Trust::states(*trusted, items, *sources.pinFS);
  StartupList rebuilt = StartupList::of(std::move(items), current.now, {}, ignoredNow,
                                        current.firstSeen, *trusted, states);
  // `current` refers to the list replaced here and must not be used after this line.
  startup.set(std::move(rebuilt));
  refreshStartupRows();
  updatePinWatch();
}

void TarvikModel::updatePinWatch() {
  if (!began) return;
  std::set<rimvale::ItemPath> pinned;
  for (const TrustedItem& item : trusted->items) {
    for (const PinnedFile& file : item.files) pinned.insert(file.path);
  }
  // The same set of files keeps its watch, so rebuilding the list often costs nothing here.
  if (pinned == pinWatched) return;
  pinWatched = pinned;
  // Numbers this set of files, so that a watch still being made for an earlier set can be told
  // apart when it arrives.
  const std::uint64_t round = ++pinWatchRound;
  if (pinWatch) pinWatch->stop();
  pinWatch.reset();
  std::set<rimvale::ItemPath> parents;
  // Folders are watched rather than files: pins on /A/x and /A/y give the one folder /A.
  for (const rimvale::ItemPath& path : pinned) parents.insert(path.parent());
  if (parents.empty() || !sources.watchPins) return;
  Sources::PathsHeard heard = [weak = weak_from_this(), &loop = loop(),
                               pinned](const Sources::Paths& changed) {
    // A watched folder also reports files that are not pinned; only a change to a pinned one
    // starts a look.
    if (std::ranges::none_of(changed, [&](const auto& path) { return pinned.contains(path); }))
      return;
    loop.post([weak] {
      if (const auto model = weak.lock()) model->lookAtStartup();
    });
  };
  makeWatchAside(
      [make = sources.watchPins, folders = Sources::Paths(parents.begin(), parents.end()),
       heard = std::move(heard)] { return make(folders, heard); },
      [round](TarvikModel& model, Sources::Watching watch) {
        // The pinned files changed again while it was being made.
        if (round != model.pinWatchRound) {
          if (watch) watch->stop();
          return;
        }
        model.pinWatch = std::move(watch);
      });
}

// Gives one notice and one log line for each changed file, not for each item. A file run by three
// items makes a single notice that adds how many run it and carries the first item's id.
std::vector<Notice> TarvikModel::pinChangeNotices(const std::vector<StartupEntry>& entries) {
  std::vector<Notice> notices;
  for (const PinChangeGroup& group : newPinChanges(entries, notifiedChanges)) {
    const std::string name = group.file.name();
    const auto items = static_cast<std::int64_t>(group.ids.size());
    appendLog(LogEntry::Kind::trustChanged, name, items);
    std::string line = Words::changedLine(
        name, group.at ? std::optional(dateAndTimeText(*group.at)) : std::nullopt);
    if (items >= 2) line += " " + Words::runBy(items);
    notices.push_back(
        {.id = "startup|" + group.ids.front(), .title = Words::changedTitle(name), .line = line});
  }
  return notices;
}

}  // namespace tarvik
