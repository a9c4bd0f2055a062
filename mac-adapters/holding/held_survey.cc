// Holding: `survey` and `putBackBeside`, what the Held area offers when put back cannot go on.

#include <cerrno>
#include <set>

#include "mac-adapters/holding/holding.h"

namespace tarvik {
namespace {

// The most names tried beside a taken place.
constexpr int kBesideTries = 100;

// "<stem> (put back)<extension>", or with " <n>" after "back" from the second try on. A name
// that starts with its only dot has no extension.
std::string besideName(const std::string& name, int attempt) {
  const std::size_t dot = name.rfind('.');
  const bool hasExtension = dot != std::string::npos && dot > 0;
  const std::string stem = hasExtension ? name.substr(0, dot) : name;
  const std::string extension = hasExtension ? name.substr(dot) : "";
  const std::string count = attempt > 1 ? " " + std::to_string(attempt) : "";
  return stem + " (put back" + count + ")" + extension;
}

}  // namespace

HeldSurvey Holding::survey() const {
  HeldSurvey survey{.items = list(), .issues = {}, .strays = {}};
  survey.issues = recordIssues(survey.items, folder);
  const HoldingDisk::Folder holding = openFolder(false);
  if (!holding && (errno == EACCES || errno == EPERM)) survey.unopened = folder;
  // Whether an entry is in the item folder `name`.
  const auto holds = [&](const std::string& name) {
    const HoldingDisk::Folder itemFolder = disk->openIn(holding, name, std::nullopt);
    return disk->status({.folder = itemFolder, .name = std::string(kItemName)}).has_value();
  };
  std::set<std::string> listed;
  for (const HeldItem& item : survey.items) {
    listed.insert(item.id.text());
    if (survey.issues.contains(item.id.text())) continue;
    const bool there = isTaken(item.original);
    const bool copyGone = !item.helperHeld.value_or(false) && !holds(item.id.text());
    // A held copy that is gone while something is in place may be the file itself, back after
    // an interrupted put back; put back settles that.
    if (copyGone && !there)
      survey.issues[item.id.text()] = HeldIssue::missing;
    else if (!copyGone && there)
      survey.issues[item.id.text()] = HeldIssue::placeTaken;
  }
  for (const std::string& name : disk->names(holding).value_or(std::vector<std::string>{})) {
    if (listed.contains(name)) continue;
    survey.strays.push_back({.path = folder.appending(name), .heldFile = holds(name)});
  }
  return survey;
}

bool Holding::isTaken(const rimvale::ItemPath& path) const {
  const auto place = disk->placeOf(path, std::nullopt);
  return place && disk->status(*place).has_value();
}

HoldResult Holding::putBackBeside(const HeldItem& item) const {
  if (item.helperHeld.value_or(false))
    return HoldResult{.held = {}, .skipped = {{.path = item.original, .why = HoldSkip::failed}}};
  HeldItem beside = item;
  beside.stoppedLabel.reset();
  beside.stoppedPlist.reset();
  for (int attempt = 1; attempt <= kBesideTries; ++attempt) {
    beside.original = item.original.parent().appending(besideName(item.original.name(), attempt));
    if (!isTaken(beside.original)) return putBack({beside});
  }
  return HoldResult{.held = {}, .skipped = {{.path = item.original, .why = HoldSkip::placeTaken}}};
}

}  // namespace tarvik
