#include "Tarvik/screens/startup/why_panel.h"

#include <QPainter>
#include <QVBoxLayout>

#include "CrandleUI/glass.h"
#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/plain_text.h"
#include "CrandleUI/symbols.h"
#include "Tarvik/screens/items/hairline.h"
#include "Tarvik/screens/items/mono_text.h"
#include "Tarvik/screens/items/qt_text.h"
#include "Tarvik/screens/logic/why_panel.h"

namespace tarvik::screens {
namespace {

using crandle::ui::Fonts;
using crandle::ui::Ink;

constexpr int kGroupGap = 16;
constexpr int kTitleGap = 8;
constexpr int kRowSide = 16;
constexpr int kRowTopBottom = 12;
constexpr int kRowGap = 12;
constexpr int kTextGap = 3;
constexpr int kSymbolColumn = 20;
constexpr double kSymbolSize = 12;
constexpr char kRowName[] = "reasonRow";

// The group's symbol, level with the first line of the sentence; hidden from accessibility.
class ReasonSymbol final : public QWidget {
 public:
  ReasonSymbol(const char* symbol, int firstLine) : symbol_(symbol), firstLine_(firstLine) {
    setFixedSize(kSymbolColumn, firstLine);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box((width() - kSymbolSize) / 2, (firstLine_ - kSymbolSize) / 2, kSymbolSize,
                     kSymbolSize);
    crandle::ui::drawSymbol(painter, symbol_, box, crandle::ui::tokenColor(Ink::secondary(), this));
  }

 private:
  const char* symbol_;
  int firstLine_;
};

QWidget* reasonRow(const WhyRow& row, const char* symbol) {
  auto* widget = new QWidget;
  widget->setObjectName(kRowName);
  auto* line = new QHBoxLayout(widget);
  line->setContentsMargins(kRowSide, kRowTopBottom, kRowSide, kRowTopBottom);
  line->setSpacing(kRowGap);
  auto* sentence =
      new crandle::ui::PlainText(qText(row.sentence), Fonts::title13, Ink::primary(), 0);
  line->addWidget(new ReasonSymbol(symbol, sentence->sizeHint().height()), 0, Qt::AlignTop);
  auto* column = new QVBoxLayout;
  column->setSpacing(kTextGap);
  column->addWidget(sentence);
  QStringList spoken{sentence->text()};
  if (row.where) {
    auto* where = new MonoText(qText(*row.where), Ink::secondary(), 1, Qt::ElideMiddle);
    column->addWidget(where);
    spoken << where->text();
  }
  if (row.scriptLine) {
    auto* script = new MonoText(qText(*row.scriptLine), Ink::tertiary(), 2, Qt::ElideRight);
    column->addWidget(script);
    spoken << script->text();
  }
  if (row.note) {
    auto* note =
        new crandle::ui::PlainText(qText(*row.note), Fonts::captionText, Ink::tertiary(), 0);
    column->addWidget(note);
    spoken << note->text();
  }
  line->addLayout(column, 1);
  widget->setAccessibleName(spoken.join(", "));
  return widget;
}

}  // namespace

WhyPanel::WhyPanel(const StartupEntry& entry, QWidget* parent) : QWidget(parent) {
  auto* groups = new QVBoxLayout(this);
  groups->setContentsMargins(0, 0, 0, 0);
  groups->setSpacing(kGroupGap);
  for (const WhyGroup& group : whyGroups(entry.verdict)) {
    auto* block = new QVBoxLayout;
    block->setSpacing(kTitleGap);
    block->addWidget(new crandle::ui::SectionLabel(qText(group.title)));
    auto* card = new crandle::ui::Card(crandle::ui::Radius::card);
    auto* rows = new QVBoxLayout(card);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    for (std::size_t i = 0; i < group.rows.size(); ++i) {
      if (i > 0) rows->addWidget(new Hairline);
      rows->addWidget(reasonRow(group.rows[i], group.symbol));
    }
    block->addWidget(card);
    groups->addLayout(block);
    cards_.push_back(card);
  }
  groups->addStretch(1);
}

std::vector<QWidget*> WhyPanel::rows(std::size_t card) const {
  std::vector<QWidget*> found;
  for (QWidget* child :
       cards_.at(card)->findChildren<QWidget*>(kRowName, Qt::FindDirectChildrenOnly))
    found.push_back(child);
  return found;
}

}  // namespace tarvik::screens
