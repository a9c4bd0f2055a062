/*
 * Builds a bar with a sentence above a thin line showing work under way, and a stop button beside
 * them when a callback is given. The constructor stacks the two and leaves the choice of line to
 * line(): a progress line for a known value, or a capsule track with flowing dashes for an unknown
 * one.
 */
#include "CrandleUI/busy_bar.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "CrandleKit/text/copy.h"
#include "CrandleUI/glass_accessible.h"
#include "CrandleUI/glass_progress.h"
#include "CrandleUI/motion_pieces.h"
#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/pill_button.h"
#include "CrandleUI/ui_env.h"

namespace crandle::ui {
namespace {

// The sentence on one line, cut short with an ellipsis where the bar is too narrow; it asks
// for no width of its own, so a long sentence never widens the bar.
class SentenceLine final : public QWidget {
 public:
  SentenceLine(const QString& text, QWidget* parent) : QWidget(parent), text_(text) {
    // The font is set first because the fixed height below is read from its metrics.
    setFont(qFont(Fonts::body13));
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setFixedHeight(fontMetrics().height());
    // Holds the full sentence, even while the painted one is cut short.
    setAccessibleName(text);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setPen(tokenColor(Ink::primary(), this));
    // The text is shortened at each paint, so the cut follows the current width.
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     fontMetrics().elidedText(text_, Qt::ElideRight, width()));
  }

 private:
  QString text_;
};

// The control-coloured capsule the dashes flow in. Assistive technologies see nothing of it.
class DashTrack final : public QWidget {
 public:
  explicit DashTrack(QWidget* parent) : QWidget(parent) {
    setFixedHeight(static_cast<int>(BusyBar::kLineHeight));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tokenColor(Surface::control(), this));
    painter.drawPath(capsulePath(QRectF(rect())));
  }
  void resizeEvent(QResizeEvent*) override {
    // The dashes fill the track and are clipped to its capsule.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      child->setGeometry(rect());
      // The child covers the whole track, so the track's rectangle also serves in the child's
      // coordinates. A mask does not scale with its widget, so it is rebuilt at each resize.
      child->setMask(QRegion(capsulePath(QRectF(rect())).toFillPolygon().toPolygon()));
    }
  }
};

}  // namespace

BusyBar::BusyBar(const QString& sentence, std::optional<double> value,
                 std::optional<std::function<void()>> stop, QWidget* parent)
    : QWidget(parent), sentence_(sentence) {
  setMinimumHeight(kMinimumHeight);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(static_cast<int>(Space::m));
  auto* stack = new QVBoxLayout;
  stack->setSpacing(static_cast<int>(Space::xs));
  stack->addWidget(new SentenceLine(sentence, this));
  stack->addWidget(line(value));
  // The stack takes the spare width and the button stays at its own size.
  row->addLayout(stack, 1);
  if (stop) {
    stopButton_ = new PillButton(QString::fromStdString(Copy::Doing::stop()), false, false, this);
    // The callback is copied into the connection, since the stop parameter is gone once the
    // constructor returns.
    connect(stopButton_, &QAbstractButton::clicked, this, [action = *stop] { action(); });
    row->addWidget(stopButton_, 0, Qt::AlignVCenter);
  }
}

QSize BusyBar::sizeHint() const { return QWidget::sizeHint().expandedTo(QSize(0, kMinimumHeight)); }

QWidget* BusyBar::line(std::optional<double> value) {
  // Any value picks the progress line, 0 included; only an absent one brings the dashes. Just one
  // of progress_ and dashes_ is set here.
  if (value) return progress_ = new GlassProgress(sentence_, *value, kLineHeight, this);
  auto* track = new DashTrack(this);
  hideFromAccessibility(track);
  // A function rather than a fixed colour: the accent is looked up for the view passed in, at the
  // time of the call.
  const FlowDashes::Color accentTop = [](const QWidget& view) { return UiEnv::accent(&view).top; };
  dashes_ = new FlowDashes({0, 0.5}, {1, 0.5}, accentTop, 0.8, 3, track);
  return track;
}

}  // namespace crandle::ui
