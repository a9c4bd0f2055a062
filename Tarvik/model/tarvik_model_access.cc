// Privacy access, live use and the Mac checks in the model. Every read runs on the workers with
// a copy of the sources and touches no model field; its result is published on the loop.

#include "Tarvik/model/tarvik_model.h"

namespace tarvik {

namespace {

constexpr double kLiveUseEvery = 10;

// Carries one read from the worker to the loop. `managed` stays empty when grants are read.
struct AccessResult {
  AccessList list;
  GrantRead grants;
  AccessFacts facts;
  std::optional<bool> managed;
  base::Date at;
};

// Facts that know nothing of the grants' clients.
AccessFacts emptyFacts(const LiveUse& live, std::set<std::string> ownIDs) {
  return {
      .apps = {}, .requirement = {}, .lastSeen = {}, .live = live, .selfIDs = std::move(ownIDs)};
}

// One readable store is enough to make looking up the grants' clients worthwhile.
bool anyRead(const GrantRead& read) {
  return read.macWide.isRead() || read.account.isRead() || read.location.isRead();
}

// One access read. With `readGrants` off no grant store is opened and no client looked for;
// the device management flag is asked only then, since the grant stores' reader owns it
// otherwise.
AccessResult readAccessOf(const Sources& sources, bool readGrants, const LiveUse& live,
                          const std::set<std::string>& ownIDs) {
  // Taken once, so the grants and the published result carry the same time.
  const base::Date at = sources.now();
  AccessList list = sources.access();
  GrantRead grants = readGrants ? sources.grants(true, at) : GrantRead::off(at);
  AccessFacts facts =
      anyRead(grants) ? sources.accessFacts(grants, live) : emptyFacts(live, ownIDs);
  std::optional<bool> managed = readGrants ? std::nullopt : sources.managed();
  return {.list = std::move(list),
          .grants = std::move(grants),
          .facts = std::move(facts),
          .managed = managed,
          .at = at};
}

}  // namespace

std::set<std::string> TarvikModel::ownBundleIDs() const {
  return {context->bundleId(), context->bundleId() + ".debug"};
}

void TarvikModel::readAccess(std::function<void()> done) {
  const bool readGrants = settings->readGrants;
  // The job owns copies of the sources, setting and live sample, so it needs no model field. The
  // loop is held by reference and must outlive the job.
  workers().run([sources = sources, readGrants, live = *live, ownIDs = ownBundleIDs(),
                 weak = weak_from_this(), &loop = loop(), done = std::move(done)]() mutable {
    AccessResult result = readAccessOf(sources, readGrants, live, ownIDs);
    loop.post([weak, readGrants, result = std::move(result), done = std::move(done)]() mutable {
      const auto model = weak.lock();
      if (!model) return;
      // The setting may have changed while the worker read. If a read began with grants on and
      // they are now off, its result is dropped unpublished, and `done` moves to a new read, so it
      // runs once, after a result that fits the setting.
      if (model->settings->readGrants != readGrants) {
        model->readAccess(std::move(done));
        return;
      }
      model->accessAt = result.at;
      model->access.set(std::move(result.list));
      model->accessRead = std::move(result.grants);
      // The worker used the live sample from when the read began; a newer one may have been
      // published since, so the current one replaces it before the merge.
      result.facts.live = *model->live;
      model->accessFacts = std::move(result.facts);
      model->accessBoard.set(
          (*model->access)->merge(*model->accessRead, *model->accessFacts, model->accessAt));
      model->managed.set(result.managed);
      if (done) done();
    });
  });
}

void TarvikModel::refreshChecks(std::function<void()> done) {
  workers().run([read = sources.checks, weak = weak_from_this(), &loop = loop(),
                 done = std::move(done)]() mutable {
    std::vector<SystemCheck> found = read();
    loop.post([weak, found = std::move(found), done = std::move(done)]() mutable {
      const auto model = weak.lock();
      if (!model) return;
      model->checks.set(std::move(found));
      if (done) done();
    });
  });
}

void TarvikModel::startLiveUse() {
  // A fired timer stays in `liveTask` until the next replaces it, so this also holds between turns
  // and a second loop cannot start.
  if (liveTask) return;
  loadUseLog();
  liveTask = loop().after(0, [weak = weak_from_this()] {
    if (const auto model = weak.lock()) model->liveTurn();
  });
}

void TarvikModel::liveTurn() {
  // The next turn is planned only once this sample is taken in, so the loop's own reads never
  // overlap. If a read takes 2 s, turns start about 12 s apart.
  refreshLiveUse(false, [weak = weak_from_this()] {
    const auto model = weak.lock();
    if (!model) return;
    model->liveTask = model->loop().after(kLiveUseEvery, [weak] {
      if (const auto again = weak.lock()) again->liveTurn();
    });
  });
}

void TarvikModel::refreshLiveUse(bool keys, std::function<void()> done) {
  workers().run([read = sources.liveUse, keys, weak = weak_from_this(), &loop = loop(),
                 done = std::move(done)]() mutable {
    LiveUse sample = read(keys);
    loop.post([weak, keys, sample = std::move(sample), done = std::move(done)]() mutable {
      const auto model = weak.lock();
      if (!model) return;
      // A sample taken without keys keeps the last published ones, so a periodic turn neither
      // wipes them nor counts as a change because of them.
      if (!keys) sample.keys = model->live->keys;
      const base::Date at = model->sources.now();
      // Setting a field notifies its observers even when the value is equal, so an unchanged
      // sample is not published. It still goes to the use log below with its time.
      if (sample != *model->live) {
        model->live.set(sample);
        model->rebuildAccessBoard();
      }
      model->mergeLiveUse(sample, at);
      if (done) done();
    });
  });
}

void TarvikModel::rebuildAccessBoard() {
  // The merge needs all three parts, which are missing until the first access read is published.
  if (!*access || !accessRead || !accessFacts) return;
  accessFacts->live = *live;
  accessBoard.set((*access)->merge(*accessRead, *accessFacts, accessAt));
}

void TarvikModel::applyReadGrants() {
  askingFullDiskAccess.set(settings->readGrants && !sources.fullDiskAccess());
  // Clears the grants from the board at once, using the access list already there, rather than
  // leaving them on screen until the new read returns.
  if (!settings->readGrants && *access) {
    accessRead = GrantRead::off(accessAt);
    accessFacts = emptyFacts(*live, ownBundleIDs());
    accessBoard.set((*access)->merge(*accessRead, *accessFacts, accessAt));
  }
  // Posted, so the read starts after the current call has returned and takes the setting as it is
  // then.
  loop().post([weak = weak_from_this()] {
    if (const auto model = weak.lock()) model->readAccess();
  });
}

void TarvikModel::stopReadingGrants() {
  askingFullDiskAccess.set(false);
  TarvikSettings changed = *settings;
  changed.readGrants = false;
  setSettings(std::move(changed));
}

}  // namespace tarvik
