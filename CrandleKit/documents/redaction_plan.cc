/*
 * Collects the boxes and terms of a redaction and answers what they affect. Boxes decide the pages
 * to rebuild; terms decide which texts, entries and outline titles match, all through
 * containsTerm. Terms are stored as entered and folded only for comparing.
 */
#include "CrandleKit/documents/redaction_plan.h"

#include <algorithm>
#include <cmath>

#include "base/text.h"

namespace crandle {
namespace {

// At least one unit, and a number.
bool boxExtentLargeEnough(double extent) { return !std::isnan(extent) && extent >= 1; }

}  // namespace

void RedactionPlan::add(std::int64_t page, const Rect& box) {
  // Sizes are checked on the standardized box, so one drawn leftward with width -20 counts as 20
  // wide, yet it is stored as drawn.
  if (box.isNull() || !boxExtentLargeEnough(box.standardWidth()) ||
      !boxExtentLargeEnough(box.standardHeight())) {
    return;
  }
  marks_.push_back(Mark{page, box});
}

void RedactionPlan::removeMark(std::int64_t index) {
  if (index < 0 || index >= static_cast<std::int64_t>(marks_.size())) return;
  // Later marks move down by one, so indexes a caller holds beyond this one are stale.
  marks_.erase(marks_.begin() + index);
}

void RedactionPlan::removeAll() {
  marks_.clear();
  terms_.clear();
}

void RedactionPlan::addTerm(std::string_view text) {
  std::string trimmed = base::trimmingWhitespaceAndNewlines(text);
  if (trimmed.empty()) return;
  const std::string folded = fold(trimmed);
  for (const std::string& term : terms_) {
    // The first spelling wins: after "Café", adding "cafe" changes nothing.
    if (fold(term) == folded) return;
  }
  terms_.push_back(std::move(trimmed));
}

void RedactionPlan::removeTerm(std::string_view text) {
  // The caller must pass the term as terms() shows it, since addTerm may have trimmed it.
  std::erase_if(terms_, [&](const std::string& term) { return term == text; });
}

std::string RedactionPlan::fold(std::string_view text) { return base::searchFolded(text); }

// Only marks contribute pages; terms add none here.
std::vector<std::int64_t> RedactionPlan::rebuiltPages() const {
  std::vector<std::int64_t> pages;
  for (const Mark& mark : marks_) pages.push_back(mark.page);
  std::sort(pages.begin(), pages.end());
  pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
  return pages;
}

std::vector<Rect> RedactionPlan::boxes(std::int64_t page) const {
  std::vector<Rect> found;
  for (const Mark& mark : marks_) {
    if (mark.page == page) found.push_back(mark.box);
  }
  return found;
}

// The text is folded once per call and each term again, until one is found.
bool RedactionPlan::containsTerm(std::string_view text) const {
  if (terms_.empty()) return false;
  const std::string folded = fold(text);
  // A term that folds to nothing (a lone combining mark) is found nowhere, as the platform's
  // search finds an empty text nowhere.
  return std::any_of(terms_.begin(), terms_.end(), [&](const std::string& term) {
    const std::string needle = fold(term);
    // Without the empty check, find would report a match at 0 and every text would contain such a
    // term.
    return !needle.empty() && folded.find(needle) != std::string::npos;
  });
}

bool RedactionPlan::matches(std::string_view text) const { return containsTerm(text); }

std::map<std::string, std::string> RedactionPlan::clearing(
    const std::map<std::string, std::string>& entries) const {
  std::map<std::string, std::string> kept;
  for (const auto& [key, value] : entries) {
    if (!containsTerm(value)) kept.emplace(key, value);
  }
  return kept;
}

bool RedactionPlan::keepsOutlineEntry(std::string_view title) const { return !containsTerm(title); }

}  // namespace crandle
