/*
 * Builds the rows of a settings tab and keeps them right while texts, switches and visibility
 * change. Both row kinds put a RowTitle in the stretching column with the control beside it; the
 * card stacks rows with a hairline ahead of each and filters their events, so a row shown or
 * hidden later has the hairlines worked out again. A click on a switch row ends in the switch's
 * clicked signal and from there in onFlip, while setOn changes the switch without that signal.
 */
#include "CrandleUI/settings_cards.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

#include "CrandleUI/card.h"
#include "CrandleUI/glow_switch.h"
#include "CrandleUI/hairline.h"
#include "CrandleUI/logic/settings_cards.h"
#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/section_label.h"
#include "CrandleUI/ui_env.h"

namespace crandle::ui {
namespace {

// Cuts the fraction off: 12.9 gives 12.
constexpr int cardPx(double value) { return static_cast<int>(value); }

}  // namespace

// InkLabel

InkLabel::InkLabel(const QString& text, const FontSpec& font, const TwoTone& ink, QWidget* parent)
    : QLabel(parent), ink_(ink) {
  setTextFormat(Qt::PlainText);
  setText(text);
  setFont(qFont(font));
}

void InkLabel::setInk(const TwoTone& ink) {
  ink_ = ink;
  update();
}

int InkLabel::heightForWidth(int width) const {
  // With a maximum of 300 and 400 offered, the text is measured at 300, where it may wrap onto one
  // more line; measured at 400 it could get too little height.
  return QLabel::heightForWidth(std::min(width, maximumWidth()));
}

void InkLabel::paintEvent(QPaintEvent* event) {
  const QColor colour = tokenColor(ink_, this);
  // setPalette schedules another repaint, so it runs only when the colour differs; otherwise each
  // paint would ask for the next.
  if (palette().color(QPalette::WindowText) != colour) {
    QPalette recoloured = palette();
    recoloured.setColor(QPalette::WindowText, colour);
    setPalette(recoloured);
  }
  QLabel::paintEvent(event);
}

// RowTitle

RowTitle::RowTitle(std::optional<QString> title, std::optional<QString> detail, QWidget* parent)
    : QWidget(parent) {
  auto* lines = new QVBoxLayout(this);
  lines->setContentsMargins(0, 0, 0, 0);
  lines->setSpacing(cardPx(SettingsCardLook::lineGap));
  if (title) {
    title_ = new InkLabel(*title, Fonts::title13, Ink::primary(), this);
    title_->setWordWrap(true);
    lines->addWidget(title_);
  }
  // Made even without a detail, so that setDetail can fill one in later without touching the
  // layout.
  detail_ = new InkLabel(QString(), Fonts::captionText, Ink::secondary(), this);
  detail_->setWordWrap(true);
  lines->addWidget(detail_);
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  setDetail(std::move(detail));
}

void RowTitle::setDetail(std::optional<QString> detail) {
  detail_->setText(detail.value_or(QString()));
  detail_->setVisible(detail && !detail->isEmpty());
  name();
}

void RowTitle::name() {
  QStringList parts;
  if (title_) parts << title_->text();
  // isVisibleTo ignores whether the window is open; isVisible would be false in the constructor
  // and drop the detail. "Sound" with the detail "Off" is named "Sound, Off".
  if (detail_->isVisibleTo(this)) parts << detail_->text();
  setAccessibleName(parts.join(", "));
}

// SettingsRow

SettingsRow::SettingsRow(std::optional<QString> title, std::optional<QString> detail,
                         QWidget* trailing, QWidget* parent)
    : QWidget(parent), trailing_(trailing) {
  auto* row = new QHBoxLayout(this);
  const int pad = cardPx(SettingsCardLook::rowPad);
  row->setContentsMargins(0, pad, 0, pad);
  row->setSpacing(cardPx(SettingsCardLook::rowGap));
  title_ = new RowTitle(std::move(title), std::move(detail), this);
  row->addWidget(title_, 1);
  if (trailing_) {
    trailing_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row->addWidget(trailing_, 0, Qt::AlignVCenter);
  }
}

// SettingsSwitch

SettingsSwitch::SettingsSwitch(const QString& title, std::optional<QString> detail, bool isOn,
                               QWidget* parent)
    : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  const int pad = cardPx(SettingsCardLook::rowPad);
  row->setContentsMargins(0, pad, 0, pad);
  row->setSpacing(cardPx(SettingsCardLook::rowGap));
  title_ = new RowTitle(title, std::move(detail), this);
  switch_ = new GlowSwitch(title, this);
  switch_->setLabelHidden(true);
  switch_->setChecked(isOn);
  row->addWidget(title_, 1);
  row->addWidget(switch_, 0, Qt::AlignVCenter);
  // QAbstractButton emits clicked for a user's click and for click(), not for setChecked, which
  // keeps setOn silent.
  connect(switch_, &QAbstractButton::clicked, this, [this](bool on) {
    if (onFlip_) onFlip_(on);
  });
}

bool SettingsSwitch::isOn() const { return switch_->isChecked(); }

void SettingsSwitch::setOn(bool on) {
  if (switch_->isChecked() != on) switch_->setChecked(on);
}

void SettingsSwitch::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) event->accept();  // so the release comes here
}

// A press released outside the row does nothing, as on an ordinary button. click() emits clicked,
// so onFlip hears it like a click on the switch itself.
void SettingsSwitch::mouseReleaseEvent(QMouseEvent* event) {
  // The whole row is the switch's: a click on the title flips it as one on the switch does.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
    switch_->click();
}

// SettingsCard

SettingsCard::SettingsCard(std::optional<QString> title, QWidget* parent) : QWidget(parent) {
  auto* stack = new QVBoxLayout(this);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(title ? cardPx(SettingsCardLook::labelGap) : 0);
  if (title) {
    label_ = new SectionLabel(*title, this);
    auto* inset = new QHBoxLayout;
    inset->setContentsMargins(cardPx(SettingsCardLook::labelLeading), 0, 0, 0);
    inset->addWidget(label_);
    inset->addStretch();
    stack->addLayout(inset);
  }
  card_ = new Card(Radius::card, this);
  rows_ = new QVBoxLayout(card_);
  const int side = cardPx(SettingsCardLook::side);
  rows_->setContentsMargins(side, 0, side, 0);
  rows_->setSpacing(0);
  stack->addWidget(card_);
}

// hairlines_ and rowWidgets_ grow together: entry i of one belongs to entry i of the other.
// Entries are plain pointers and are not taken out again, so a row is to be hidden, not deleted,
// while the card is in use.
void SettingsCard::addRow(QWidget* row) {
  auto* line = new Hairline(0, card_);
  rows_->addWidget(line);
  rows_->addWidget(row);
  hairlines_.push_back(line);
  rowWidgets_.push_back(row);
  row->installEventFilter(this);
  placeHairlines();
}

bool SettingsCard::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)
    placeHairlines();
  return QWidget::eventFilter(watched, event);
}

void SettingsCard::placeHairlines() {
  std::vector<bool> present;
  // isHidden is the row's own state; isVisible would be false for each row while the window is
  // closed. Rows shown, hidden, shown give true, false, true, and a hairline above the third
  // alone.
  for (QWidget* row : rowWidgets_) present.push_back(!row->isHidden());
  const std::vector<bool> lines = hairlinesAbove(present);
  for (std::size_t i = 0; i < lines.size(); ++i) hairlines_[i]->setVisible(lines[i]);
}

// A tab built with `glass` false and then moved into a SettingsShell, which sets the glass setting
// true, answers true.
bool settingsLookChanged(const QWidget& tab, const QEvent& event, bool glass) {
  return (event.type() == QEvent::ParentChange || event.type() == QEvent::Show) &&
         UiEnv::settingsGlass(&tab) != glass;
}

}  // namespace crandle::ui
