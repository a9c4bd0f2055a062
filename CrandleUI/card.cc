#include "CrandleUI/card.h"

#include <QChildEvent>
#include <QEvent>
#include <QImage>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "CrandleUI/kept_drawing.h"
#include "CrandleUI/logic/tokens.h"
#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/soft_shadow.h"

namespace crandle::ui {

namespace {

// The card's border, over its content; it takes no mouse. Stroking the rounded outline with
// its gradient is dear and every frame repaints it, so the line is drawn once per size and
// look, band by band (only the edges hold it, and a tall card's middle is never drawn), and
// copied back while paints keep coming.
class CardBorder final : public QWidget {
 public:
  CardBorder(double radius, QWidget* card)
      : QWidget(card), radius_(radius), kept_([this] {
          drawn_.clear();
          drawnSize_ = QSize();
        }) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    kept_.painted(*this);
    const QColor top = tokenColor(Surface::cardHighlight(), this);
    const QColor bottom = tokenColor(Surface::cardStroke(), this);
    const qreal ratio = devicePixelRatioF();
    if (drawnSize_ != size() || drawnRatio_ != ratio || drawnTop_ != top || drawnBottom_ != bottom)
      draw(top, bottom, ratio);
    QPainter painter(this);
    for (const auto& [band, image] : drawn_) painter.drawImage(band.topLeft(), image);
  }

 private:
  void draw(const QColor& top, const QColor& bottom, qreal ratio) {
    drawn_.clear();
    drawnSize_ = size();
    drawnRatio_ = ratio;
    drawnTop_ = top;
    drawnBottom_ = bottom;
    QLinearGradient edge(0, 0, 0, height());
    edge.setColorAt(0, top);
    edge.setColorAt(1, bottom);
    const QPainterPath outline = roundedPath(strokeInside(QRectF(rect())), radius_ - 0.5);
    for (const QRect& band : bands()) {
      QImage image(band.size() * ratio, QImage::Format_ARGB32_Premultiplied);
      image.setDevicePixelRatio(ratio);
      image.fill(Qt::transparent);
      QPainter painter(&image);
      painter.setRenderHint(QPainter::Antialiasing);
      painter.translate(-band.topLeft());
      painter.setPen(QPen(QBrush(edge), 1));
      painter.setBrush(Qt::NoBrush);
      painter.drawPath(outline);
      drawn_.emplace_back(band, std::move(image));
    }
  }

  // The top and bottom bands as high as a corner and the side columns between them, which
  // hold every pixel of the line.
  std::vector<QRect> bands() const {
    // The bands never overlap: a row copied twice would be blended twice.
    const int corner = static_cast<int>(std::ceil(radius_)) + 1;
    const int topEnd = std::min(corner, height());
    const int bottomStart = std::max(topEnd, height() - corner);
    std::vector<QRect> bands{QRect(0, 0, width(), topEnd),
                             QRect(0, bottomStart, width(), height() - bottomStart)};
    if (const int side = bottomStart - topEnd; side > 0) {
      bands.emplace_back(0, topEnd, 1, side);
      if (width() > 1) bands.emplace_back(width() - 1, topEnd, 1, side);
    }
    std::erase_if(bands, [](const QRect& band) { return band.isEmpty(); });
    return bands;
  }

  double radius_;
  // Each band with its pixels, as last drawn for this size, ratio and look.
  std::vector<std::pair<QRect, QImage>> drawn_;
  QSize drawnSize_;
  qreal drawnRatio_ = 0;
  QColor drawnTop_, drawnBottom_;
  KeptDrawing kept_;
};

}  // namespace

// The shade under a card, drawn by the card's parent beneath it.
class CardShadow final : public QWidget {
 public:
  static constexpr double kBlur = 10;
  static constexpr QPointF kOffset{0, 3};
  static constexpr int kMargin = static_cast<int>(kBlur) + 4;

  CardShadow(Card* card, QWidget* parent) : QWidget(parent), card_(card) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    if (!card_) return;
    const QColor fill = tokenColor(Surface::card(), card_);
    QColor shade = tokenColor(Surface::shadow(), card_);
    // The shade falls from the card's fill, so it is as see-through as the fill is.
    shade.setAlphaF(shade.alphaF() * fill.alphaF());
    QPainter painter(this);
    painter.setClipRect(event->rect());
    const QRectF shape(kMargin, kMargin, card_->width(), card_->height());
    paintSoftRoundedShadow(painter, shape, card_->radius(), shade, kBlur, kOffset);
  }

 private:
  QPointer<Card> card_;
};

Card::Card(double radius, QWidget* parent) : QWidget(parent), radius_(radius) {
  border_ = new CardBorder(radius, this);
  placeShadow();
}

Card::~Card() { delete shadow_.data(); }

bool Card::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  switch (event->type()) {
    case QEvent::ParentChange:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
      placeShadow();
      break;
    default:
      break;
  }
  if (event->type() == QEvent::Resize) {
    border_->setGeometry(rect());
    border_->raise();
  }
  return handled;
}

void Card::setVisible(bool visible) {
  QWidget::setVisible(visible);
  placeShadow();
}

void Card::placeShadow() {
  QWidget* parent = parentWidget();
  if (shadow_ && shadow_->parentWidget() != parent) delete shadow_.data();
  if (!parent) return;
  if (!shadow_) shadow_ = new CardShadow(this, parent);
  const int margin = CardShadow::kMargin;
  shadow_->setGeometry(geometry().adjusted(-margin, -margin, margin, margin));
  shadow_->setVisible(isVisibleTo(parent));
  shadow_->stackUnder(this);
}

void Card::childEvent(QChildEvent* event) {
  QWidget::childEvent(event);
  if (event->added() && border_) border_->raise();
}

void Card::paintEvent(QPaintEvent* event) {
  // The shade under the card is drawn from the same fill; a new appearance repaints both.
  const QColor fill = tokenColor(Surface::card(), this);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(fill);
  painter.setClipRect(event->rect());
  const QPainterPath shape = roundedPath(QRectF(rect()), radius_);
  paintInBands(painter, rect(), [&] { painter.drawPath(shape); });
}

}  // namespace crandle::ui
