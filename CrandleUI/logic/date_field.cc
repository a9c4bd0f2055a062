#include "CrandleUI/logic/date_field.h"

#include <vector>

namespace crandle::ui {
namespace {

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A pattern in pieces: runs of one letter (fields), quoted texts and single other characters.
std::vector<std::string> piecesOf(std::string_view pattern) {
  std::vector<std::string> pieces;
  std::size_t at = 0;
  while (at < pattern.size()) {
    std::size_t end = at + 1;
    if (pattern[at] == '\'') {
      while (end < pattern.size() && pattern[end] != '\'') ++end;
      end = std::min(end + 1, pattern.size());
    } else if (isLetter(pattern[at])) {
      while (end < pattern.size() && pattern[end] == pattern[at]) ++end;
    }
    pieces.emplace_back(pattern.substr(at, end - at));
    at = end;
  }
  return pieces;
}

bool dropped(const std::string& piece) {
  const char c = piece.front();
  return c == 's' || c == 'z' || c == 't';
}

}  // namespace

bool editorNeedsDate(const CivilMinute& shown, const CivilMinute& bound, bool time) {
  const bool sameDay =
      shown.year == bound.year && shown.month == bound.month && shown.day == bound.day;
  if (!time) return !sameDay;
  return !(sameDay && shown.hour == bound.hour && shown.minute == bound.minute);
}

std::string dateEditorPattern(std::string_view date, std::string_view time, bool withTime) {
  std::string pattern(date);
  if (!withTime) return pattern;
  std::vector<std::string> kept;
  for (const std::string& piece : piecesOf(time)) {
    if (!dropped(piece)) {
      kept.push_back(piece);
      continue;
    }
    // The separators in front of the field go with it.
    while (!kept.empty() && !isLetter(kept.back().front())) kept.pop_back();
  }
  // A separator left at the end (the zone's space, say) goes too.
  while (!kept.empty() && !isLetter(kept.back().front())) kept.pop_back();
  std::string clock;
  for (const std::string& piece : kept) clock += piece;
  return clock.empty() ? pattern : pattern + " " + clock;
}

}  // namespace crandle::ui
