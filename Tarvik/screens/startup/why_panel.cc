/*
 * Lays out a verdict's reasons as titled cards, one for each group that whyGroups returns. The
 * constructor does all the building and reasonRow makes the single rows; afterwards the panel does
 * not change, so another entry needs another panel. The cards are kept in group order so that rows
 * can find a card's rows again by their object name.
 */
#include "Tarvik/screens/startup/why_panel.h"

#include <QVBoxLayout>

#include "CrandleUI/card.h"
#include "CrandleUI/hairline.h"
#include "CrandleUI/plain_text.h"
#include "CrandleUI/section_label.h"
#include "Tarvik/screens/items/mono_text.h"
#include "Tarvik/screens/items/qt_text.h"
#include "Tarvik/screens/items/symbol_mark.h"
#include "Tarvik/screens/logic/why_panel.h"

namespace tarvik::screens {
namespace {

using crandle::ui::Fonts;
using crandle::ui::Ink;

constexpr int kWhyGroupGap = 16;
constexpr int kWhyTitleGap = 8;
constexpr int kWhyRowSide = 16;
constexpr int kWhyRowTopBottom = 12;
constexpr int kWhyRowGap = 12;
constexpr int kWhyTextGap = 3;
constexpr int kWhySymbolColumn = 20;
constexpr double kWhySymbolSize = 12;
constexpr char kWhyRowName[] = "reasonRow";

// Returns a widget without a parent; the card's layout takes it over. The texts are gathered as
// they are added, so the accessible name follows the order on screen: a reason with a note but no
// place or script reads "sentence, note".
QWidget* reasonRow(const WhyRow& row, const char* symbol) {
  auto* widget = new QWidget;
  widget->setObjectName(kWhyRowName);
  auto* line = new QHBoxLayout(widget);
  line->setContentsMargins(kWhyRowSide, kWhyRowTopBottom, kWhyRowSide, kWhyRowTopBottom);
  line->setSpacing(kWhyRowGap);
  // Made before the symbol, whose box takes its height from this text's size hint.
  auto* sentence =
      new crandle::ui::PlainText(qText(row.sentence), Fonts::title13, Ink::primary(), 0);
  // The symbol sits level with the first line of the sentence.
  line->addWidget(new SymbolMark(symbol, Ink::secondary(), kWhySymbolSize,
                                 QSize(kWhySymbolColumn, sentence->sizeHint().height())),
                  0, Qt::AlignTop);
  auto* column = new QVBoxLayout;
  column->setSpacing(kWhyTextGap);
  column->addWidget(sentence);
  QStringList spoken{sentence->text()};
  if (row.where) {
    // Cut on the left, so the end of a long place stays readable; the script line below is cut on
    // the right and keeps its start.
    auto* where = new MonoText(qText(*row.where), Ink::secondary(), 1, Qt::ElideLeft);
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
  groups->setSpacing(kWhyGroupGap);
  for (const WhyGroup& group : whyGroups(entry.verdict)) {
    auto* block = new QVBoxLayout;
    block->setSpacing(kWhyTitleGap);
    block->addWidget(new crandle::ui::SectionLabel(qText(group.title)));
    auto* card = new crandle::ui::Card(crandle::ui::Radius::card);
    auto* rows = new QVBoxLayout(card);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    for (std::size_t i = 0; i < group.rows.size(); ++i) {
      // Lines go between rows, not around them: three rows get two hairlines.
      if (i > 0) rows->addWidget(new crandle::ui::Hairline);
      rows->addWidget(reasonRow(group.rows[i], group.symbol));
    }
    block->addWidget(card);
    groups->addLayout(block);
    // The cards belong to the widget tree; this list just points at them, and its index is the
    // group's index.
    cards_.push_back(card);
  }
  // Takes up spare height, so the cards stay together at the top.
  groups->addStretch(1);
}

// An index past the last card throws std::out_of_range. The name filter leaves out the hairlines,
// which are children of the card too.
std::vector<QWidget*> WhyPanel::rows(std::size_t card) const {
  std::vector<QWidget*> found;
  for (QWidget* child :
       cards_.at(card)->findChildren<QWidget*>(kWhyRowName, Qt::FindDirectChildrenOnly))
    found.push_back(child);
  return found;
}

}  // namespace tarvik::screens
