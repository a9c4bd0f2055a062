/*
 * Builds a card with a title above a line of text, all in the constructor, and keeps pointers to
 * the parts for its accessors.
 */
#include "Tarvik/screens/items/explain.h"

#include <QVBoxLayout>

#include "CrandleUI/card.h"
#include "CrandleUI/plain_text.h"

namespace tarvik::screens {
namespace {

using crandle::ui::Fonts;
using crandle::ui::Ink;
using crandle::ui::Radius;
using crandle::ui::Space;

}  // namespace

Explain::Explain(const QString& title, const QString& line, QWidget* parent)
    : QWidget(parent),
      card_(new crandle::ui::Card(Radius::card, this)),
      title_(new crandle::ui::PlainText(title, Fonts::title13, Ink::primary(), 0)),
      line_(new crandle::ui::PlainText(line, Fonts::body13, Ink::secondary(), 0)) {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(card_);
  auto* column = new QVBoxLayout(card_);
  const int inset = static_cast<int>(Space::l);
  column->setContentsMargins(inset, inset, inset, inset);
  column->setSpacing(static_cast<int>(Space::xs));
  // The texts were made without a parent; joining the card's layout makes them the card's
  // children, which it destroys with itself.
  column->addWidget(title_);
  column->addWidget(line_);
  // Takes the spare height when the card is taller than its texts, so that they stay at the top.
  column->addStretch(1);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

}  // namespace tarvik::screens
