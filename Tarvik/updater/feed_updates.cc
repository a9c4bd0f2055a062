/*
 * Runs the update check from feed to saved archive, alternating between workers and the loop.
 * `check` fetches the feed on a worker, `checked` reads it on the loop and offers the picked
 * entry, and accepting the offer starts `download`, which fetches, verifies and saves on a worker
 * before the outcome is shown. `offLoop` carries both hops and drops the result once the object is
 * gone, which it learns from a weak pointer to `alive_`. The flags `checking_` and `downloading_`
 * belong to the loop thread and let one check and one download run at a time.
 */
#include "Tarvik/updater/feed_updates.h"

#include <algorithm>
#include <cctype>
#include <compare>
#include <iterator>

#include "CrandleKit/updates/appcast_feed.h"
#include "RimvaleCore/updates/appcast.h"
#include "RimvaleCore/updates/version_order.h"
#include "TarvikCore/text/words.h"
#include "base/base64.h"
#include "base/url.h"

namespace tarvik {
namespace {

// The name comes from the feed and becomes a file name, so a slash, a leading dot (and with it
// "..") and anything over 200 characters are refused.
bool isPlainArchiveName(std::string_view name) {
  return !name.empty() && name.front() != '.' && name.size() <= 200 &&
         std::all_of(name.begin(), name.end(), [](char c) {
           return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '.' || c == '-' || c == '_';
         });
}

bool isPreRelease(const crandle::AppcastEntry& entry) {
  return rimvale::Appcast::isPreRelease(entry.version) ||
         rimvale::Appcast::isPreRelease(entry.displayVersion);
}

// Whether the pre-release `pre` is one of the final release `final`: it begins with it, and
// what follows is a marker, not more of the number ("2.0b1" and "2.0-rc1" are, "2.0.1b1" and
// "2.01b1" are not).
bool isPreReleaseOf(std::string_view pre, std::string_view final) {
  // Equal strings are turned away here, so `rest` below has at least one character and rest[0] is
  // valid.
  if (!pre.starts_with(final) || pre.size() == final.size()) return false;
  const std::string_view rest = pre.substr(final.size());
  const auto isDigit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
  return !isDigit(rest[0]) && !(rest[0] == '.' && rest.size() > 1 && isDigit(rest[1]));
}

// The version order, but a final release orders after each of its own pre-releases.
std::weak_ordering releaseOrder(std::string_view a, std::string_view b) {
  const bool aPre = rimvale::Appcast::isPreRelease(a);
  const bool bPre = rimvale::Appcast::isPreRelease(b);
  if (aPre && !bPre && isPreReleaseOf(a, b)) return std::weak_ordering::less;
  if (bPre && !aPre && isPreReleaseOf(b, a)) return std::weak_ordering::greater;
  return rimvale::Updates::order(a, b);
}

// How a download ended.
struct Kept {
  // A bad signature is kept apart from other failures because the user is told something
  // different. `path` is filled only for `kept`.
  enum class Outcome { kept, badSignature, failed } outcome;
  std::string path = {};
};

}  // namespace

// The delegate is held by reference and must outlive this object.
FeedUpdates::FeedUpdates(FeedUpdatesSetup setup, Delegate& delegate)
    : setup_(std::move(setup)), delegate_(delegate) {}

FeedUpdates::~FeedUpdates() = default;

// A missing or unreadable address gives an empty segment, which is not a plain name. The version
// is then tried, and a display version such as "2.3 beta", whose space is not allowed, ends as
// "Tarvik-update".
std::string FeedUpdates::archiveName(const crandle::AppcastEntry& entry) {
  const std::optional<base::Url> url = base::Url::parse(entry.download.value_or(""));
  const std::string last = url ? url->lastPathComponent() : "";
  if (isPlainArchiveName(last)) return last;
  const std::string named = "Tarvik-" + entry.displayVersion;
  return isPlainArchiveName(named) ? named : "Tarvik-update";
}

template <class Result>
void FeedUpdates::offLoop(std::function<Result()> work, std::function<void(Result)> done) {
  MainLoop* loop = setup_.loop;
  setup_.workers->run(
      [loop, alive = std::weak_ptr<bool>(alive_), work = std::move(work), done = std::move(done)] {
        // `work` runs on the worker without checking `alive`, so it must own all it uses and never
        // capture `this`. `done` may use `this`, because the check happens on the loop just before
        // the call.
        loop->post([alive, done, result = work()] {
          if (!alive.expired()) done(result);
        });
      });
}

void FeedUpdates::start() {
  setup_.loop->post([this, alive = std::weak_ptr<bool>(alive_)] {
    if (alive.expired()) return;
    check(false);
    schedule();
  });
}

void FeedUpdates::schedule() {
  // Each firing arms the next one, a day later. A firing during a running check does nothing in
  // `check` but still keeps the schedule going.
  timer_ = setup_.loop->after(kCheckSeconds, [this] {
    check(false);
    schedule();
  });
}

// The observer hears the current value from a posted call and later values from `canCheck_`. Both
// share the one function, and `live` also silences the posted call if the observation is reset
// before the loop gets to it.
Observation FeedUpdates::observeCanCheck(std::function<void(bool)> observer) {
  auto shared = std::make_shared<std::function<void(bool)>>(std::move(observer));
  auto live = std::make_shared<bool>(true);
  setup_.loop->post([this, alive = std::weak_ptr<bool>(alive_), shared, live] {
    if (!alive.expired() && *live) (*shared)(canCheck_.get());
  });
  Observation changes = canCheck_.observe([shared](bool can) { (*shared)(can); });
  return Observation([live, changes = std::make_shared<Observation>(std::move(changes))] {
    *live = false;
    changes->reset();
  });
}

crandle::UpdatePick FeedUpdates::pick(const std::vector<crandle::AppcastEntry>& entries,
                                      std::string_view running, std::string_view shown) {
  // Either version marks the user as on a pre-release. From "2.0b1" both "2.0b2" and "2.0" stay in
  // the list, and `releaseOrder` puts "2.0" later; from "2.0", "2.1b1" is left out.
  const bool onPreRelease =
      rimvale::Appcast::isPreRelease(running) || rimvale::Appcast::isPreRelease(shown);
  std::vector<crandle::AppcastEntry> offered;
  std::copy_if(
      entries.begin(), entries.end(), std::back_inserter(offered),
      [&](const crandle::AppcastEntry& entry) { return onPreRelease || !isPreRelease(entry); });
  return crandle::UpdateRules::pick(offered, running, releaseOrder);
}

void FeedUpdates::checkForUpdates() { check(true); }

// Keeps the guard and the published value opposite to each other; set them only through here.
void FeedUpdates::setChecking(bool checking) {
  checking_ = checking;
  canCheck_.set(!checking);
}

void FeedUpdates::check(bool asked) {
  if (checking_) return;
  setChecking(true);
  // The fetcher is captured as a shared pointer, so it survives on the worker even if this object
  // is destroyed meanwhile.
  offLoop<std::optional<base::Bytes>>(
      [fetch = setup_.fetch, feed = setup_.setup.feed] { return fetch->get(feed, kFeedLimit); },
      [this, asked](const std::optional<base::Bytes>& feed) { checked(asked, feed); });
}

void FeedUpdates::checked(bool asked, const std::optional<base::Bytes>& feed) {
  setChecking(false);
  const auto entries = feed ? crandle::readAppcast(*feed) : std::nullopt;
  // No feed and an unreadable feed count alike. Scheduled checks fail silently; only a check the
  // user asked for reports it.
  if (!entries) {
    if (asked) setup_.prompts->tell(Words::updateFailed());
    return;
  }
  const crandle::UpdatePick pick =
      FeedUpdates::pick(*entries, setup_.runningVersion, setup_.runningDisplayVersion);
  if (pick.isNothingNewer()) {
    delegate_.noUpdate();
    if (asked) setup_.prompts->tell(Words::updateNewest(setup_.runningDisplayVersion));
    return;
  }
  const crandle::AppcastEntry entry = *pick.offered;
  delegate_.foundUpdate(entry);
  // The user may answer long after this returns, so the callback holds its own copy of the entry
  // and checks `alive`.
  setup_.prompts->offer(
      {.text = Words::updateAvailable(entry.displayVersion), .releasePage = entry.releasePage},
      [this, alive = std::weak_ptr<bool>(alive_), entry] {
        if (!alive.expired()) download(entry);
      });
}

void FeedUpdates::download(const crandle::AppcastEntry& entry) {
  if (downloading_) return;
  downloading_ = true;
  offLoop<Kept>(
      [fetch = setup_.fetch, downloads = setup_.downloads, key = setup_.setup.key, entry] {
        // The stated length caps the fetch, itself capped at 512 MiB. An entry without a length
        // gets a limit of 0 and fails without a fetch.
        const std::size_t limit = static_cast<std::size_t>(
            std::min<std::int64_t>(entry.length.value_or(0), kArchiveLimit));
        const std::optional<base::Bytes> archive =
            entry.download && limit > 0 ? fetch->get(*entry.download, limit) : std::nullopt;
        if (!archive) return Kept{Kept::Outcome::failed};
        const std::optional<base::Bytes> signature = base::fromBase64(entry.signature);
        // Verified over the bytes in memory before `save`, so an archive that fails the check is
        // never written to the folder.
        if (!signature || !base::verifyEd25519(key, *archive, *signature))
          return Kept{Kept::Outcome::badSignature};
        const std::optional<std::string> path = downloads->save(archiveName(entry), *archive);
        if (!path) return Kept{Kept::Outcome::failed};
        return Kept{Kept::Outcome::kept, *path};
      },
      [this](const Kept& kept) {
        downloading_ = false;
        switch (kept.outcome) {
          case Kept::Outcome::kept:
            setup_.prompts->reveal(kept.path);
            return;
          case Kept::Outcome::badSignature:
            setup_.prompts->tell(Words::updateBadSignature());
            return;
          case Kept::Outcome::failed:
            setup_.prompts->tell(Words::updateFailed());
            return;
        }
      });
}

}  // namespace tarvik
