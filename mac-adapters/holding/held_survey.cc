// Holding: `survey` and `putBackBeside`, what the Held area offers when put back cannot go on.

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
  std::set<std::string> listed;
  for (const HeldItem& item : survey.items) {
    listed.insert(item.id.text());
    if (survey.issues.contains(item.id.text())) continue;
    const bool there = disk->status(item.original).has_value();
    const bool copyGone =
        !item.helperHeld.value_or(false) && !disk->status(itemFolder(item.id).appending(kItemName));
    // A held copy that is gone while something is in place may be the file itself, back after
    // an interrupted put back; put back settles that.
    if (copyGone && !there)
      survey.issues[item.id.text()] = HeldIssue::missing;
    else if (!copyGone && there)
      survey.issues[item.id.text()] = HeldIssue::placeTaken;
  }
  for (const std::string& name : disk->names(folder).value_or(std::vector<std::string>{})) {
    if (listed.contains(name)) continue;
    const rimvale::ItemPath entry = folder.appending(name);
    survey.strays.push_back(
        {.path = entry, .heldFile = disk->status(entry.appending(kItemName)).has_value()});
  }
  return survey;
}

HoldResult Holding::putBackBeside(const HeldItem& item) const {
  if (item.helperHeld.value_or(false))
    return HoldResult{.held = {}, .skipped = {{.path = item.original, .why = HoldSkip::failed}}};
  HeldItem beside = item;
  beside.stoppedLabel.reset();
  beside.stoppedPlist.reset();
  for (int attempt = 1; attempt <= kBesideTries; ++attempt) {
    beside.original = item.original.parent().appending(besideName(item.original.name(), attempt));
    if (!disk->status(beside.original)) return putBack({beside});
  }
  return HoldResult{.held = {}, .skipped = {{.path = item.original, .why = HoldSkip::placeTaken}}};
}

}  // namespace tarvik
