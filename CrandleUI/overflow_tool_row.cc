/*
 * Lays out a row of pill buttons and moves the tools that do not fit into a More menu. A resize or
 * a new measurer runs toolFitCount() over the titles and passes the count to split(), which throws
 * away the old tool buttons and More button and builds new ones; the pinned buttons are made once
 * and put back. MoreButton sizes and paints itself as a pill, and an accessibility factory exposes
 * the titles its menu holds.
 */
#include "CrandleUI/overflow_tool_row.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <cmath>

#include "CrandleKit/text/copy.h"
#include "CrandleUI/literal_text.h"
#include "CrandleUI/menu_look.h"
#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/pill_button.h"
#include "CrandleUI/settings_cards.h"
#include "CrandleUI/symbols.h"

namespace crandle::ui {
namespace {

constexpr double kPadX = 14;
constexpr double kPadY = 6;
constexpr double kSymbolGap = 5;

QFont toolFont() { return qFont(Fonts::button12.weighted(FontSpec::Weight::semibold)); }

double measureWithToolFont(const std::string& text) {
  return QFontMetricsF(toolFont()).horizontalAdvance(QString::fromStdString(text));
}

std::vector<std::string> titlesOf(const std::vector<OverflowToolRow::Tool>& tools) {
  std::vector<std::string> titles;
  for (const auto& tool : tools) titles.push_back(tool.title.toStdString());
  return titles;
}

// Gives the More button the titles it holds as its accessible value.
class MoreAccessible final : public QAccessibleWidget {
 public:
  explicit MoreAccessible(MoreButton* button)
      : QAccessibleWidget(button, QAccessible::ButtonMenu) {}
  QString text(QAccessible::Text kind) const override {
    const auto* button = static_cast<const MoreButton*>(widget());
    if (kind == QAccessible::Value) return button->holds();
    if (kind == QAccessible::Name) return button->text();
    return QAccessibleWidget::text(kind);
  }
};

QAccessibleInterface* moreAccessible(const QString& key, QObject* object) {
  // Qt passes the class name from the meta-object as the key; null for another key lets it go on
  // to other factories.
  if (key == QLatin1String("crandle::ui::MoreButton"))
    if (auto* button = qobject_cast<MoreButton*>(object)) return new MoreAccessible(button);
  return nullptr;
}

}  // namespace

// MoreButton

MoreButton::MoreButton(QWidget* parent) : QToolButton(parent) {
  // split() may make many MoreButtons over a row's life; the static installs the factory with the
  // first one and not again.
  static const bool installed = [] {
    QAccessible::installFactory(moreAccessible);
    return true;
  }();
  (void)installed;
  const QString title = QString::fromStdString(Copy::Tools::more());
  setText(title);
  setAccessibleName(title);
  setFont(toolFont());
  setPopupMode(QToolButton::InstantPopup);
  setMenu(new QMenu(this));
  followAppearance(menu(), this);
}

void MoreButton::setHolds(const std::vector<std::string>& titles) {
  holds_ = QString::fromStdString(Copy::Tools::holds(titles));
}

QSize MoreButton::sizeHint() const {
  const QFontMetricsF metrics(font());
  // Points to pixels at 96 per inch: a 9 pt font gives a 12 px symbol. With a text 30 px wide the
  // width is 30 + 12 + 5 + 28 = 75. paintEvent() derives its symbol size the same way, so change
  // both together.
  const double symbol = font().pointSizeF() * 96.0 / 72.0;
  return QSize(static_cast<int>(
                   std::ceil(metrics.horizontalAdvance(text()) + symbol + kSymbolGap + 2 * kPadX)),
               static_cast<int>(std::ceil(metrics.height() + 2 * kPadY)));
}

void MoreButton::paintEvent(QPaintEvent*) {
  // The pill look of PillButton, without the menu arrow.
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setOpacity(isEnabled() ? (isDown() ? 0.85 : 1) : 0.4);
  const QRectF box(rect());
  painter.setPen(Qt::NoPen);
  painter.setBrush(tokenColor(isDown() ? Surface::controlPressed() : Surface::control(), this));
  painter.drawPath(capsulePath(box));
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(tokenColor(Surface::controlStroke(), this), 1));
  painter.drawPath(capsulePath(strokeInside(box)));
  const QColor ink = tokenColor(Ink::primary(), this);
  const double side = font().pointSizeF() * 96.0 / 72.0;
  const double textWidth = QFontMetricsF(font()).horizontalAdvance(text());
  // Centres symbol, gap and text as one group: in a 75 px button with a 12 px symbol and 30 px
  // text, 37.5 - 47 / 2 = 14, which is kPadX.
  const double left = box.center().x() - (side + kSymbolGap + textWidth) / 2;
  drawSymbol(painter, "ellipsis", QRectF(left, box.center().y() - side / 2, side, side), ink);
  painter.setPen(ink);
  painter.setFont(font());
  painter.drawText(QRectF(left + side + kSymbolGap, box.top(), textWidth + 1, box.height()),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
}

// OverflowToolRow

OverflowToolRow::OverflowToolRow(std::vector<Tool> tools, std::vector<Tool> pinned, QWidget* parent)
    : QWidget(parent),
      tools_(std::move(tools)),
      pinned_(std::move(pinned)),
      measure_(measureWithToolFont) {
  setFixedHeight(static_cast<int>(ToolRowSpacing::height));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  row_ = new QHBoxLayout(this);
  row_->setContentsMargins(0, 0, 0, 0);
  row_->setSpacing(static_cast<int>(ToolRowSpacing::gap));
  for (const Tool& tool : pinned_) pinnedButtons_.push_back(buttonFor(tool));
  // Starts with the full set until a resize gives a width to fit. count_ still holds its largest
  // value, so this builds the layout even for an empty tool list.
  split(tools_.size());
}

void OverflowToolRow::setMeasurer(TextMeasurer measure) {
  measure_ = std::move(measure);
  // No real count equals this value, so split() rebuilds even if the new measurer yields the same
  // count.
  count_ = static_cast<std::size_t>(-1);
  split(toolFitCount(width(), titlesOf(tools_), titlesOf(pinned_), Copy::Tools::more(), measure_));
}

QSize OverflowToolRow::sizeHint() const {
  return QSize(0, static_cast<int>(ToolRowSpacing::height));
}

void OverflowToolRow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  split(toolFitCount(width(), titlesOf(tools_), titlesOf(pinned_), Copy::Tools::more(), measure_));
}

PillButton* OverflowToolRow::buttonFor(const Tool& tool) {
  auto* button = new PillButton(tool.title, false, false, this);
  button->setSymbol(tool.symbol);
  button->setEnabled(tool.enabled);
  button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  connect(button, &QAbstractButton::clicked, button, [run = tool.run] {
    if (run) run();
  });
  return button;
}

// Rebuilds the row for `count` leading tools, which must not exceed tools_.size(); an unchanged
// count returns at once, so a resize that moves no tool keeps its buttons. Deleting the layout
// items leaves their widgets alive, which is why shown_ and more_ are deleted separately and the
// pinned buttons survive.
void OverflowToolRow::split(std::size_t count) {
  if (count == count_) return;
  count_ = count;
  while (QLayoutItem* item = row_->takeAt(0)) delete item;
  for (PillButton* button : shown_) delete button;
  shown_.clear();
  delete more_;
  more_ = nullptr;

  for (std::size_t i = 0; i < count; ++i) {
    shown_.push_back(buttonFor(tools_[i]));
    row_->addWidget(shown_.back(), 0, Qt::AlignVCenter);
  }
  // With five tools and a count of 3, tools 0 to 2 are buttons and 3 and 4 go into the menu.
  if (count < tools_.size()) {
    more_ = new MoreButton(this);
    std::vector<std::string> held;
    for (std::size_t i = count; i < tools_.size(); ++i) {
      const Tool& tool = tools_[i];
      // Qt menus read an ampersand as a mnemonic mark, so the title passes through
      // literalMnemonic().
      QAction* item = more_->menu()->addAction(
          symbolIcon(tool.symbol, tokenColor(Ink::primary(), this)), literalMnemonic(tool.title));
      item->setEnabled(tool.enabled);
      connect(item, &QAction::triggered, more_, [run = tool.run, enabled = tool.enabled] {
        if (enabled && run) run();
      });
      held.push_back(tool.title.toStdString());
    }
    more_->setHolds(held);
    more_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row_->addWidget(more_, 0, Qt::AlignVCenter);
  }
  row_->addStretch(1);  // with the gaps on both sides, at least 8
  for (PillButton* button : pinnedButtons_) row_->addWidget(button, 0, Qt::AlignVCenter);
  // Children added to a row that is already visible need an explicit show().
  for (QWidget* widget : shown_) widget->show();
  if (more_) more_->show();
}

}  // namespace crandle::ui
