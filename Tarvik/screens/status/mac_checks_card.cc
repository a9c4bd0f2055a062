/*
 * Builds a list of system check rows and a notification notice from the access model's published
 * values. Each of the two widgets holds the model weakly and keeps its observations as members. A
 * change calls its follow(), which retires what was drawn and builds it anew, so no row is updated
 * in place; the constructors call follow() themselves for the first drawing. Clicks go back
 * through the weak pointer and do nothing once the model is gone.
 */
#include "Tarvik/screens/status/mac_checks_card.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "CrandleUI/card.h"
#include "CrandleUI/hairline.h"
#include "CrandleUI/logic/settings_links.h"
#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/pill_button.h"
#include "CrandleUI/plain_text.h"
#include "CrandleUI/settings_router.h"
#include "CrandleUI/ui_env.h"
#include "Tarvik/model/areas/access_model.h"
#include "Tarvik/model/check_pane.h"
#include "Tarvik/screens/items/layout_pieces.h"
#include "Tarvik/screens/items/qt_text.h"
#include "Tarvik/screens/items/retire.h"
#include "Tarvik/screens/items/symbol_mark.h"
#include "Tarvik/screens/logic/status_screen.h"
#include "TarvikCore/text/words.h"

namespace tarvik::screens {
namespace {

using crandle::ui::Fonts;
using crandle::ui::Ink;

// The dot's width plus the gap after it, 7 + 8 = 15, so the explaining line and the button start
// under the title's left edge. A change to CheckDotMark::kSize or to the spacing of the row's top
// line needs the same change here.
constexpr int kLineInset = 15;

// Open Settings for `link`, hidden where this desktop has nothing to open for it.
crandle::ui::PillButton* openSettingsButton(const std::string& link) {
  auto* button = plainButton(Words::openSettings());
  button->setVisible(crandle::ui::SettingsRouter::hasTarget(link));
  return button;
}

}  // namespace

CheckDotMark::CheckDotMark(CheckDot dot, QWidget* parent) : QWidget(parent), dot_(dot) {
  setFixedSize(kSize, kSize);
}

// The ink is looked up at each paint rather than kept, so a repaint takes up a changed accent.
// There is no pen because an outline would reach past the 7 by 7 widget and be clipped.
void CheckDotMark::paintEvent(QPaintEvent*) {
  const crandle::ui::TwoTone ink = dot_ == CheckDot::danger ? Ink::danger()
                                   : dot_ == CheckDot::tertiary
                                       ? Ink::tertiary()
                                       : crandle::ui::UiEnv::accent(this).ink;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(crandle::ui::tokenColor(ink, this));
  painter.drawEllipse(QRectF(0, 0, kSize, kSize));
}

MacChecksCard::MacChecksCard(std::shared_ptr<AccessModel> model, QWidget* parent)
    : QWidget(parent), model_(model) {
  auto* card = fillingCard(this, crandle::ui::Radius::card);
  list_ = new QVBoxLayout(card);
  list_->setContentsMargins(0, 0, 0, 0);
  list_->setSpacing(0);
  // list_ has to exist before this: follow() takes items out of it without a null check.
  observations_.push_back(model->checks.observe([this](const auto&) { follow(); }));
  follow();
}

void MacChecksCard::follow() {
  auto model = model_.lock();
  if (!model) return;
  // takeAt hands over the layout item, and deleting that item does not delete its widget, so the
  // two are disposed of separately. The loop also meets the closing stretch, whose widget() is
  // null, so retire has to accept null.
  while (QLayoutItem* item = list_->takeAt(0)) {
    retire(item->widget());
    delete item;
  }
  rows_.clear();
  for (const SystemCheck& check : *model->checks) {
    // rows_ holds no hairlines, so it is empty just before the first check: three checks give two
    // hairlines.
    if (!rows_.empty()) list_->addWidget(new crandle::ui::Hairline);
    rows_.push_back(row(check));
    list_->addWidget(rows_.back());
  }
  // The rows keep their own heights; the card's spare height goes below them.
  list_->addStretch(1);
}

// The row is made without a parent and gets one when follow() adds it to list_. The explaining
// line and the button are decided separately by the look, so a row can have either, both or
// neither.
QWidget* MacChecksCard::row(const SystemCheck& check) {
  const CheckRowLook look = checkRowLook(check);
  auto* row = new QWidget;
  auto* column = new QVBoxLayout(row);
  column->setContentsMargins(16, 6, 16, 6);
  column->setSpacing(4);
  auto* top = new QHBoxLayout;
  top->setSpacing(8);
  top->addWidget(new CheckDotMark(look.dot), 0, Qt::AlignVCenter);
  // The state keeps its one line whole; the title wraps in what is left rather than be cut.
  top->addWidget(wrappedText(look.title, Fonts::title13, Ink::primary()), 1);
  top->addSpacing(8);
  auto* state = wrappedText(look.shortState, Fonts::captionText, Ink::secondary(), 1);
  // Measured once, which is enough because a changed state arrives as a new row.
  state->setMinimumWidth(state->sizeHint().width());
  top->addWidget(state, 0, Qt::AlignTop);
  column->addLayout(top);
  if (look.line) {
    auto* place = new QHBoxLayout;
    place->setContentsMargins(kLineInset, 0, 0, 0);
    place->addWidget(wrappedText(*look.line, Fonts::captionText, Ink::secondary()));
    column->addLayout(place);
  }
  if (look.openSettings) {
    auto* button = openSettingsButton(checkPaneLink(check.kind));
    // Copied, since `check` refers into the model's list and the click comes after follow() has
    // returned.
    const SystemCheck::Kind kind = check.kind;
    connect(button, &QAbstractButton::clicked, this, [this, kind] {
      if (auto model = model_.lock()) model->openCheckPane(kind);
    });
    auto* place = new QHBoxLayout;
    place->setContentsMargins(kLineInset, 0, 0, 0);
    place->addWidget(button);
    place->addStretch(1);
    column->addLayout(place);
  }
  return row;
}

NotifyStatusLine::NotifyStatusLine(std::shared_ptr<AccessModel> model, QWidget* parent)
    : QWidget(parent), model_(model) {
  new QVBoxLayout(this);
  layout()->setContentsMargins(0, 0, 0, 0);
  observations_.push_back(model->notify.observe([this](const auto&) { follow(); }));
  observations_.push_back(model->notifyFailed.observe([this](const auto&) { follow(); }));
  follow();
}

QString NotifyStatusLine::text() const { return words_ ? words_->text() : QString(); }

// Drops the old card and both pointers first, so text() is empty when notifyLine has nothing to
// say and does not read a retired label. A hidden widget takes no room in its parent's layout.
void NotifyStatusLine::follow() {
  auto model = model_.lock();
  if (!model) return;
  retire(content_);
  content_ = nullptr;
  words_ = nullptr;
  const std::optional<std::string> line = notifyLine(*model->notify, *model->notifyFailed);
  setVisible(line.has_value());
  if (!line) return;
  auto* row = new QHBoxLayout;
  row->setSpacing(12);
  row->addWidget(new SymbolMark("bell.slash", Ink::secondary(), 13, QSize(16, 16)), 0,
                 Qt::AlignVCenter);
  words_ = wrappedText(*line, Fonts::body13, Ink::primary());
  row->addWidget(words_, 1);
  row->addSpacing(12);
  // Captured by value below, so the click opens the same link that decided whether the button
  // shows.
  const std::string link = crandle::ui::Links::notificationSettings(model->context->bundleId());
  auto* button = openSettingsButton(link);
  connect(button, &QAbstractButton::clicked, this, [this, link] {
    if (auto model = model_.lock()) model->system.mac.open(link);
  });
  row->addWidget(button, 0, Qt::AlignVCenter);
  auto* card = new crandle::ui::Card(crandle::ui::Radius::card);
  auto* inside = new QVBoxLayout(card);
  inside->setContentsMargins(16, 10, 16, 10);
  inside->addLayout(row);
  content_ = card;
  layout()->addWidget(card);
}

}  // namespace tarvik::screens
