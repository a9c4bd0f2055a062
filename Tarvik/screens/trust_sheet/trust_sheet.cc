#include "Tarvik/screens/trust_sheet/trust_sheet.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "CrandleKit/text/copy.h"
#include "CrandleUI/backdrop.h"
#include "CrandleUI/glass.h"
#include "CrandleUI/literal_text.h"
#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/plain_text.h"
#include "CrandleUI/symbols.h"
#include "Tarvik/screens/items/mono_text.h"
#include "Tarvik/screens/items/qt_text.h"
#include "TarvikCore/text/words.h"

namespace tarvik::screens {
namespace {

using crandle::ui::Fonts;
using crandle::ui::FontSpec;
using crandle::ui::Ink;
using crandle::ui::PlainText;
using crandle::ui::TwoTone;

constexpr int kPadding = 28;
constexpr int kRegionGap = 12;
constexpr int kCardPadding = 12;
constexpr int kBlockGap = 8;
constexpr int kFileGap = 2;
constexpr int kRiskGap = 4;
constexpr int kButtonGap = 8;
constexpr int kButtonsAbove = 4;
constexpr double kFolderSize = 11;
constexpr double kRiskSymbol = 13;

PlainText* text(const std::string& words, const FontSpec& font, const TwoTone& ink) {
  return new PlainText(qText(words), font, ink, 0);
}

// A card of radius 14 with `content`'s layout inside, 12 in from its edges.
crandle::ui::Card* cardAround(QLayout* content) {
  auto* card = new crandle::ui::Card(crandle::ui::Radius::card);
  auto* inside = new QVBoxLayout(card);
  inside->setContentsMargins(kCardPadding, kCardPadding, kCardPadding, kCardPadding);
  inside->addLayout(content);
  return card;
}

// The warning triangle before a risk's sentence.
class RiskMark final : public QWidget {
 public:
  RiskMark() { setFixedSize(static_cast<int>(kRiskSymbol) + 2, static_cast<int>(kRiskSymbol) + 4); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    crandle::ui::drawSymbol(painter, "exclamationmark.triangle",
                            QRectF(0, 2, kRiskSymbol, kRiskSymbol),
                            crandle::ui::tokenColor(Ink::primary(), this));
  }
};

QWidget* riskCard(const TrustSheetLook& look) {
  auto* column = new QVBoxLayout;
  column->setSpacing(kRiskGap);
  for (const std::string& risk : look.risks) {
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    row->addWidget(new RiskMark, 0, Qt::AlignTop);
    row->addWidget(text(risk, Fonts::title13, Ink::primary()), 1);
    column->addLayout(row);
  }
  column->addWidget(text(Words::trustRisky(), Fonts::body13, Ink::secondary()));
  return cardAround(column);
}

QLayout* fileColumn(const TrustSheetLook& look) {
  auto* column = new QVBoxLayout;
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(kBlockGap);
  for (const TrustSheetLook::Block& block : look.blocks) {
    auto* lines = new QVBoxLayout;
    lines->setSpacing(kFileGap);
    if (block.heading) lines->addWidget(text(*block.heading, Fonts::title13, Ink::primary()));
    for (const TrustSheetLook::File& file : block.files) {
      auto* row = new QHBoxLayout;
      row->setSpacing(kBlockGap);
      row->addWidget(new PlainText(qText(file.name), Fonts::body13, Ink::primary(), 1));
      row->addWidget(
          new MonoText(qText(file.folder), Ink::tertiary(), 1, Qt::ElideLeft, kFolderSize), 1);
      lines->addLayout(row);
    }
    column->addLayout(lines);
  }
  column->addStretch(1);
  return column;
}

}  // namespace

TrustSheet::TrustSheet(std::shared_ptr<TarvikModel> model, TrustAsk ask, QWidget* parent)
    : QDialog(parent), model_(model), ask_(std::move(ask)), look_(trustSheetLook(ask_)) {
  setWindowModality(Qt::WindowModal);
  backdrop_ = new crandle::ui::Backdrop(this);
  backdrop_->lower();

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
  column->setSpacing(kRegionGap);
  column->addWidget(text(look_.title, Fonts::headline15, Ink::primary()));
  if (look_.risky) column->addWidget(riskCard(look_));
  column->addWidget(text(look_.body, Fonts::body13, Ink::secondary()));

  QLayout* files = fileColumn(look_);
  if (look_.scrolls()) {
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setFixedHeight(TrustSheetLook::kScrollHeight);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* list = new QWidget;
    list->setLayout(files);
    scroll->setWidget(list);
    // The list lies on the card: nothing of the scroll view paints over it.
    for (QWidget* layer : {static_cast<QWidget*>(scroll), scroll->viewport(), list}) {
      QPalette clear = layer->palette();
      clear.setColor(QPalette::Window, Qt::transparent);
      layer->setPalette(clear);
      layer->setAutoFillBackground(false);
    }
    fileScroll_ = scroll;
    auto* holder = new QVBoxLayout;
    holder->addWidget(scroll);
    column->addWidget(cardAround(holder));
  } else {
    column->addWidget(cardAround(files));
  }

  const auto caption = [&](const std::string& words, const TwoTone& ink) {
    column->addWidget(text(words, Fonts::captionText, ink));
  };
  if (look_.otherFiles) caption(*look_.otherFiles, Ink::secondary());
  if (look_.homebrew) caption(*look_.homebrew, Ink::secondary());
  for (const std::string& line : look_.leftOut) caption(line, Ink::secondary());
  caption(look_.limit, Ink::tertiary());

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(kButtonGap);
  buttons->setContentsMargins(0, kButtonsAbove, 0, 0);
  buttons->addStretch(1);
  cancel_ = new crandle::ui::PillButton(
      crandle::ui::literalMnemonic(qText(crandle::Copy::Doing::cancel())), false, false);
  trust_ = new crandle::ui::PillButton(crandle::ui::literalMnemonic(qText(look_.trustTitle)),
                                       look_.trustIsDefault, false);
  buttons->addWidget(cancel_);
  buttons->addWidget(trust_);
  column->addLayout(buttons);
  connect(cancel_, &QAbstractButton::clicked, this, &QDialog::reject);
  connect(trust_, &QAbstractButton::clicked, this, [this] { trust(); });
  // The texts wrap at the sheet's fixed width; its height follows them.
  setFixedSize(kWidth, column->totalHeightForWidth(kWidth));
}

void TrustSheet::resizeEvent(QResizeEvent* event) {
  backdrop_->setGeometry(rect());
  QDialog::resizeEvent(event);
}

void TrustSheet::trust() {
  if (auto model = model_.lock()) model->answerTrust(ask_);
  accept();
}

void TrustSheet::keyPressEvent(QKeyEvent* event) {
  const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (isReturn && event->modifiers() == Qt::NoModifier) {
    // Return is Trust's alone, and never for a single suspicious entry.
    if (look_.trustIsDefault) trust();
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void TrustSheet::done(int result) {
  if (auto model = model_.lock(); model && *model->trustAsk && (*model->trustAsk)->id == ask_.id) {
    model->trustAsk.set(std::nullopt);
  }
  QDialog::done(result);
}

}  // namespace tarvik::screens
