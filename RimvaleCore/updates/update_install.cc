/*
 * Carries out an update by replacing a bundle from a downloaded archive or by running a Homebrew
 * upgrade. An install goes from address checks to the download, then to the checks of archive and
 * unpacked bundle, and only then to the swap inside the gate; an upgrade holds the gate from
 * quitting the app to its relaunch. Both reach files, apps and network through the door, report
 * interim steps through `progress` and return the finished step unreported. A successful install
 * also returns a Swap with the old bundle's place in the Trash.
 */
#include "RimvaleCore/updates/update_install.h"

#include <algorithm>
#include <cmath>
#include <compare>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "RimvaleCore/updates/ed_dsa.h"
#include "RimvaleCore/updates/update_rules.h"
#include "RimvaleCore/updates/version_order.h"
#include "base/boot_clock.h"
#include "base/text.h"

namespace rimvale::UpdateRun {
namespace {

constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max();
constexpr auto kQuitLook = std::chrono::milliseconds(100);

UpdateStep failed(UpdateFailure failure) { return UpdateStep::failed(std::move(failure)); }

// Opens the app itself in place of an install.
UpdateStep openInstead(const UpdateFinding& finding, const UpdateDoor& door, std::stop_token stop) {
  const auto url = base::Url::parse(finding.app.path.url());
  if (url && door.open(*url, stop)) return UpdateStep::Opened{UpdateFinding::Note::openApp};
  // Covers both an address that does not parse and a door that could not open it.
  return failed(UpdateFailure::NotOpened{UpdateFinding::Note::openApp});
}

// The build goes before the shown version; "0" gives the version order something to compare when
// the app has neither.
std::string versionOf(const AppIdentity& app) {
  if (app.build) return *app.build;
  return app.version.value_or("0");
}

// The new version must come after the installed one and, when the feed names one, be it.
bool expectedVersion(const AppIdentity& installed, const AppIdentity& fresh,
                     const AppcastItem& item) {
  const std::string version = versionOf(fresh);
  // An equal version is refused too. With build 45 installed, a fresh 46 passes when the feed
  // names 46 or nothing and fails when it names 47.
  if (!std::is_gt(Updates::order(version, versionOf(installed)))) return false;
  return item.version.empty() || std::is_eq(Updates::order(version, item.version));
}

// The one unpacked bundle of the installed app, or nothing.
std::optional<AppIdentity> theNewBundle(const std::vector<ItemPath>& unpacked,
                                        const AppIdentity& app, const UpdateDoor& door) {
  std::optional<AppIdentity> found;
  for (const ItemPath& path : unpacked) {
    auto identity = door.read(path);
    if (!identity || identity->bundleID != app.bundleID) continue;
    // A second bundle with the same ID leaves the choice open, so neither is taken.
    if (found) return std::nullopt;
    found = std::move(identity);
  }
  return found;
}

// From the archive on disk to the new bundle ready to go in: the checks of steps 12 to 17.
std::variant<AppIdentity, UpdateFailure> checkedBundle(
    const UpdateFinding& finding, const AppcastItem& item, UpdateRoute::Archive kind,
    const ItemPath& archive, const ItemPath& work, const std::string& team, const UpdateDoor& door,
    std::stop_token stop) {
  const AppIdentity& app = finding.app;
  // An app with a key needs a valid signature over the archive's bytes, checked before anything is
  // unpacked; a missing signature or unreadable archive fails like a bad one. Without a key, the
  // team check below still applies.
  if (app.edKey) {
    const auto bytes = item.edSignature ? door.bytes(archive) : std::nullopt;
    if (!bytes || !EdDSA::valid(*item.edSignature, *bytes, *app.edKey))
      return UpdateFailure::Signature{};
  }
  UnpackResult unpacked = door.unpack(archive, kind, work.appending("unpacked"), stop);
  if (std::holds_alternative<UpdateTimeout>(unpacked)) return UpdateFailure::Timeout{};
  if (std::holds_alternative<FileFailure>(unpacked)) return UpdateFailure::Unpack{};
  auto fresh = theNewBundle(std::get<std::vector<ItemPath>>(unpacked), app, door);
  if (!fresh) return UpdateFailure::WrongApp{};
  if (!door.meetsTeam(fresh->path, team)) return UpdateFailure::Signature{};
  if (!door.gatekeeper(fresh->path, stop)) return UpdateFailure::Gatekeeper{};
  if (!expectedVersion(app, *fresh, item)) return UpdateFailure::Older{};
  return *std::move(fresh);
}

// The swap itself, inside the gate: quit, old bundle to the Trash, new bundle in, relaunch.
Ending swapIn(const UpdateFinding& finding, const AppIdentity& fresh, const UpdateDoor& door) {
  const AppIdentity& app = finding.app;
  // Remembered before the quit: afterwards the app no longer runs, and nothing would tell that it
  // needs a relaunch. No stop is looked at from here on, so a swap once begun is not abandoned
  // halfway.
  const bool ran = door.running(app);
  if (ran && !quitAndWait(app, door)) return {failed(UpdateFailure::StillOpen{})};
  // The old bundle leaves first, because the new one goes to the same path.
  TrashResult trashed = door.trash->trash(app.path);
  if (!std::holds_alternative<ItemPath>(trashed)) return {failed(UpdateFailure::Blocked{})};
  const ItemPath old = std::get<ItemPath>(trashed);
  // `move` gives back a failure: a true value means the new bundle did not go in, and the old one
  // is fetched back from the Trash.
  if (door.move(fresh.path, app.path)) {
    door.trash->restore(old, app.path);
    return {failed(UpdateFailure::Move{})};
  }
  if (ran) door.launch(app.path);
  return {UpdateStep::Updated{finding.version}, Swap{.app = app, .old = old}};
}

}  // namespace

Ending install(const UpdateFinding& finding, const UpdateRoute::Install& route,
               const UpdateDoor& door, SwapGate& gate, const Progress& progress,
               std::stop_token stop) {
  const AppIdentity& app = finding.app;
  const AppcastItem& item = route.item;
  const auto url = item.url ? base::Url::parse(*item.url) : std::nullopt;
  if (!url) return {failed(UpdateFailure::Download{})};
  const auto kind = UpdateRoute::archive(*item.url);
  const auto ending = UpdateRoute::archiveEnding(*item.url);
  // The team is what the new bundle is checked against later, so an app without one ends before
  // any download.
  if (!kind || !ending || !app.signature.teamID) return {failed(UpdateFailure::Download{})};
  // The swap depends on the Trash to keep the old bundle; where there is none, the app is opened
  // instead.
  if (!door.trash->hasTrash(app.path)) return {openInstead(finding, door, stop)};
  auto folder = door.workFolder(app.path);
  if (!std::holds_alternative<ItemPath>(folder)) return {failed(UpdateFailure::Download{})};
  const ItemPath work = std::get<ItemPath>(folder);
  if (stop.stop_requested()) return {UpdateStep::Stopped{}};

  // 0 when the feed gives no size (or none above 0).
  const std::int64_t size = std::max<std::int64_t>(item.size.value_or(0), 0);
  // For a size of 1,000,000 the need is 3,000,000; with 2,400,000 free, the failure carries the
  // missing 600,000. An unknown size or unknown free space skips the test.
  if (size > 0) {
    const auto free = door.freeSpace(work);
    if (free && *free < spaceNeeded(size))
      return {failed(UpdateFailure::Space{spaceNeeded(size) - *free})};
  }
  progress(app.path, UpdateStep::Downloading{0});
  // Saved under a name of the run's own: the address's could climb out of the work folder.
  const ItemPath archive = work.appending("archive" + std::string(*ending));
  const auto failure = door.download(
      *url, archive, size > 0 ? downloadLimit(size) : kMaxDownload,
      [&progress, &app](double fraction) {
        progress(app.path, UpdateStep::Downloading{percentOf(fraction)});
      },
      stop);
  // A stop can make the download fail, so it is asked about first and reported as Stopped, not as
  // a failed download.
  if (failure || stop.stop_requested()) {
    if (stop.stop_requested()) return {UpdateStep::Stopped{}};
    return {failed(UpdateFailure::Download{})};
  }
  progress(app.path, UpdateStep::Checking{});
  auto checked =
      checkedBundle(finding, item, *kind, archive, work, *app.signature.teamID, door, stop);
  if (auto* failure = std::get_if<UpdateFailure>(&checked)) return {failed(std::move(*failure))};
  if (stop.stop_requested()) return {UpdateStep::Stopped{}};
  progress(app.path, UpdateStep::Installing{});
  const AppIdentity& fresh = std::get<AppIdentity>(checked);
  // Only the swap enters the gate, so downloads and checks of other apps can go on meanwhile.
  return gate.serial([&] { return swapIn(finding, fresh, door); });
}

Ending upgrade(const UpdateFinding& finding, const UpdateRoute::Brew& route, const UpdateDoor& door,
               SwapGate& gate, const Progress& progress, std::stop_token stop) {
  const AppIdentity& app = finding.app;
  if (stop.stop_requested()) return {UpdateStep::Stopped{}};
  progress(app.path, UpdateStep::Installing{});
  return gate.serial([&]() -> Ending {
    const bool ran = door.running(app);
    if (ran && !quitAndWait(app, door)) return {failed(UpdateFailure::StillOpen{})};
    const auto answer = door.brew({"upgrade", "--cask", route.token, "--yes"}, kBrewSeconds, stop);
    // Comes before the answer is looked at, so an app that was quit is started again after a
    // failure, timeout or stop as well.
    if (ran) door.launch(app.path);
    if (stop.stop_requested()) return {UpdateStep::Stopped{}};
    if (!answer) return {failed(UpdateFailure::Timeout{})};
    // A cut output lost its end, where the reason stands: no line of it is given as the reason.
    if (answer->status != 0)
      return {failed(UpdateFailure::Brew{answer->cut ? "" : lastLine(answer->out)})};
    return {UpdateStep::Updated{finding.version}};
  });
}

bool quitAndWait(const AppIdentity& app, const UpdateDoor& door) {
  door.quit(app);
  const auto deadline =
      base::BootClock::now() + std::chrono::duration_cast<base::BootClock::duration>(door.quitWait);
  // A first look before any sleep: an app that is already gone costs no wait, and a `quitWait` of
  // zero still gets one look.
  bool runs = door.running(app);
  while (runs && base::BootClock::now() < deadline) {
    std::this_thread::sleep_for(kQuitLook);
    runs = door.running(app);
  }
  return !runs;
}

std::string lastLine(std::string_view output) {
  // These three separators take several bytes in UTF-8, while find_first_of below matches single
  // bytes, so they become "\n" first.
  std::string text = base::replacingEvery(output, "\u0085", "\n");
  text = base::replacingEvery(text, "\u2028", "\n");
  text = base::replacingEvery(text, "\u2029", "\n");
  std::string last;
  std::size_t start = 0;
  // The bound includes the end of the text, where an empty last piece changes nothing. "a\nError:
  // x\r\n" gives "a", "Error: x" and two empty pieces, so "Error: x" stays.
  while (start <= text.size()) {
    std::size_t end = text.find_first_of("\n\v\f\r", start);
    if (end == std::string::npos) end = text.size();
    std::string piece = base::trimmingWhitespace(std::string_view(text).substr(start, end - start));
    if (!piece.empty()) last = std::move(piece);
    start = end + 1;
  }
  return last;
}

int percentOf(double fraction) {
  if (std::isnan(fraction)) return 0;
  // 0.427 gives 42, and 1.2 gives 120, held at 100. The range is checked before the cast because
  // converting a double that does not fit an int is undefined.
  const double percent = std::trunc(fraction * 100);
  if (percent <= 0) return 0;
  if (percent >= 100) return 100;
  return static_cast<int>(percent);
}

// Compares by division, since a product past the 64-bit range would be undefined for a signed
// type.
std::int64_t spaceNeeded(std::int64_t size) { return size > kLargest / 3 ? kLargest : size * 3; }

std::int64_t downloadLimit(std::int64_t size) {
  // Whole division: a size of 105 allows 5 more, 110 in all, and a size below 20 allows none.
  const std::int64_t twentieth = size / 20;
  return size > kLargest - twentieth ? kLargest : size + twentieth;
}

}  // namespace rimvale::UpdateRun
