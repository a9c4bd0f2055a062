/*
 * Fixed choices for the notice card, made by plain functions that keep no state.
 */
#include "CrandleUI/logic/notice_card.h"

namespace crandle::ui {

NoticeBadge noticeBadge(NoticeOutcome outcome, const std::optional<std::string>& symbol) {
  switch (outcome) {
    case NoticeOutcome::done:
      return NoticeBadge{symbol, true, 0.3, 0.35};
    case NoticeOutcome::failed:
      return NoticeBadge{"exclamationmark.triangle.fill", false, 0.1, 0};
    case NoticeOutcome::locked:
      return NoticeBadge{"lock.fill", false, 0.1, 0};
  }
  // Reached only by a value outside the enumerators; it gives the default badge.
  return {};
}

std::vector<NoticeAction> keptActions(std::vector<NoticeAction> actions) {
  // The size test keeps resize from padding a shorter list with empty actions.
  if (actions.size() > 2) actions.resize(2);
  return actions;
}

NoticeStrengths noticeStrengths(bool dark) {
  return dark ? NoticeStrengths{0.45, 0.22} : NoticeStrengths{0.16, 0.14};
}

}  // namespace crandle::ui
