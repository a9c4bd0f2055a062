#ifndef TARVIK_CRANDLEUI_LOGIC_NOTICE_CARD_H_
#define TARVIK_CRANDLEUI_LOGIC_NOTICE_CARD_H_

// The notice card's inputs and the choices it makes from them, without Qt: the outcome's
// badge, the buttons it keeps and the strengths of its shadow and glow.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace crandle::ui {

enum class NoticeOutcome { done, failed, locked };

struct NoticeAction {
  std::string title;
  bool prominent = false;  // the filled accent button instead of the quiet one
  std::function<void()> run;
};

struct NoticeFolder {
  std::string name;  // the folder's display name
  std::function<void()> open;
};

// How the badge is drawn: the drawn check (no symbol), or a symbol on a circle filled with the
// accent gradient (`onAccent`) or with the control surface, under a white rim.
struct NoticeBadge {
  std::optional<std::string> symbol;
  bool onAccent = false;
  double rimOpacity = 0.1;
  double shadowOpacity = 0;  // of the accent's top colour
};

// `done` shows `symbol` on the accent, or the drawn check without one; `failed` and `locked`
// ignore `symbol` and show their own on the control surface.
NoticeBadge noticeBadge(NoticeOutcome outcome, const std::optional<std::string>& symbol);

// The first two actions, in order; the rest are dropped.
std::vector<NoticeAction> keptActions(std::vector<NoticeAction> actions);

// The card's drop shadow and its corner glow, stronger in the dark appearance.
struct NoticeStrengths {
  double shadow;
  double glow;
};
NoticeStrengths noticeStrengths(bool dark);

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_LOGIC_NOTICE_CARD_H_
