/*
 * Adds keyboard scrolling and a focus ring to a scroll area from outside, without subclassing it.
 * An event filter on the area turns plain navigation keys into actions of its vertical scroll bar,
 * and keeps a transparent layer over the area that paints the ring. The bar's range decides
 * whether the area can take focus at all.
 */
#include "CrandleUI/scroll_keys.h"

#include <QAbstractScrollArea>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <optional>

#include "CrandleUI/glass_accessible.h"

namespace crandle::ui {
namespace {

// Lies over the area and draws its ring; it takes no clicks and no focus.
class RingLayer final : public QWidget {
 public:
  RingLayer(QWidget* area, const FocusRing& ring, double radius)
      : QWidget(area), ring_(ring), radius_(radius) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hideFromAccessibility(this);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    ring_.paint(painter, QRectF(rect()), radius_);
  }

 private:
  // Refers to the ring ScrollKeys owns, which must exist whenever this layer paints.
  const FocusRing& ring_;
  double radius_;
};

// How far `key` scrolls, if it does.
std::optional<QAbstractSlider::SliderAction> scrollOf(int key) {
  switch (key) {
    case Qt::Key_Up:
      return QAbstractSlider::SliderSingleStepSub;
    case Qt::Key_Down:
      return QAbstractSlider::SliderSingleStepAdd;
    case Qt::Key_PageUp:
      return QAbstractSlider::SliderPageStepSub;
    case Qt::Key_PageDown:
      return QAbstractSlider::SliderPageStepAdd;
    case Qt::Key_Home:
      return QAbstractSlider::SliderToMinimum;
    case Qt::Key_End:
      return QAbstractSlider::SliderToMaximum;
    default:
      return std::nullopt;
  }
}

}  // namespace

ScrollKeys::ScrollKeys(QAbstractScrollArea* area, double radius)
    : QObject(area), area_(area), ring_(area), ringLayer_(new RingLayer(area, ring_, radius)) {
  ringLayer_->setGeometry(area->rect());
  ringLayer_->raise();
  QScrollBar* bar = area->verticalScrollBar();
  connect(bar, &QScrollBar::rangeChanged, this, &ScrollKeys::followRange);
  // rangeChanged reports later changes only, so the present range is applied by hand.
  followRange(bar->minimum(), bar->maximum());
  area->installEventFilter(this);
}

void ScrollKeys::followRange(int minimum, int maximum) {
  area_->setFocusPolicy(maximum > minimum ? Qt::StrongFocus : Qt::NoFocus);
}

bool ScrollKeys::eventFilter(QObject* watched, QEvent* event) {
  if (watched != area_) return false;
  if (event->type() == QEvent::Resize) {
    // The area already has its new size when the filter sees the event. Returning false below lets
    // the area handle the resize itself.
    ringLayer_->setGeometry(area_->rect());
    ringLayer_->raise();
  } else if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
    ringLayer_->update();
  } else if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<const QKeyEvent*>(event);
    // Keypad arrows carry KeypadModifier, so it is ignored; with Shift or Ctrl the key passes on.
    // scrollFor must stay last, because it scrolls as it tests.
    if ((key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && scrollFor(key->key())) {
      event->accept();
      return true;
    }
  }
  return false;
}

bool ScrollKeys::scrollFor(int key) {
  QScrollBar* bar = area_->verticalScrollBar();
  // With nothing to scroll, the key is left to others.
  if (bar->maximum() <= bar->minimum()) return false;
  const std::optional<QAbstractSlider::SliderAction> action = scrollOf(key);
  if (action) bar->triggerAction(*action);
  // Tells whether the key is a scroll key, not whether the bar moved: Down at the very bottom is
  // still consumed.
  return action.has_value();
}

}  // namespace crandle::ui
