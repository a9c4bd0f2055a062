/*
 * Builds a notice card of fixed width and keeps its shadow beside it. The constructor lays out
 * badge, texts, folder button and actions as children, except that a badge with a symbol gets only
 * an empty slot. On paint the card draws its cached face, then that badge on top; a badge without
 * a symbol is a CheckDraw child that draws itself. The shadow is a sibling on the card's parent,
 * so the card's show, hide, move, resize and parent events all go through placeShadow to keep the
 * two together.
 */
#include "CrandleUI/notice_card.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

#include "CrandleKit/text/copy.h"
#include "CrandleUI/announce.h"
#include "CrandleUI/clipped_text.h"
#include "CrandleUI/empty_state.h"
#include "CrandleUI/focus_ring.h"
#include "CrandleUI/glass_accessible.h"
#include "CrandleUI/motion_effect.h"
#include "CrandleUI/motion_pieces.h"
#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/pill_button.h"
#include "CrandleUI/symbols.h"
#include "CrandleUI/ui_env.h"

namespace crandle::ui {
namespace {

constexpr double kNoticeRadius = Radius::notice;
constexpr double kNoticeBadgeSymbol = 14;
constexpr double kNoticeShadowBlur = 18;
constexpr QPointF kNoticeShadowOffset{0, 8};
// Has to hold the shadow's furthest reach: blur 18 plus 1 of padding plus the offset of 8 makes 27
// below the card. A larger blur or offset needs a larger margin, or the shadow is cut off.
constexpr int kNoticeShadowMargin = 30;
constexpr FontSpec kNoticePreviewFont{12.5, FontSpec::Weight::regular, false};
constexpr double kNoticeFolderSymbol = 12;
constexpr int kNoticeFolderGap = 4;

bool noticeDark(const QWidget* widget) {
  return UiEnv::appearance(widget) == AppearanceMatch::dark;
}

QColor noticeAccentTop(const QWidget* widget) {
  return qColor(UiEnv::accent(widget).top.resolve(UiEnv::appearance(widget)));
}

// The badge's white rim: a circle stroked inside `disc` at `opacity`, line width 1.
void paintRim(QPainter& painter, const QRectF& disc, double opacity) {
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(QColor(255, 255, 255, int(std::lround(255 * opacity))), 1));
  // Drawn in by half the line width, so the whole line stays inside the disc.
  painter.drawEllipse(disc.adjusted(0.5, 0.5, -0.5, -0.5));
}

// The rim over the drawn check, which is a view of its own the card cannot paint over.
class CheckRim final : public QWidget {
 public:
  // Made after the check's own view and as its sibling, so it lies on top of it. The geometry is
  // taken once, which is enough because the check has a fixed size.
  CheckRim(double opacity, QWidget* check) : QWidget(check), opacity_(opacity) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(check->rect());
    hideFromAccessibility(this);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintRim(painter, QRectF(rect()), opacity_);
  }

 private:
  double opacity_;
};

// The folder's symbol and name in the accent's ink, without button chrome, underlined while
// the keyboard focuses it.
class NoticeFolderButton final : public QAbstractButton {
 public:
  NoticeFolderButton(const QString& name, QWidget* parent) : QAbstractButton(parent) {
    setText(name);
    setFont(qFont(Fonts::captionText.weighted(FontSpec::Weight::medium)));
    setCursor(Qt::PointingHandCursor);
    const QString label = QString::fromStdString(Copy::Doing::showFolder(name.toStdString()));
    setAccessibleName(label);
    setToolTip(label);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
  }

  QSize sizeHint() const override {
    const QFontMetricsF metrics(font());
    // Rounded up so that a name given its full hint is not elided over a fraction of a pixel: an
    // advance of 50.3 gives a width of 67, which leaves 51 for the text.
    return QSize(static_cast<int>(std::ceil(kNoticeFolderSymbol + kNoticeFolderGap +
                                            metrics.horizontalAdvance(text()))),
                 static_cast<int>(std::ceil(std::max(metrics.height(), kNoticeFolderSymbol))));
  }
  // Only the symbol has to fit. With the Maximum size policy a layout can squeeze a long name,
  // which paintEvent then elides, but does not stretch the button past its hint.
  QSize minimumSizeHint() const override {
    return QSize(static_cast<int>(kNoticeFolderSymbol), sizeHint().height());
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = qColor(UiEnv::accent(this).ink.resolve(UiEnv::appearance(this)));
    drawSymbol(
        painter, "folder",
        QRectF(0, (height() - kNoticeFolderSymbol) / 2, kNoticeFolderSymbol, kNoticeFolderSymbol),
        ink);
    painter.setPen(ink);
    painter.setFont(font());
    const QRectF room(kNoticeFolderSymbol + kNoticeFolderGap, 0,
                      width() - kNoticeFolderSymbol - kNoticeFolderGap, height());
    painter.drawText(room, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     fontMetrics().elidedText(text(), Qt::ElideRight, int(room.width())));
    ring_.paintUnderline(painter, QRectF(rect()));
  }

 private:
  FocusRing ring_{this};
};

}  // namespace

// The card's shadow on its parent, just under the card.
class NoticeCard::Shadow final : public QWidget {
 public:
  Shadow(NoticeCard* card, QWidget* parent) : QWidget(parent), card_(card) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!card_) return;
    const double opacity = noticeStrengths(noticeDark(card_)).shadow;
    const QPainterPath shape =
        roundedPath(QRectF(0, 0, card_->width(), card_->height()), kNoticeRadius);
    // Must match the padding blurredShape puts around its image, here 19. Drawing at 30 - 19 = 11
    // lays the shape exactly on the card's place in this widget, and the offset then drops it by
    // 8.
    const int pad = static_cast<int>(std::ceil(kNoticeShadowBlur)) + 1;
    QPainter painter(this);
    painter.drawImage(
        QPointF(kNoticeShadowMargin - pad, kNoticeShadowMargin - pad) + kNoticeShadowOffset,
        blurredShape(shape, QColor(0, 0, 0, int(std::lround(255 * opacity))), kNoticeShadowBlur));
  }

 private:
  // A guarded pointer, since this widget belongs to the parent and not to the card.
  QPointer<NoticeCard> card_;
};

NoticeCard::NoticeCard(NoticeOutcome outcome, std::optional<std::string> symbol,
                       const QString& title, std::optional<QString> preview,
                       std::optional<QString> detail, std::optional<Folder> folder,
                       std::vector<Action> actions, double width, QWidget* parent)
    : QWidget(parent),
      badge_(noticeBadge(outcome, symbol)),
      actions_(keptActions(std::move(actions))),
      folder_(std::move(folder)),
      width_(width),
      hud_(new HUDBlur(this)) {
  hud_->hide();  // painted into the card's shape, never shown as a child
  setFixedWidth(static_cast<int>(std::lround(width)));
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

  auto* stack = new QVBoxLayout(this);
  stack->setContentsMargins(16, 14, 16, 14);
  stack->setSpacing(12);
  auto* head = new QHBoxLayout;
  head->setSpacing(0);
  auto* badgeColumn = new QVBoxLayout;
  badgeColumn->setSpacing(0);
  // From here on exactly one of badgeSlot_ and check_ is set, and badgeRect() and paintBadge()
  // rely on it.
  if (badge_.symbol) {
    // The layout owns the spacer; badgeSlot_ is kept only to read where the layout put it.
    badgeSlot_ = new QSpacerItem(int(kBadge), int(kBadge), QSizePolicy::Fixed, QSizePolicy::Fixed);
    badgeColumn->addItem(badgeSlot_);
  } else {
    check_ = new CheckDraw(kBadge, this);
    new CheckRim(badge_.rimOpacity, check_);
    badgeColumn->addWidget(check_);
  }
  // Keeps the badge at the top when the texts beside it are taller.
  badgeColumn->addStretch();
  head->addLayout(badgeColumn);
  // Set apart by hand: a box layout puts no spacing next to a column of spacers alone.
  head->addSpacing(12);

  auto* texts = new QVBoxLayout;
  texts->setSpacing(3);
  title_ = new ClippedText(title, Fonts::title13, Ink::primary(), 2, this);
  texts->addWidget(title_);
  if (preview) {
    preview_ = new ClippedText(*preview, kNoticePreviewFont, Ink::secondary(), 2, this);
    texts->addWidget(preview_);
  }
  if (detail) {
    detail_ = new ClippedText(*detail, Fonts::captionText, Ink::tertiary(), 2, this);
    texts->addWidget(detail_);
  }
  if (folder_) {
    folderButton_ = new NoticeFolderButton(QString::fromStdString(folder_->name), this);
    connect(folderButton_, &QAbstractButton::clicked, this, [this] {
      if (folder_->open) folder_->open();
    });
    texts->addWidget(folderButton_, 0, Qt::AlignLeft);
  }
  head->addLayout(texts, 1);
  stack->addLayout(head);

  if (!actions_.empty()) {
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    // The stretch comes first and takes the spare width, pushing the buttons to the row's far end.
    row->addStretch();
    for (const Action& action : actions_) {
      auto* button =
          new PillButton(QString::fromStdString(action.title), action.prominent, false, this);
      // The callback is copied into the connection, so a click does not reach into actions_. An
      // empty one does nothing.
      connect(button, &QAbstractButton::clicked, this, [run = action.run] {
        if (run) run();
      });
      row->addWidget(button);
      buttons_.push_back(button);
    }
    stack->addLayout(row);
  }
  placeShadow();
}

// The shadow is the parent's child, so it would stay behind if the card went alone.
NoticeCard::~NoticeCard() { delete shadow_.data(); }

QRectF NoticeCard::badgeRect() const {
  if (check_) return QRectF(check_->geometry());
  return QRectF(badgeSlot_->geometry());
}

QSize NoticeCard::sizeHint() const {
  const int width = static_cast<int>(std::lround(width_));
  // The texts' height depends on the width they get, so the layout is asked for its height at the
  // card's fixed width, rounded the same way as in the constructor.
  return QSize(width, layout()->totalHeightForWidth(width));
}

bool NoticeCard::event(QEvent* event) {
  // The base class goes first, so the layout has already handled the event when the shadow is
  // placed.
  const bool handled = QWidget::event(event);
  switch (event->type()) {
    case QEvent::Show:
      // Once per appearance: a rebuild of the card while shown says nothing again.
      if (!shown_ && !UiEnv::offscreen(this)) {
        ++announcements_;
        Announce::say(title_->text());
      }
      shown_ = true;
      placeShadow();
      break;
    case QEvent::Hide:
      // Cleared on hiding, so the next showing is announced again.
      shown_ = false;
      placeShadow();
      break;
    case QEvent::Resize:
      // The blur is hidden and in no layout, so nothing else keeps it at the card's size for
      // paintFace() to grab.
      hud_->resize(size());
      placeShadow();
      break;
    case QEvent::ParentChange:
    case QEvent::Move:
      placeShadow();
      break;
    default:
      break;
  }
  return handled;
}

// Brings the shadow in line with the card's present parent, place and visibility, whatever
// changed, so it can be called repeatedly.
void NoticeCard::placeShadow() {
  QWidget* parent = parentWidget();
  // A shadow left on a former parent is dropped. shadow_ has to read as null after this, so that
  // the test below makes a new one on the new parent.
  if (shadow_ && shadow_->parentWidget() != parent) delete shadow_.data();
  if (!parent) return;
  if (!shadow_) shadow_ = new Shadow(this, parent);
  // Card and shadow share the parent's coordinates: a card at (100, 50) of 360 by 90 gets a shadow
  // widget at (70, 20) of 420 by 150.
  shadow_->setGeometry(geometry().adjusted(-kNoticeShadowMargin, -kNoticeShadowMargin,
                                           kNoticeShadowMargin, kNoticeShadowMargin));
  shadow_->setVisible(isVisibleTo(parent));
  // stackUnder works between siblings only, which the steps above have made sure of.
  shadow_->stackUnder(this);
}

void NoticeCard::paintEvent(QPaintEvent*) {
  const bool offscreen = UiEnv::offscreen(this);
  const bool dark = noticeDark(this);
  const QColor top = noticeAccentTop(this);
  // The key must name whatever paintFace() draws from apart from the size: the offscreen flag,
  // dark or light for the glow's strength, and five colours with their alpha. A colour added there
  // but not here would leave an old face on screen.
  QString key = QString::number(offscreen) + QString::number(dark);
  for (const QColor& color :
       {top, tokenColor(Surface::windowTop(), this), tokenColor(Surface::windowBottom(), this),
        tokenColor(Surface::cardStroke(), this), tokenColor(Surface::cardHighlight(), this)})
    key += color.name(QColor::HexArgb);
  QPainter painter(this);
  // The face is the same in every frame until its look or size changes.
  face_.paint(painter, *this, key,
              [&](QPainter& into) { paintFace(into, offscreen, noticeStrengths(dark).glow, top); });
  painter.setRenderHint(QPainter::Antialiasing);
  // Painted outside the cached face, as the key does not cover all of the badge's colours.
  paintBadge(painter);
}

void NoticeCard::paintFace(QPainter& painter, bool offscreen, double glowStrength,
                           const QColor& top) {
  const QRectF box(rect());
  const QPainterPath shape = roundedPath(box, kNoticeRadius);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);

  if (!offscreen) {
    painter.setBrush(QBrush(hud_->grab()));
    painter.drawPath(shape);
  }
  QLinearGradient wash(box.topLeft(), box.bottomLeft());
  // Offscreen there is no blur beneath, so the wash is opaque. Otherwise the blur shows through,
  // by 18 percent at the top and 10 at the bottom for opaque tokens.
  wash.setColorAt(0, faded(tokenColor(Surface::windowTop(), this), offscreen ? 1 : 0.82));
  wash.setColorAt(1, faded(tokenColor(Surface::windowBottom(), this), offscreen ? 1 : 0.9));
  painter.setBrush(wash);
  painter.drawPath(shape);
  // The glow sits on the top edge near the left corner, 28 in on a card 350 wide, and fades out
  // 220 away; filling the card's shape keeps it inside the corners.
  const QPointF centre(box.left() + 0.08 * box.width(), box.top());
  QRadialGradient glow(centre, 220, centre, 2);
  glow.setColorAt(0, faded(top, glowStrength));
  glow.setColorAt(1, faded(top, 0));
  painter.setBrush(glow);
  painter.drawPath(shape);

  painter.setBrush(Qt::NoBrush);
  const QPainterPath rim = roundedPath(strokeInside(box), kNoticeRadius - 0.5);
  painter.setPen(QPen(tokenColor(Surface::cardStroke(), this), 1));
  painter.drawPath(rim);
  // Goes over the stroke on the same path and is gone by half the card's height, so only the upper
  // edge looks lit.
  QLinearGradient highlight(box.topLeft(), QPointF(box.left(), box.center().y()));
  highlight.setColorAt(0, faded(tokenColor(Surface::cardHighlight(), this), 0.6));
  highlight.setColorAt(1, Qt::transparent);
  painter.setPen(QPen(QBrush(highlight), 1));
  painter.drawPath(rim);
}

void NoticeCard::paintBadge(QPainter& painter) const {
  if (!badge_.symbol) return;
  const QRectF disc = badgeRect();
  const QPainterPath circle = [&] {
    QPainterPath path;
    path.addEllipse(disc);
    return path;
  }();
  const AppearanceMatch match = UiEnv::appearance(this);
  if (badge_.shadowOpacity > 0) {
    const double blur = 6;
    const int pad = static_cast<int>(std::ceil(blur)) + 1;
    // The image starts one padding, 7, before the disc, and the shadow falls 2 below it. The
    // rectangle is aligned the way blurredShape aligns its bounds, so the two agree on a
    // fractional position.
    painter.drawImage(
        disc.toAlignedRect().topLeft() + QPointF(0, 2) - QPointF(pad, pad),
        blurredShape(circle, faded(noticeAccentTop(this), badge_.shadowOpacity), blur));
  }
  paintInBands(painter, disc.toAlignedRect(), [&] {
    painter.setPen(Qt::NoPen);
    if (badge_.onAccent)
      painter.setBrush(accentGradient(UiEnv::accent(this), match, disc));
    else
      painter.setBrush(tokenColor(Surface::control(), this));
    painter.drawPath(circle);
  });
  const QPointF half(kNoticeBadgeSymbol / 2, kNoticeBadgeSymbol / 2);
  drawSymbol(painter, *badge_.symbol, QRectF(disc.center() - half, disc.center() + half),
             tokenColor(badge_.onAccent ? Ink::onAccent() : Ink::secondary(), this), true);
  // Last, so the fill does not cover it.
  paintRim(painter, disc, badge_.rimOpacity);
}

}  // namespace crandle::ui
