#ifndef TARVIK_TARVIK_SCREENS_ITEMS_EXPLAIN_H_
#define TARVIK_TARVIK_SCREENS_ITEMS_EXPLAIN_H_

// A titled explanation card: the title in the title font and primary ink over the line in the
// body font and secondary ink, wrapped onto as many lines as it needs, 16 inside a card of
// radius 14 that takes the full width with its content at the top. Texts are plain text.
// Main thread only.

#include <QString>
#include <QWidget>

namespace crandle::ui {
class Card;
class PlainText;
}  // namespace crandle::ui

namespace tarvik::screens {

class Explain final : public QWidget {
 public:
  Explain(const QString& title, const QString& line, QWidget* parent = nullptr);

  const crandle::ui::Card& card() const { return *card_; }
  const crandle::ui::PlainText& title() const { return *title_; }
  const crandle::ui::PlainText& line() const { return *line_; }

 private:
  crandle::ui::Card* card_;
  crandle::ui::PlainText* title_;
  crandle::ui::PlainText* line_;
};

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_ITEMS_EXPLAIN_H_
