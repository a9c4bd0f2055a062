#ifndef TARVIK_CRANDLEUI_SETTINGS_CARDS_H_
#define TARVIK_CRANDLEUI_SETTINGS_CARDS_H_

// The building blocks of a settings tab in the glass look: SettingsCard (rows on one card,
// an optional section label above, a hairline between the rows that are shown), SettingsRow (a
// title and a detail with a control at the trailing edge), SettingsSwitch (a row whose control
// is the kit's switch; a click anywhere on the row flips it) and RowTitle, the title-and-detail
// block both rows share. They look the same wherever they are shown. Texts are plain text.
// Main thread only.

#include <QLabel>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "CrandleUI/logic/tokens.h"

class QVBoxLayout;

namespace crandle::ui {

class GlowSwitch;
class SectionLabel;

// A plain-text label in a font of the type scale and an ink token, which it follows when the
// appearance changes.
class InkLabel final : public QLabel {
 public:
  InkLabel(const QString& text, const FontSpec& font, const TwoTone& ink,
           QWidget* parent = nullptr);

  void setInk(const TwoTone& ink);
  // The height of the text wrapped at `width`, or at the label's maximum width when that is
  // narrower: a layout offers its whole width, but the label is never laid out wider.
  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TwoTone ink_;
};

// The title (Fonts::title13, Ink.primary) over the detail (Fonts::captionText, Ink.secondary),
// 2 px apart; an absent or empty detail is not shown. Both lines wrap and take all the width
// offered. One element for assistive technologies, named by both lines.
class RowTitle final : public QWidget {
 public:
  RowTitle(std::optional<QString> title, std::optional<QString> detail, QWidget* parent = nullptr);

  void setDetail(std::optional<QString> detail);
  // Null when absent.
  InkLabel* title() const { return title_; }
  InkLabel* detail() const { return detail_; }

 private:
  void name();

  InkLabel* title_ = nullptr;
  InkLabel* detail_;
};

// A row: the RowTitle, 12 px, then `trailing` at its own size; 12 px above and below.
class SettingsRow final : public QWidget {
 public:
  SettingsRow(std::optional<QString> title, std::optional<QString> detail,
              QWidget* trailing = nullptr, QWidget* parent = nullptr);

  RowTitle* rowTitle() const { return title_; }
  QWidget* trailing() const { return trailing_; }

 private:
  RowTitle* title_;
  QWidget* trailing_;
};

// A row with the kit's switch at its trailing edge. A click anywhere on it flips the switch;
// `onFlip` hears the wanted value and its owner decides what the switch then shows.
class SettingsSwitch final : public QWidget {
 public:
  SettingsSwitch(const QString& title, std::optional<QString> detail, bool isOn,
                 QWidget* parent = nullptr);

  bool isOn() const;
  // Shows the value without reporting it.
  void setOn(bool on);
  void onFlip(std::function<void(bool)> flip) { onFlip_ = std::move(flip); }
  RowTitle* rowTitle() const { return title_; }
  GlowSwitch* control() const { return switch_; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  RowTitle* title_;
  GlowSwitch* switch_;
  std::function<void(bool)> onFlip_;
};

// Rows on one card (Radius.card, 16 px inside at both sides), under a section label when
// titled. A hairline of Surface.hairline lies between each two rows that are shown, so hiding
// a row hides its hairline too.
class SettingsCard final : public QWidget {
 public:
  explicit SettingsCard(std::optional<QString> title, QWidget* parent = nullptr);

  // Adds a row at the end; the card takes it over.
  void addRow(QWidget* row);
  // Null without a title.
  SectionLabel* label() const { return label_; }
  QWidget* card() const { return card_; }
  // The hairline above each row, shown or not (never above the first row shown).
  const std::vector<QWidget*>& hairlines() const { return hairlines_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void placeHairlines();

  SectionLabel* label_ = nullptr;
  QWidget* card_;
  QVBoxLayout* rows_;
  std::vector<QWidget*> rowWidgets_;
  std::vector<QWidget*> hairlines_;
};

// Whether `event` (a parent change or a show) finds the settings window's glass setting
// (UiEnv::settingsGlass) differing from `glass`, the look a tab was built in: the tab then
// rebuilds in the other look.
bool settingsLookChanged(const QWidget& tab, const QEvent& event, bool glass);

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_SETTINGS_CARDS_H_
