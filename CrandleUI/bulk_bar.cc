/*
 * Lays out a one-row bar of buttons around a count line. Both constructors turn their numbers into
 * a BulkBarText and pass it to build, which adds the optional parts only when they are given. Each
 * button's callback is stored in its click connection.
 */
#include "CrandleUI/bulk_bar.h"

#include <QHBoxLayout>

#include "CrandleKit/text/copy.h"
#include "CrandleUI/pill_button.h"
#include "CrandleUI/plain_text.h"

namespace crandle::ui {

BulkBar::BulkBar(std::int64_t ticked, std::int64_t of, const std::optional<std::string>& size,
                 Untick untick, std::function<void()> tickAllShown, std::function<void()> untickAll,
                 QWidget* trailing, QWidget* parent)
    : QWidget(parent) {
  build(BulkBarText::ticks(ticked, of, size, untick), std::move(tickAllShown), std::move(untickAll),
        trailing, {});
}

BulkBar::BulkBar(std::int64_t selected, std::vector<Action> actions, QWidget* parent)
    : QWidget(parent) {
  actions.resize(BulkBarText::shownActions(actions.size()));
  build(BulkBarText::selected(selected), std::nullopt, std::nullopt, nullptr, std::move(actions));
}

// The optionals decide whether a button exists: the ticks form fills both, the selected form
// passes neither, which leaves tickAll_ and untick_ null.
void BulkBar::build(const BulkBarText& text, std::optional<std::function<void()>> tickAllShown,
                    std::optional<std::function<void()>> untickAll, QWidget* trailing,
                    std::vector<Action> actions) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(static_cast<int>(Space::s));
  if (tickAllShown) {
    tickAll_ =
        new PillButton(QString::fromStdString(Copy::Ticks::tickAllShown()), false, false, this);
    connect(tickAll_, &QAbstractButton::clicked, this, [run = *tickAllShown] { run(); });
    row->addWidget(tickAll_, 0, Qt::AlignVCenter);
  }
  if (untickAll) {
    untick_ = new PillButton(QString::fromStdString(text.untickTitle), false, false, this);
    untick_->setEnabled(text.canUntick);
    connect(untick_, &QAbstractButton::clicked, this, [run = *untickAll] { run(); });
    row->addWidget(untick_, 0, Qt::AlignVCenter);
  }
  line_ = new PlainText(QString::fromStdString(text.line), Fonts::smallNumber, Ink::secondary(), 1,
                        Qt::AlignLeft, this);
  // Keeps the count line at the width its hint asks for, so a narrow bar does not squeeze it; the
  // stretch after it takes up the spare room.
  line_->setMinimumWidth(line_->sizeHint().width());
  if (tickAll_) row->addSpacing(static_cast<int>(Space::xs));
  row->addWidget(line_, 0, Qt::AlignVCenter);
  row->addSpacing(static_cast<int>(Space::s));
  row->addStretch(1);
  // Adding it to the layout makes the bar its parent, so the widget is destroyed with the bar.
  if (trailing) row->addWidget(trailing, 0, Qt::AlignVCenter);
  for (Action& action : actions) {
    auto* button = new PillButton(action.title, false, false, this);
    connect(button, &QAbstractButton::clicked, this, [run = std::move(action.run)] { run(); });
    row->addWidget(button, 0, Qt::AlignVCenter);
    actions_.push_back(button);
  }
}

// Raises only the height: a hint of 200 × 24 becomes 200 × 28, and 200 × 32 stays as it is.
QSize BulkBar::sizeHint() const { return QWidget::sizeHint().expandedTo(QSize(0, kMinimumHeight)); }

// The same floor on the minimum, so a layout that respects it does not press the bar lower.
QSize BulkBar::minimumSizeHint() const {
  return QWidget::minimumSizeHint().expandedTo(QSize(0, kMinimumHeight));
}

}  // namespace crandle::ui
