#include "RimvaleCore/updates/update_check.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <memory>
#include <set>
#include <thread>
#include <unordered_map>

#include "RimvaleCore/updates/appcast.h"
#include "RimvaleCore/updates/system_update.h"
#include "RimvaleCore/updates/update_rules.h"
#include "RimvaleCore/updates/version_order.h"
#include "base/hash.h"
#include "base/mutex.h"

namespace rimvale {
namespace {

// One question: an app's feed or the App Store lookup; nothing for an address that does not
// parse, which is asked of nobody and counts as unanswered.
struct Question {
  std::optional<base::Url> address;
  bool store = false;
  const AppIdentity* app = nullptr;  // the app a feed is asked for
};

std::optional<UpdateFinding> feedFinding(const AppIdentity& app,
                                         const std::vector<AppcastItem>& items,
                                         const SystemFacts& system) {
  const std::optional<AppcastItem> item = Appcast::best(items, system, app.version);
  if (!item || Updates::compare(app.version, app.build, *item) != Updates::Comparison::newer)
    return std::nullopt;
  const Updates::ShownVersions shown =
      Updates::shown(app.version, app.build, item->shortVersion, item->version);
  return UpdateFinding::make(app, UpdateFinding::Source::feed, shown.to, shown.from, item->date,
                             item->size, item->notesURL, UpdateRoute::fromFeed(app, *item));
}

// What came back for one question, already worked out: the feed's finding for its app (none
// when the feed does not parse or offers nothing newer) or the store's results. The work
// happens on a reader as the answer arrives, so long feeds are read, and their items weighed
// and let go, side by side with the questions still in flight.
struct Reply {
  bool answered = false;
  std::optional<UpdateFinding> finding;
  std::vector<AppStoreLookup::Result> results;
};

Reply replyTo(const Question& question, const std::optional<base::Bytes>& bytes,
              const SystemFacts& system) {
  Reply reply{.answered = bytes.has_value(), .finding = {}, .results = {}};
  if (!bytes) return reply;
  if (question.store) {
    reply.results = AppStoreLookup::parse(*bytes);
  } else if (const auto parsed = Appcast::parse(*bytes);
             const auto* items = std::get_if<std::vector<AppcastItem>>(&parsed)) {
    reply.finding = feedFinding(*question.app, *items, system);
  }
  return reply;
}

// Answers handed from whatever thread gives them to the readers, each question's first one
// only, and the readers' count of what is left to read. Shared with the answer callbacks, which
// may outlive the check.
class Answers {
 public:
  explicit Answers(std::size_t questions) : given_(questions, false), left_(questions) {}

  void put(std::size_t question, std::optional<base::Bytes> bytes) {
    {
      const base::MutexLock guard(lock_);
      if (given_[question]) return;
      given_[question] = true;
      waiting_.emplace_back(question, std::move(bytes));
    }
    arrived_.notify_one();
  }

  // The next answer to read; nothing once every question's answer was taken.
  std::optional<std::pair<std::size_t, std::optional<base::Bytes>>> take() {
    base::MutexLock guard(lock_);
    while (waiting_.empty() && left_ != 0) guard.wait(arrived_);
    if (waiting_.empty()) return std::nullopt;
    auto next = std::move(waiting_.front());
    waiting_.pop_front();
    if (--left_ == 0) arrived_.notify_all();
    return next;
  }

 private:
  base::Mutex lock_;
  std::condition_variable arrived_;
  std::vector<bool> given_ TARVIK_GUARDED_BY(lock_);
  std::size_t left_ TARVIK_GUARDED_BY(lock_);
  std::deque<std::pair<std::size_t, std::optional<base::Bytes>>> waiting_ TARVIK_GUARDED_BY(lock_);
};

// Asks every question from the calling thread, the fetch answering each when it will, and reads
// the answers on at most kReaders threads as they arrive, each into its question's reply.
std::vector<Reply> askAll(const std::vector<Question>& questions, const UpdateFetch& fetch,
                          const SystemFacts& system) {
  const auto answers = std::make_shared<Answers>(questions.size());
  std::vector<Reply> replies(questions.size());
  {
    std::vector<std::jthread> readers;
    const std::size_t count = std::min(questions.size(), UpdateCheck::kReaders);
    for (std::size_t reader = 0; reader < count; ++reader)
      readers.emplace_back([&] {
        while (auto answer = answers->take())
          replies[answer->first] = replyTo(questions[answer->first], answer->second, system);
      });
    for (std::size_t i = 0; i < questions.size(); ++i) {
      if (!questions[i].address) {
        answers->put(i, std::nullopt);
        continue;
      }
      try {
        fetch(*questions[i].address, [answers, i](std::optional<base::Bytes> bytes) {
          answers->put(i, std::move(bytes));
        });
      } catch (...) {
        answers->put(i, std::nullopt);
      }
    }
  }
  return replies;
}

std::optional<UpdateFinding> storeFinding(const AppIdentity& app,
                                          const std::vector<AppStoreLookup::Result>& results,
                                          const SystemFacts& system) {
  const auto result = std::find_if(results.begin(), results.end(),
                                   [&](const auto& r) { return r.bundleID == app.bundleID; });
  if (result == results.end()) return std::nullopt;
  if (result->minimumOS && std::is_gt(Updates::order(*result->minimumOS, system.macOS)))
    return std::nullopt;
  if (!std::is_gt(Updates::order(result->version, app.version.value_or("0")))) return std::nullopt;
  return UpdateFinding::make(app, UpdateFinding::Source::appStore, result->version,
                             app.version.value_or(""), result->date, result->size, result->notes,
                             UpdateRoute::AppStore{result->trackID});
}

std::optional<UpdateFinding> brewFinding(const AppIdentity& app, const Homebrew::Cask& cask,
                                         const Homebrew::Versions& versions) {
  UpdateRoute::Route route = UpdateRoute::Brew{cask.token};
  if (cask.needsTerminal || app.ownedByRoot) route = UpdateRoute::BrewInTerminal{cask.token};
  return UpdateFinding::make(app, UpdateFinding::Source::brew, versions.to, versions.from, {}, {},
                             {}, std::move(route));
}

}  // namespace

namespace UpdateCheck {

UpdateReport run(const std::vector<AppIdentity>& apps,
                 const std::optional<base::PlistDictionary>& systemSettings,
                 const SystemFacts& system, const std::optional<BrewAnswers>& brew,
                 const UpdateFetch& fetch, const AppStoreLookup::Hosts& storeHosts) {
  const Updates::Plan plan = Updates::plan(apps);
  const std::vector<Homebrew::Cask> casks =
      brew ? Homebrew::casks(brew->info) : std::vector<Homebrew::Cask>{};
  const std::map<std::string, Homebrew::Versions> outdated =
      brew ? Homebrew::outdated(brew->outdated) : std::map<std::string, Homebrew::Versions>{};
  std::set<ItemPath> storePaths;
  for (const AppIdentity& app : plan.appStore) storePaths.insert(app.path);

  // Questions: the feeds to fetch, in order, then the one App Store lookup.
  std::vector<Question> questions;
  std::unordered_map<ItemPath, std::size_t> feedQuestion;
  for (const auto& [app, feed] : plan.feeds) {
    if (storePaths.contains(app.path) || Homebrew::outdatedCask(app.path, casks, outdated))
      continue;
    feedQuestion.emplace(app.path, questions.size());
    questions.push_back({.address = feed, .app = &app});
  }
  const bool askStore = !plan.appStore.empty();
  if (askStore) {
    std::vector<std::string> ids;
    for (const AppIdentity& app : plan.appStore) ids.push_back(app.bundleID);
    questions.push_back(
        {.address = base::Url::parse(AppStoreLookup::url(ids, storeHosts)), .store = true});
  }
  const std::vector<Reply> replies = askAll(questions, fetch, system);

  UpdateReport report;
  report.asked = static_cast<std::int64_t>(questions.size());
  report.noAnswer =
      std::count_if(replies.begin(), replies.end(), [](const Reply& r) { return !r.answered; });
  const Reply* storeReply = askStore && replies.back().answered ? &replies.back() : nullptr;

  for (const AppIdentity& app : apps) {
    if (app.isApple()) continue;
    std::optional<UpdateFinding> finding;
    if (app.source == AppSource::otherStore) {
      ++report.unlisted;
    } else if (storePaths.contains(app.path)) {
      if (storeReply) finding = storeFinding(app, storeReply->results, system);
    } else if (const auto cask = Homebrew::outdatedCask(app.path, casks, outdated)) {
      finding = brewFinding(app, *cask, outdated.at(cask->token));
    } else if (const auto question = feedQuestion.find(app.path); question != feedQuestion.end()) {
      finding = replies[question->second].finding;
    } else {
      ++report.unlisted;
    }
    if (finding) report.found.push_back(std::move(*finding));
  }

  if (systemSettings && SystemUpdate::waiting(*systemSettings) > 0)
    report.found.push_back(UpdateFinding::make(SystemUpdate::row(), UpdateFinding::Source::macOS,
                                               "", "", {}, {}, {}, UpdateRoute::SoftwareUpdate{}));
  return report;
}

}  // namespace UpdateCheck

namespace UpdateTicks {

std::vector<ItemPath> initial(const std::vector<UpdateFinding>& findings) {
  std::vector<ItemPath> ticked;
  for (const UpdateFinding& finding : findings)
    if (!std::holds_alternative<UpdateRoute::BrewInTerminal>(finding.route) &&
        !std::holds_alternative<UpdateRoute::SoftwareUpdate>(finding.route))
      ticked.push_back(finding.id());
  return ticked;
}

}  // namespace UpdateTicks
}  // namespace rimvale

std::size_t std::hash<rimvale::UpdateReport>::operator()(
    const rimvale::UpdateReport& report) const {
  std::size_t seed = 0;
  base::hashList(seed, report.found);
  base::hashCombine(seed, report.unlisted);
  base::hashCombine(seed, report.asked);
  base::hashCombine(seed, report.noAnswer);
  return seed;
}
