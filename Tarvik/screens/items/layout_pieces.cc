/*
 * Builds small widgets and layouts with plain `new` and returns them as raw pointers, keeping none
 * of them. Apart from fillingCard, whose card becomes a child of `host`, the results have no
 * parent until the caller places them in a layout or widget.
 */
#include "Tarvik/screens/items/layout_pieces.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "CrandleUI/busy_bar.h"
#include "CrandleUI/literal_text.h"
#include "CrandleUI/scroll_keys.h"
#include "Tarvik/screens/items/qt_text.h"

namespace tarvik::screens {

crandle::ui::PlainText* wrappedText(const std::string& words, const crandle::ui::FontSpec& font,
                                    const crandle::ui::TwoTone& ink, int lines) {
  return new crandle::ui::PlainText(qText(words), font, ink, lines);
}

crandle::ui::Card* cardAround(QLayout* content, int padding) {
  auto* card = new crandle::ui::Card(crandle::ui::Radius::card);
  auto* inside = new QVBoxLayout(card);
  inside->setContentsMargins(padding, padding, padding, padding);
  inside->addLayout(content);
  return card;
}

crandle::ui::Card* fillingCard(QWidget* host, double radius) {
  // `host` must have no layout yet, since Qt refuses a second one on the same widget.
  auto* outer = new QVBoxLayout(host);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* card = new crandle::ui::Card(radius);
  outer->addWidget(card);
  return card;
}

QScrollArea* clearScroll(QWidget* content) {
  auto* scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidget(content);
  // This has to follow setWidget, which turns the content's autoFillBackground on; run earlier,
  // the loop's `false` would be undone.
  for (QWidget* layer : {static_cast<QWidget*>(scroll), scroll->viewport(), content}) {
    QPalette clear = layer->palette();
    clear.setColor(QPalette::Window, Qt::transparent);
    layer->setPalette(clear);
    layer->setAutoFillBackground(false);
  }
  new crandle::ui::ScrollKeys(scroll, crandle::ui::Radius::card);
  return scroll;
}

QWidget* centredBusyBar(const std::string& sentence, int width) {
  auto* bar = new crandle::ui::BusyBar(qText(sentence), std::nullopt, std::nullopt);
  bar->setMaximumWidth(width);
  bar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  auto* holder = new QWidget;
  auto* rows = new QVBoxLayout(holder);
  rows->setContentsMargins(0, 0, 0, 0);
  auto* line = new QHBoxLayout;
  // The bar's stretch outweighs the margins' until it reaches its width.
  constexpr int kBarStretch = 1000;
  line->addStretch(1);
  // With `width` 400 on a 1000 px line, the bar stops at 400 and each margin takes 300. On a 300
  // px line the bar gets 1000 of 1002 shares, about 299 px, so it shrinks with the line instead of
  // sharing it evenly with the margins.
  line->addWidget(bar, kBarStretch);
  line->addStretch(1);
  rows->addStretch(1);
  rows->addLayout(line);
  rows->addStretch(1);
  return holder;
}

crandle::ui::PillButton* plainButton(const std::string& title) {
  return new crandle::ui::PillButton(crandle::ui::literalMnemonic(qText(title)), false, false);
}

}  // namespace tarvik::screens
