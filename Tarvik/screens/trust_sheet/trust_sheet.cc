/*
 * Builds a modal trust question from a look computed once out of the ask, then keeps its size and
 * place in step with the window it stands over. The constructor stacks the texts and the file list
 * in a scrolling body above a fixed row of buttons, and `fit` measures both parts to choose the
 * height. `fit` runs at the end of construction, on show and whenever the parent's window is
 * resized. Closing through either button ends in `done`, which clears the model's pending ask;
 * only `trust` answers it first. The model is held weakly, so the sheet works without it and
 * merely closes.
 */
#include "Tarvik/screens/trust_sheet/trust_sheet.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "CrandleKit/text/copy.h"
#include "CrandleUI/backdrop.h"
#include "CrandleUI/literal_text.h"
#include "CrandleUI/pill_button.h"
#include "CrandleUI/plain_text.h"
#include "CrandleUI/scroll_indicator.h"
#include "Tarvik/model/areas/startup_model.h"
#include "Tarvik/screens/items/layout_pieces.h"
#include "Tarvik/screens/items/mono_text.h"
#include "Tarvik/screens/items/qt_text.h"
#include "Tarvik/screens/items/symbol_mark.h"
#include "TarvikCore/text/words.h"

namespace tarvik::screens {
namespace {

using crandle::ui::Fonts;
using crandle::ui::FontSpec;
using crandle::ui::Ink;
using crandle::ui::PlainText;
using crandle::ui::TwoTone;

constexpr int kSheetPadding = 28;
constexpr int kSheetRegionGap = 12;
constexpr int kSheetCardPadding = 12;
// Serves twice: between blocks of files, and between a file's name and its folder.
constexpr int kSheetBlockGap = 8;
constexpr int kSheetFileGap = 2;
constexpr int kSheetRiskGap = 4;
constexpr int kSheetButtonGap = 8;
constexpr int kSheetButtonsAbove = 4;
constexpr double kSheetFolderSize = 11;
constexpr double kSheetRiskSymbol = 13;

QWidget* riskCard(const TrustSheetLook& look) {
  auto* column = new QVBoxLayout;
  column->setSpacing(kSheetRiskGap);
  for (const std::string& risk : look.risks) {
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    // Aligned to the top so that the symbol stays beside the first line when a long risk wraps.
    // The box is a little larger than the symbol: 15 by 17 for a size of 13.
    row->addWidget(new SymbolMark("exclamationmark.triangle", Ink::primary(), kSheetRiskSymbol,
                                  QSize(int(kSheetRiskSymbol) + 2, int(kSheetRiskSymbol) + 4)),
                   0, Qt::AlignTop);
    row->addWidget(wrappedText(risk, Fonts::title13, Ink::primary()), 1);
    column->addLayout(row);
  }
  column->addWidget(wrappedText(Words::trustRisky(), Fonts::body13, Ink::secondary()));
  return cardAround(column, kSheetCardPadding);
}

// The returned layout has no owner yet; the caller must hand it to a widget or a card. Each block
// may have a heading, a line for having no files, and its file rows.
QLayout* fileColumn(const TrustSheetLook& look) {
  auto* column = new QVBoxLayout;
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(kSheetBlockGap);
  for (const TrustSheetLook::Block& block : look.blocks) {
    auto* lines = new QVBoxLayout;
    lines->setSpacing(kSheetFileGap);
    if (block.heading)
      lines->addWidget(wrappedText(*block.heading, Fonts::title13, Ink::primary()));
    if (block.none) lines->addWidget(wrappedText(*block.none, Fonts::body13, Ink::tertiary()));
    for (const TrustSheetLook::File& file : block.files) {
      auto* row = new QHBoxLayout;
      row->setSpacing(kSheetBlockGap);
      row->addWidget(new PlainText(qText(file.name), Fonts::body13, Ink::primary(), 1));
      // The folder takes the width the name leaves and is shortened on the left, so the end of the
      // path, nearest the file, stays readable.
      row->addWidget(
          new MonoText(qText(file.folder), Ink::tertiary(), 1, Qt::ElideLeft, kSheetFolderSize), 1);
      lines->addLayout(row);
    }
    column->addLayout(lines);
  }
  // Takes up spare height, so the blocks stay together at the top.
  column->addStretch(1);
  return column;
}

}  // namespace

// The look is computed from `ask_`, not from `ask`, which has been moved from by then. This relies
// on `ask_` being declared before `look_`.
TrustSheet::TrustSheet(std::shared_ptr<StartupModel> model, TrustAsk ask, QWidget* parent)
    : QDialog(parent), model_(model), ask_(std::move(ask)), look_(trustSheetLook(ask_)) {
  setWindowModality(Qt::WindowModal);
  setAccessibleName(qText(look_.title));
  backdrop_ = new crandle::ui::Backdrop(this);
  backdrop_->lower();

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(kSheetPadding, kSheetPadding, kSheetPadding, kSheetPadding);
  outer->setSpacing(kSheetRegionGap);
  body_ = new QWidget;
  auto* column = new QVBoxLayout(body_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(kSheetRegionGap);
  column->addWidget(wrappedText(look_.title, Fonts::headline15, Ink::primary()));
  if (look_.risky) column->addWidget(riskCard(look_));
  column->addWidget(wrappedText(look_.body, Fonts::body13, Ink::secondary()));

  QLayout* files = fileColumn(look_);
  // Only a list that scrolls gets the fixed height and sets `fileScroll_`; otherwise the pointer
  // stays null and the card grows with the list.
  if (look_.scrolls()) {
    auto* list = new QWidget;
    list->setLayout(files);
    auto* scroll = clearScroll(list);
    // The file list follows the desktop's scroll bar setting.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setFixedHeight(TrustSheetLook::kScrollHeight);
    fileScroll_ = scroll;
    auto* holder = new QVBoxLayout;
    holder->addWidget(scroll);
    column->addWidget(cardAround(holder, kSheetCardPadding));
  } else {
    column->addWidget(cardAround(files, kSheetCardPadding));
  }

  const auto caption = [&](const std::string& words, const TwoTone& ink) {
    column->addWidget(wrappedText(words, Fonts::captionText, ink));
  };
  if (look_.otherFiles) caption(*look_.otherFiles, Ink::secondary());
  if (look_.homebrew) caption(*look_.homebrew, Ink::secondary());
  for (const std::string& line : look_.leftOut) caption(line, Ink::secondary());
  caption(look_.limit, Ink::tertiary());
  // Where the window is lower than the sheet, what stands above the buttons scrolls.
  bodyScroll_ = clearScroll(body_);
  bodyScroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // The stretch gives the body whatever height the buttons leave, so a low sheet shrinks the body
  // and not the buttons.
  outer->addWidget(bodyScroll_, 1);

  buttons_ = new QHBoxLayout;
  buttons_->setSpacing(kSheetButtonGap);
  buttons_->setContentsMargins(0, kSheetButtonsAbove, 0, 0);
  buttons_->addStretch(1);
  cancel_ = new crandle::ui::PillButton(
      crandle::ui::literalMnemonic(qText(crandle::Copy::Doing::cancel())), false, false);
  trust_ = new crandle::ui::PillButton(crandle::ui::literalMnemonic(qText(look_.trustTitle)),
                                       look_.trustIsDefault, false);
  buttons_->addWidget(cancel_);
  buttons_->addWidget(trust_);
  outer->addLayout(buttons_);
  connect(cancel_, &QAbstractButton::clicked, this, &QDialog::reject);
  connect(trust_, &QAbstractButton::clicked, this, [this] { trust(); });
  // The parent may be a widget inside a window, so the filter goes on its top-level window, whose
  // height limits the sheet.
  if (parent) parent->window()->installEventFilter(this);
  // Must come last: measuring needs the finished body and button row.
  fit();
}

// The texts wrap, so the body is measured at the width left inside the padding: 460 - 2 * 28 =
// 404. The button row's hint already includes the margin above it.
int TrustSheet::wholeHeight() const {
  return 2 * kSheetPadding + body_->heightForWidth(kWidth - 2 * kSheetPadding) + kSheetRegionGap +
         buttons_->sizeHint().height();
}

void TrustSheet::fit() {
  // The texts wrap at the sheet's fixed width; its height follows them, but the sheet stays
  // within its window and the screen, above a least height that keeps the buttons and a line.
  int room = wholeHeight();
  if (const QWidget* parent = parentWidget()) room = std::min(room, parent->window()->height());
  // The window system's frame around the sheet, once it is shown, takes from the screen's room.
  const int frame = frameGeometry().height() - height();
  if (const QScreen* shownOn = screen())
    room = std::min(room, shownOn->availableGeometry().height() - frame);
  const int least = 2 * kSheetPadding + kSheetRegionGap + buttons_->sizeHint().height() +
                    QFontMetrics(font()).height() * 2;
  // The least height wins over a small window, but never exceeds what the texts need. With a whole
  // height of 400 and a least of 134, a window 300 high gives 300 and one 100 high gives 134.
  setFixedSize(kWidth, std::max(room, std::min(least, wholeHeight())));
  if (!isVisible() || !parentWidget()) return;
  // Kept centred over its window, and on the screen.
  const QRect over = parentWidget()->window()->frameGeometry();
  // Uses the size with the frame, because move() places a window by its frame's corner.
  QRect placed(QPoint(0, 0), frameGeometry().size());
  placed.moveCenter(over.center());
  if (const QScreen* shownOn = screen()) {
    const QRect available = shownOn->availableGeometry();
    // The bottom is limited first and the top last, so if both cannot fit, the top edge stays on
    // the screen.
    placed.moveBottom(std::min(placed.bottom(), available.bottom()));
    placed.moveTop(std::max(placed.top(), available.top()));
  }
  move(placed.topLeft());
}

void TrustSheet::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // In the look of the window it shows over.
  crandle::ui::styleScrollIndicator(bodyScroll_->verticalScrollBar(), this);
  // Fitted again because the frame's height and the position only count once the sheet is visible.
  fit();
}

bool TrustSheet::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize && parentWidget() && watched == parentWidget()->window())
    fit();
  return QDialog::eventFilter(watched, event);
}

void TrustSheet::resizeEvent(QResizeEvent* event) {
  // The backdrop is in no layout, so it has to be resized by hand.
  backdrop_->setGeometry(rect());
  QDialog::resizeEvent(event);
}

// The model is answered before accept(), because accept() leads to `done`, which clears the ask.
void TrustSheet::trust() {
  if (auto model = model_.lock()) model->answerTrust(ask_);
  accept();
}

void TrustSheet::keyPressEvent(QKeyEvent* event) {
  const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (isReturn && event->modifiers() == Qt::NoModifier) {
    // Return is Trust's alone, and never for a single suspicious entry.
    if (look_.trustIsDefault) trust();
    // Accepted even when Trust is not the default, so the press goes no further to QDialog's own
    // key handling.
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void TrustSheet::done(int result) {
  // The ids are compared so that closing this sheet does not clear a newer ask that has since
  // taken its place.
  if (auto model = model_.lock(); model && *model->trustAsk && (*model->trustAsk)->id == ask_.id) {
    model->trustAsk.set(std::nullopt);
  }
  QDialog::done(result);
}

}  // namespace tarvik::screens
