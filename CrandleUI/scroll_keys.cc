#include "CrandleUI/scroll_keys.h"

#include <QAbstractScrollArea>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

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
  const FocusRing& ring_;
  double radius_;
};

}  // namespace

ScrollKeys::ScrollKeys(QAbstractScrollArea* area, double radius)
    : QObject(area), area_(area), ring_(area), ringLayer_(new RingLayer(area, ring_, radius)) {
  ringLayer_->setGeometry(area->rect());
  ringLayer_->raise();
  QScrollBar* bar = area->verticalScrollBar();
  connect(bar, &QScrollBar::rangeChanged, this, &ScrollKeys::followRange);
  followRange(bar->minimum(), bar->maximum());
  area->installEventFilter(this);
}

void ScrollKeys::followRange(int minimum, int maximum) {
  area_->setFocusPolicy(maximum > minimum ? Qt::StrongFocus : Qt::NoFocus);
}

bool ScrollKeys::eventFilter(QObject* watched, QEvent* event) {
  if (watched != area_) return false;
  if (event->type() == QEvent::Resize) {
    ringLayer_->setGeometry(area_->rect());
    ringLayer_->raise();
  } else if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
    ringLayer_->update();
  } else if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<const QKeyEvent*>(event);
    if ((key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && scrollFor(key->key())) {
      event->accept();
      return true;
    }
  }
  return false;
}

bool ScrollKeys::scrollFor(int key) {
  QScrollBar* bar = area_->verticalScrollBar();
  if (bar->maximum() <= bar->minimum()) return false;
  switch (key) {
    case Qt::Key_Up:
      bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
      return true;
    case Qt::Key_Down:
      bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
      return true;
    case Qt::Key_PageUp:
      bar->triggerAction(QAbstractSlider::SliderPageStepSub);
      return true;
    case Qt::Key_PageDown:
      bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
      return true;
    case Qt::Key_Home:
      bar->triggerAction(QAbstractSlider::SliderToMinimum);
      return true;
    case Qt::Key_End:
      bar->triggerAction(QAbstractSlider::SliderToMaximum);
      return true;
    default:
      return false;
  }
}

}  // namespace crandle::ui
