/*
 * Lays out a bar that is either a busy display or a line of text with an optional note and an
 * action button. The constructor makes that choice once, so a change of state takes a new bar. The
 * button and the Return shortcuts all end in the same run_. As the bar is resized, fitButton()
 * limits the button, and the texts wrap or shorten in what is left.
 */
#include "CrandleUI/action_bar.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "CrandleUI/busy_bar.h"
#include "CrandleUI/equal_digits.h"
#include "CrandleUI/focus_ring.h"
#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/pill_button.h"
#include "CrandleUI/plain_text.h"
#include "CrandleUI/ui_env.h"
#include "CrandleUI/window_shortcuts.h"

namespace crandle::ui {
namespace {

// The note as a link: its text in the accent's ink with digits of equal width, no chrome, the
// pointing hand; underlined while the keyboard focuses it.
class NoteLink final : public QAbstractButton {
 public:
  NoteLink(const QString& text, const QString& hint, QWidget* parent)
      : QAbstractButton(parent), digits_(qFont(Fonts::captionText)) {
    setText(text);
    setFont(qFont(Fonts::captionText));
    setAccessibleName(text);
    setAccessibleDescription(hint);
    setCursor(Qt::PointingHandCursor);
    // The width of the text is ignored, so a long note never widens the window; painting shortens
    // it to the room there is.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  }
  QSize sizeHint() const override {
    return QSize(int(std::ceil(digits_.width(text()))) + 1, fontMetrics().height());
  }
  QSize minimumSizeHint() const override { return QSize(0, fontMetrics().height()); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setPen(tokenColor(UiEnv::accent(this).ink, this));
    const QString shown = digits_.elided(text(), width());
    digits_.draw(painter, QRectF(rect()), shown, Qt::AlignLeft);
    // The underline covers only the text shown: 80 pixels of text in a link 300 wide get a line of
    // 80.
    ring_.paintUnderline(painter,
                         QRectF(0, 0, std::min<double>(digits_.width(shown), width()), height()));
  }

 private:
  EqualDigits digits_;
  FocusRing ring_{this};
};

}  // namespace

ActionBar::ActionBar(const QString& line, const QString& action, bool enabled, bool returnKey,
                     std::optional<Busy> busy, std::optional<Note> note, std::function<void()> run,
                     QWidget* parent)
    : QWidget(parent), run_(std::move(run)) {
  setMinimumHeight(kMinimumHeight);
  auto* row = new QHBoxLayout(this);
  const int pad = static_cast<int>(Space::panel);
  row->setContentsMargins(pad, pad, pad, pad);
  row->setSpacing(static_cast<int>(Space::m));
  // A busy bar has no button and no shortcuts, so the action cannot be started again from it;
  // button_ stays null, which fitButton() checks.
  if (busy) {
    busyBar_ = new BusyBar(busy->sentence, busy->value, busy->stop, this);
    row->addWidget(busyBar_, 1, Qt::AlignVCenter);
    return;
  }
  buildAction(line, action, enabled, returnKey, note);
}

void ActionBar::buildAction(const QString& line, const QString& action, bool enabled,
                            bool returnKey, const std::optional<Note>& note) {
  // The cast holds because the constructor installs a QHBoxLayout before calling this.
  auto* row = static_cast<QHBoxLayout*>(layout());
  auto* column = new QVBoxLayout;
  column->setSpacing(2);
  auto* text = new PlainText(line, Fonts::body13, Ink::secondary(), 0, Qt::AlignLeft, this);
  text->setEqualDigits(true);
  QSizePolicy wraps(QSizePolicy::Ignored, QSizePolicy::Preferred);
  // Without this flag the layout would not ask the text how tall it gets when wrapped, and its
  // lower lines could be cut.
  wraps.setHeightForWidth(true);
  text->setSizePolicy(wraps);
  line_ = text;
  column->addWidget(text);
  // A note with something to run becomes a link, one without is plain text, and with no note the
  // column holds the line alone.
  if (note && note->run) {
    auto* link = new NoteLink(note->text, note->hint, this);
    // The action is copied into the connection, since `note` is gone once the constructor returns.
    connect(link, &QAbstractButton::clicked, this, [action = *note->run] { action(); });
    note_ = link;
  } else if (note) {
    auto* plain =
        new PlainText(note->text, Fonts::captionText, Ink::secondary(), 1, Qt::AlignLeft, this);
    plain->setEqualDigits(true);
    plain->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    note_ = plain;
  }
  if (note_) column->addWidget(note_);
  row->addLayout(column, 1);  // the row's spacing keeps 12 px before the button
  action_ = action;
  button_ = new PillButton(action, true, true, this);
  button_->setEnabled(enabled);
  // Its least width is a round pill, so a long title never widens the window; fitButton caps it.
  button_->setMinimumWidth(button_->sizeHint().height());
  // run_ is called without a check here and in the shortcuts, so the bar needs a callable `run`.
  connect(button_, &QAbstractButton::clicked, this, [this] { run_(); });
  row->addWidget(button_, 0, Qt::AlignVCenter);
  // The shortcuts call run_ directly and not through the button, so a disabled bar must not have
  // them.
  if (!enabled) return;
  // Plain Return is only taken on request; Control with Return works on every enabled bar.
  if (returnKey) windowShortcuts(this, Qt::Key_Return, Qt::NoModifier, [this] { run_(); });
  windowShortcuts(this, Qt::Key_Return, Qt::ControlModifier, [this] { run_(); });
}

void ActionBar::fitButton(int width) {
  if (button_ == nullptr) return;
  const QMargins margins = layout()->contentsMargins();
  // At most half the inner width: 432 with margins of 16 gives 200. A bar narrower than its
  // margins gives 0, not a negative maximum.
  const int most = std::max(0, (width - margins.left() - margins.right()) / 2);
  button_->setMaximumWidth(most);
  // The full title is offered as a tooltip only when the button is too narrow for it, and cleared
  // once it fits again.
  button_->setToolTip(button_->sizeHint().width() > most ? action_ : QString());
}

void ActionBar::resizeEvent(QResizeEvent* event) {
  fitButton(event->size().width());
  QWidget::resizeEvent(event);
}

QSize ActionBar::sizeHint() const {
  return QWidget::sizeHint().expandedTo(QSize(0, kMinimumHeight));
}

int ActionBar::heightForWidth(int width) const {
  // Wrapped text may make the bar taller than the minimum, never lower.
  return std::max(kMinimumHeight, QWidget::heightForWidth(width));
}

QSize ActionBar::minimumSizeHint() const {
  return QWidget::minimumSizeHint().expandedTo(QSize(0, kMinimumHeight));
}

void ActionBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), faded(tokenColor(Surface::card(), this), 0.6));
  // Painted after the fill, so the top line keeps its own colour.
  painter.fillRect(QRect(0, 0, width(), 1), tokenColor(Surface::hairline(), this));
}

}  // namespace crandle::ui
