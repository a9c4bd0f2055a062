/*
 * Lays out a small symbol beside wrapping text and settles the symbol's colour as it paints. The
 * title is made before the icon, because the icon keeps a pointer to it and, without an ink of its
 * own, reads the title's palette at each paint.
 */
#include "CrandleUI/icon_label.h"

#include <QHBoxLayout>
#include <QPainter>
#include <utility>

#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/symbols.h"

namespace crandle::ui {
namespace {

constexpr int kIcon = 14;
constexpr int kGap = 6;

// The icon: a symbol in its ink, else in the colour of the text beside it.
class LabelIcon final : public QWidget {
 public:
  LabelIcon(std::string symbol, std::optional<TwoTone> ink, const QLabel* title, QWidget* parent)
      : QWidget(parent), symbol_(std::move(symbol)), ink_(std::move(ink)), title_(title) {
    setFixedSize(kIcon, kIcon);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor color =
        ink_ ? tokenColor(*ink_, this) : title_->palette().color(title_->foregroundRole());
    drawSymbol(painter, symbol_, QRectF(rect()), color);
  }

 private:
  std::string symbol_;
  std::optional<TwoTone> ink_;
  // Not owned: the title and this icon are children of the same IconLabel.
  const QLabel* title_;
};

}  // namespace

IconLabel::IconLabel(const IconLabelConfiguration& configuration, std::optional<TwoTone> iconInk,
                     QWidget* parent)
    : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(kGap);
  title_ = new QLabel(this);
  // Set before the text, so that a title holding markup is shown as typed and not read as rich
  // text.
  title_->setTextFormat(Qt::PlainText);
  title_->setText(configuration.title);
  title_->setWordWrap(true);
  icon_ = new LabelIcon(configuration.icon, std::move(iconInk), title_, this);
  row->addWidget(icon_, 0, Qt::AlignTop);
  // The stretch gives the title all the spare width, while the icon keeps its fixed square.
  row->addWidget(title_, 1);
}

IconLabel* DangerIconLabelStyle::makeBody(const IconLabelConfiguration& configuration,
                                          QWidget* parent) const {
  return new IconLabel(configuration, Ink::danger(), parent);
}

}  // namespace crandle::ui
