#ifndef TARVIK_CRANDLEUI_NOTICE_CARD_H_
#define TARVIK_CRANDLEUI_NOTICE_CARD_H_

// A frosted card exactly `width` wide that reports the outcome of one piece of work: a 32 px
// badge (the drawn check, or a symbol on the accent gradient for `done`; a warning or a lock
// on the control surface for `failed` and `locked`), the title (two lines at most), an
// optional preview (two lines, cut with an ellipsis) and detail line, an optional button that
// shows the result's folder ("Show <name> in Finder"), and up to two pill buttons at the
// trailing end. Behind it the HUDBlur stand-in, the window gradient at 0.82 to 0.9 and an
// accent glow near the top-left corner, clipped to an 18 px rounded rectangle with its edge
// and a highlight along the upper rim; a black shadow (stronger in the dark) falls from it
// onto its parent. Drawn offscreen (UiEnv) it has no frosted layer and an opaque gradient. It
// announces its title each time it appears unless offscreen. Texts are plain text. Main
// thread only.

#include <QAbstractButton>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "CrandleUI/logic/notice_card.h"
#include "CrandleUI/paint_cache.h"

class QSpacerItem;

namespace crandle::ui {

class CheckDraw;
class ClippedText;
class HUDBlur;
class PillButton;

class NoticeCard final : public QWidget {
 public:
  using Action = NoticeAction;
  using Folder = NoticeFolder;

  static constexpr double kBadge = 32;

  NoticeCard(NoticeOutcome outcome, std::optional<std::string> symbol, const QString& title,
             std::optional<QString> preview, std::optional<QString> detail,
             std::optional<Folder> folder, std::vector<Action> actions, double width,
             QWidget* parent = nullptr);
  ~NoticeCard() override;

  const NoticeBadge& badge() const { return badge_; }
  // The badge's square in the card.
  QRectF badgeRect() const;
  // Null unless the badge is the drawn check.
  CheckDraw* check() const { return check_; }
  ClippedText* titleText() const { return title_; }
  ClippedText* previewText() const { return preview_; }
  ClippedText* detailText() const { return detail_; }
  // Null without a folder.
  QAbstractButton* folderButton() const { return folderButton_; }
  const std::vector<PillButton*>& actionButtons() const { return buttons_; }
  int announcements() const { return announcements_; }

  // The height follows the texts at the card's own width, whatever width is offered.
  bool hasHeightForWidth() const override { return false; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  class Shadow;
  void placeShadow();
  // The card without its badge: the backdrop behind it, its wash, glow and rim.
  void paintFace(QPainter& painter, bool offscreen, double glowStrength, const QColor& top);
  void paintBadge(QPainter& painter) const;

  NoticeBadge badge_;
  std::vector<Action> actions_;
  std::optional<Folder> folder_;
  double width_;
  bool shown_ = false;
  int announcements_ = 0;
  QSpacerItem* badgeSlot_ = nullptr;
  CheckDraw* check_ = nullptr;
  ClippedText* title_;
  ClippedText* preview_ = nullptr;
  ClippedText* detail_ = nullptr;
  QAbstractButton* folderButton_ = nullptr;
  std::vector<PillButton*> buttons_;
  HUDBlur* hud_;
  PaintCache face_;
  QPointer<QWidget> shadow_;
};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_NOTICE_CARD_H_
