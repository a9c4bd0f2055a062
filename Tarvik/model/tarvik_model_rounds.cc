// The model's start, its rule checks and the scheduled round.

#include "Tarvik/model/rules_age.h"
#include "Tarvik/model/tarvik_model.h"
#include "TarvikCore/text/words.h"

namespace tarvik {

namespace {

constexpr double kDay = 86'400;
// An offline feed is asked again an hour later: the gate is set back by a day less an hour.
constexpr double kOfflineSetBack = kDay - 3'600;

}  // namespace

void TarvikModel::beginWatching() {
  if (began) return;
  began = true;
  if (system.watchNotify) {
    system.watchNotify([weak = weak_from_this(), &loop = loop()] {
      loop.post([weak] {
        if (const auto model = weak.lock()) model->refreshNotifyState();
      });
    });
  }
  // The pack in use is read from the state folder, which may lie on a slow Mac volume; a rule
  // check that answered meanwhile read it again itself.
  workers().run([read = sources.rules, weak = weak_from_this(), &loop = loop()] {
    std::optional<RulePack> pack = read();
    loop.post([weak, pack = std::move(pack)]() mutable {
      const auto model = weak.lock();
      if (!model) return;
      if (!*model->ruleCheck) model->rules.set(std::move(pack));
      model->checkRulesIfDue();
    });
  });
  startStartupWatch();
  applyDownloadsWatch();
  updatePinWatch();
  startLiveUse();
}

void TarvikModel::applyDownloadsWatch() {
  if (!settings->watchDownloads) {
    if (downloadWatch) downloadWatch->stop();
    downloadWatch.reset();
    return;
  }
  if (downloadWatch || downloadWatchComing || !sources.watchDownloads) return;
  downloadWatchComing = true;
  Sources::PathsHeard heard = [weak = weak_from_this(),
                               &loop = loop()](const Sources::Paths& paths) {
    loop.post([weak, paths] {
      if (const auto model = weak.lock()) model->heardDownloads(paths);
    });
  };
  makeWatchAside([make = sources.watchDownloads, heard = std::move(heard)] { return make(heard); },
                 [](TarvikModel& model, Sources::Watching watch) {
                   model.downloadWatchComing = false;
                   // Turned off while it was being made.
                   if (!model.settings->watchDownloads) {
                     if (watch) watch->stop();
                     return;
                   }
                   model.downloadWatch = std::move(watch);
                 });
}

void TarvikModel::makeWatchAside(std::function<Sources::Watching()> make,
                                 std::function<void(TarvikModel&, Sources::Watching)> made) {
  workers().run([make = std::move(make), made = std::move(made), weak = weak_from_this(),
                 &loop = loop()]() mutable {
    Sources::Watching watch = make();
    loop.post([weak, watch = std::move(watch), made = std::move(made)]() mutable {
      const auto model = weak.lock();
      if (model)
        made(*model, std::move(watch));
      else if (watch)
        watch->stop();
    });
  });
}

void TarvikModel::checkRulesIfDue() {
  if (!settings->ruleUpdates || ruleFetch) return;
  if (ruleAskedAt && sources.now().secondsSince(*ruleAskedAt) < kDay) return;
  startRuleCheck();
}

void TarvikModel::startRuleCheck(std::function<void(const RuleCheck&)> done) {
  const bool first = !ruleFetch;
  if (first) ruleFetch.emplace();
  ruleFetch->add([done = std::move(done)](const RuleCheck& answer) {
    if (done) done(answer);
  });
  if (!first) return;
  ruleAskedAt = sources.now();
  workers().run([fetch = sources.fetchRules, weak = weak_from_this(), &loop = loop()] {
    RuleCheck answer = fetch();
    loop.post([weak, answer = std::move(answer)] {
      if (const auto model = weak.lock()) model->finishRuleCheck(answer);
    });
  });
}

void TarvikModel::finishRuleCheck(const RuleCheck& answer) {
  ruleCheck.set(answer);
  const auto markChecked = [this] {
    TarvikSettings changed = *settings;
    changed.lastRuleCheck = sources.now();
    setSettings(std::move(changed));
  };
  if (const auto* fresh = std::get_if<RuleCheck::New>(&answer.value)) {
    markChecked();
    appendLog(LogEntry::Kind::rulesUpdated, Words::rulesInUse(fresh->pack.count, fresh->pack.date),
              1);
  } else if (const auto* refused = std::get_if<RuleCheck::Refused>(&answer.value);
             refused && refused->refusal.kind == RulePack::Refusal::Kind::notNewer) {
    markChecked();
  } else if (std::holds_alternative<RuleCheck::Offline>(answer.value)) {
    ruleAskedAt = sources.now().addingSeconds(-kOfflineSetBack);
  }
  rules.set(sources.rules());
  Waiters<RuleCheck> waiting = std::move(*ruleFetch);
  ruleFetch.reset();
  waiting.finish(answer);
}

void TarvikModel::scheduledRound() {
  expireHeldIfDue();
  checkRulesIfDue();
  const Schedule::Mac mac = sources.mac();
  if (std::holds_alternative<ScanPhase::Running>(scanPhase->value)) {
    if (scheduledRunning && (mac.battery || mac.lowPower) && scanStop) scanStop->stop();
    return;
  }
  const Schedule::Answer answer =
      Schedule::due(settings->scheduled, settings->lastScheduled, sources.now(), mac);
  if (const auto* wait = std::get_if<Schedule::Answer::Wait>(&answer.value())) {
    scheduleWait.set(wait->why);
    return;
  }
  const auto* done = std::get_if<ScanPhase::Done>(&scanPhase->value);
  if (done && !done->report.findings.empty()) {
    scheduleWait.set(Schedule::Why::inUse);
    return;
  }
  scheduleWait.set(std::nullopt);
  startScan(std::get<Schedule::Answer::Run>(answer.value()).plan, true);
}

void TarvikModel::expireHeldIfDue() {
  if (expiredAt && sources.now().secondsSince(*expiredAt) < kDay) return;
  expiredAt = sources.now();
  expireHeldItems();
}

void TarvikModel::showDownloadFinding(const rimvale::ItemPath& path) {
  for (const DownloadFinding& entry : *downloadFindings) {
    if (entry.finding.path == path) return reviewDownload(entry.finding);
  }
  offer(path);
}

bool TarvikModel::rulesLookOld() const {
  return tarvik::rulesLookOld(*rules, settings->lastRuleCheck, sources.now());
}

}  // namespace tarvik
