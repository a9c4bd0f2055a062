/*
 * Gives each colour well a round swatch that opens one colour dialog shared by the whole process.
 * A click makes the well's link to the shared panel if needed and opens it with the current
 * colour; picks come back through the link's callback, which stores them in the binding and
 * repaints. DialogPanel puts the dialog behind the ColorPanel interface and passes its colour
 * changes on to the registered observers.
 */
#include "CrandleUI/colour_well.h"

#include <QColorDialog>
#include <QPainter>
#include <QPointer>
#include <QSignalBlocker>
#include <map>

#include "CrandleUI/paint_tokens.h"

namespace crandle::ui {
namespace {

class DialogPanel final : public ColorPanel {
 public:
  DialogPanel() : dialog_(new QColorDialog) {
    // The kit's own dialog, whatever the desktop offers, so its options always hold.
    dialog_->setOption(QColorDialog::DontUseNativeDialog);
    // Without OK and Cancel there is no final step: each change of colour is passed on as it
    // happens.
    dialog_->setOption(QColorDialog::NoButtons);
    dialog_->setModal(false);
    QObject::connect(dialog_, &QColorDialog::currentColorChanged, dialog_, [this] {
      const auto told = observers_;  // an observer may forget itself or others
      // The walk goes over the copy, so erasing from the map cannot upset it, and the look-up
      // skips an observer forgotten earlier in the same round. One added meanwhile waits for the
      // next change.
      for (const auto& [id, changed] : told)
        if (observers_.count(id)) changed();
    });
  }

  QColorDialog* dialog() const { return dialog_; }

  void showAlpha(bool shown) override { dialog_->setOption(QColorDialog::ShowAlphaChannel, shown); }
  void setColor(const Rgba& color) override {
    // Setting the colour is not a pick: nobody hears of it.
    const QSignalBlocker quiet(dialog_);
    dialog_->setCurrentColor(qColorOf(color));
  }
  Rgba color() const override { return rgbaOf(dialog_->currentColor()); }
  std::size_t observe(std::function<void()> changed) override {
    observers_[next_] = std::move(changed);
    // Numbers are not reused after forget(), so an old registration cannot remove a newer
    // observer.
    return next_++;
  }
  void forget(std::size_t registration) override { observers_.erase(registration); }
  void orderFront() override {
    dialog_->show();
    // show() alone would leave a dialog that is already open behind other windows.
    dialog_->raise();
  }

 private:
  // Lives as long as the process: the panel is shared by every well.
  QColorDialog* dialog_;
  std::map<std::size_t, std::function<void()>> observers_;
  std::size_t next_ = 0;
};

// Made once and never destroyed: wells may outlive the end of main.
const std::shared_ptr<DialogPanel>& colourPanel() {
  // The pointer itself is on the heap and not deleted, so its share keeps the panel alive through
  // the end of static destruction.
  static const auto* shared = new std::shared_ptr<DialogPanel>(std::make_shared<DialogPanel>());
  return *shared;
}

}  // namespace

std::shared_ptr<ColorPanel> sharedColorPanel() { return colourPanel(); }
QColorDialog* sharedColorDialog() { return colourPanel()->dialog(); }

Rgba rgbaOf(const QColor& color) {
  const QColor rgb = color.toRgb();
  return {rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF()};
}

QColor qColorOf(const Rgba& color) {
  return QColor::fromRgbF(static_cast<float>(color.red), static_cast<float>(color.green),
                          static_cast<float>(color.blue), static_cast<float>(color.alpha));
}

GlassColorWell::GlassColorWell(const QString& title, ValueBinding<QColor> selection,
                               bool supportsOpacity, QWidget* parent)
    : QAbstractButton(parent), selection_(std::move(selection)), supportsOpacity_(supportsOpacity) {
  setAccessibleName(title);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  // The clicked signal also comes from the Space key, so the keyboard opens the panel too.
  connect(this, &QAbstractButton::clicked, this, &GlassColorWell::openPanel);
}

GlassColorWell::~GlassColorWell() {
  if (link_) link_->close();
}

void GlassColorWell::openPanel() {
  if (!link_) link_ = ColorLink::make(sharedColorPanel());
  // The link keeps the callback, so it holds a guarded pointer, which turns null when the well is
  // destroyed.
  QPointer<GlassColorWell> well(this);
  link_->open(rgbaOf(selection_.get()), supportsOpacity_, [well](const Rgba& color) {
    if (!well) return;
    well->selection_.set(qColorOf(color));
    well->update();
  });
}

// A hidden well stops taking picks. The link object stays and is opened again by the next click.
void GlassColorWell::hideEvent(QHideEvent* event) {
  if (link_) link_->close();
  QAbstractButton::hideEvent(event);
}

QRectF GlassColorWell::swatchRect() const { return QRectF(kInset, kInset, kSwatch, kSwatch); }

QSize GlassColorWell::sizeHint() const {
  const int side = static_cast<int>(kSwatch + 2 * kInset);
  return QSize(side, side);
}

// Clicks in the corners outside the capsule do not press the button.
bool GlassColorWell::hitButton(const QPoint& position) const {
  return capsulePath(QRectF(rect())).contains(position);
}

void GlassColorWell::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF box(rect());
  paintControlCapsule(painter, box, this);
  const QRectF swatch = swatchRect();
  painter.setPen(Qt::NoPen);
  // The colour is read from the binding at each paint, and a see-through one lets the capsule show
  // behind it.
  painter.setBrush(selection_.get());
  painter.drawEllipse(swatch);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(QColor(255, 255, 255, 89), 1));
  painter.drawEllipse(strokeInside(swatch));
}

}  // namespace crandle::ui
