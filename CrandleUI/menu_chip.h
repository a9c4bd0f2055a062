#ifndef TARVIK_CRANDLEUI_MENU_CHIP_H_
#define TARVIK_CRANDLEUI_MENU_CHIP_H_

// The kit's compact chooser: a capsule chip (Surface.control with a 1 px Surface.controlStroke
// edge, at least 26 high and never taller) showing the current choice's name on one line and
// small up-and-down chevrons, that opens a pop-up menu of the choices at once when pressed.
// The menu's sections are set apart by dividers, a titled section carries a header, the
// current choice is checked, disabled entries cannot be chosen; choosing an entry writes it
// into the owner's binding, also when it is already the choice. The chip reads the binding
// each time it draws and each time the menu opens. To assistive technologies it is named by
// its title and valued by the choice's name. Texts are plain text. Main thread only.

#include <QMenu>
#include <QString>
#include <QToolButton>
#include <functional>
#include <string>
#include <vector>

#include "CrandleUI/logic/menu_chip.h"
#include "CrandleUI/logic/value_binding.h"

namespace crandle::ui {

// The chip over its menu's lines, whatever the values are.
class MenuChipButton final : public QToolButton {
  Q_OBJECT

 public:
  static constexpr int kMinimumHeight = 26;
  static constexpr int kPadding = 10;

  struct Source {
    std::function<std::string()> face;  // the current choice's name
    std::function<std::vector<MenuLine>()> lines;
    std::function<void(const MenuLine&)> choose;
  };

  MenuChipButton(const QString& title, Source source, QWidget* parent = nullptr);

  QString faceText() const;
  // Fills the menu from the lines as they are now (done each time it opens).
  void refill();

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Source source_;
  QMenu* menu_;
};

// A chip over sections of values.
template <typename Value>
MenuChipButton* menuChip(const QString& title, ValueBinding<Value> selection,
                         std::vector<MenuSection<Value>> sections,
                         std::function<std::string(const Value&)> label,
                         std::function<bool(const Value&)> disabled, QWidget* parent = nullptr) {
  auto shared = std::make_shared<std::vector<MenuSection<Value>>>(std::move(sections));
  MenuChipButton::Source source{[selection, label] { return label(selection.get()); },
                                [selection, shared, label, disabled] {
                                  return menuLines<Value>(*shared, selection.get(), label,
                                                          disabled);
                                },
                                [selection, shared](const MenuLine& line) {
                                  selection.set((*shared)[line.section].values[line.index]);
                                }};
  return new MenuChipButton(title, std::move(source), parent);
}

// A chip over a flat list of values, every one choosable.
template <typename Value>
MenuChipButton* menuChip(const QString& title, ValueBinding<Value> selection,
                         std::vector<Value> options, std::function<std::string(const Value&)> label,
                         QWidget* parent = nullptr) {
  return menuChip<Value>(title, std::move(selection), flatMenu<Value>(std::move(options)),
                         std::move(label), {}, parent);
}

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_MENU_CHIP_H_
