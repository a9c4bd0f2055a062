/*
 * Builds a button that shows one value out of a list and lets a menu change it, then checks its
 * menu, face and accessibility texts. The selection lives behind a ValueBinding, not in the chip:
 * triggering an entry writes through the binding, and the face and check marks come from reading
 * it back. The helpers refill the menu before looking at its actions, so they see the binding's
 * value of that moment. The last test renders chips in both looks and compares single pixels.
 */
#include "CrandleUI/menu_chip.h"

#include <gtest/gtest.h>

#include <QAccessible>

#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/testing/screenshot.h"

namespace crandle::ui {
namespace {

using testing::colorOf;
using testing::pixelNear;

std::string named(const std::string& value) { return value; }

// The menu's actions as "-" for a divider, "[Title]" for a header and the entry's text with
// "*" when checked and "~" when disabled.
QStringList shape(MenuChipButton* chip) {
  chip->refill();
  QStringList lines;
  for (QAction* action : chip->menu()->actions()) {
    if (action->isSeparator()) {
      // A section header is itself a separator, one that carries text, so the text alone tells it
      // from a plain divider.
      lines << (action->text().isEmpty() ? "-" : "[" + action->text() + "]");
      continue;
    }
    lines << action->text() + (action->isChecked() ? "*" : "") + (action->isEnabled() ? "" : "~");
  }
  return lines;
}

// Gives null when no entry has that text, and the tests trigger the result unchecked, so the text
// has to match exactly. Look the action up again rather than keep it over a refill.
QAction* entry(MenuChipButton* chip, const QString& text) {
  chip->refill();
  for (QAction* action : chip->menu()->actions())
    if (!action->isSeparator() && action->text() == text) return action;
  return nullptr;
}

TEST(MenuChipTest, AFlatChipHasNoDividersOrHeaders) {
  testing::ensureApplication();
  auto selection = ValueBinding<std::string>::held("Day");
  std::unique_ptr<MenuChipButton> chip(menuChip<std::string>(
      "Period", selection, std::vector<std::string>{"Day", "Week", "Month"}, named));
  EXPECT_EQ(shape(chip.get()), (QStringList{"Day*", "Week", "Month"}));
  EXPECT_EQ(chip->popupMode(), QToolButton::InstantPopup);
}

TEST(MenuChipTest, SectionsAreSetApartAndAnEmptyTitledOneShowsOnlyItsDivider) {
  testing::ensureApplication();
  auto selection = ValueBinding<std::string>::held("B & C");
  // The first section needs no divider above its header; the untitled second gets a plain one. The
  // third has no values, so its header is dropped and the last "-" remains.
  std::unique_ptr<MenuChipButton> chip(menuChip<std::string>(
      "Sort", selection, {{"By name", {"A", "B & C"}}, {std::nullopt, {"Size"}}, {"Empty", {}}},
      named, [](const std::string& v) { return v == "Size"; }));
  // "&" is shown as it is, never a mnemonic.
  EXPECT_EQ(shape(chip.get()), (QStringList{"[By name]", "A", "B && C*", "-", "Size~", "-"}));
}

TEST(MenuChipTest, ChoosingWritesAlsoTheChosenOneButNeverADisabledOne) {
  testing::ensureApplication();
  std::vector<std::string> writes;
  std::string current = "Day";
  // The lambdas hold references to `writes` and `current`, which therefore stand before the chip
  // and outlive it.
  ValueBinding<std::string> selection{[&] { return current; },
                                      [&](const std::string& v) {
                                        writes.push_back(v);
                                        current = v;
                                      }};
  std::unique_ptr<MenuChipButton> chip(
      menuChip<std::string>("Period", selection, {{std::nullopt, {"Day", "Week", "Month"}}}, named,
                            [](const std::string& v) { return v == "Month"; }));
  entry(chip.get(), "Week")->trigger();
  EXPECT_EQ(chip->faceText(), "Week");
  // Week is already chosen, yet it is written a second time.
  entry(chip.get(), "Week")->trigger();
  EXPECT_EQ(writes, (std::vector<std::string>{"Week", "Week"}));
  // Changed behind the chip's back: the entry is checked as the current value though it cannot be
  // chosen.
  current = "Month";
  EXPECT_EQ(shape(chip.get()), (QStringList{"Day", "Week", "Month*~"}));
  // QAction::trigger() does nothing on a disabled action, so the count stays at 2.
  entry(chip.get(), "Month")->trigger();
  EXPECT_EQ(writes.size(), 2u);
}

TEST(MenuChipTest, ASelectionOutsideTheValuesIsNamedAndNothingIsChecked) {
  testing::ensureApplication();
  auto selection = ValueBinding<int>::held(7);
  std::unique_ptr<MenuChipButton> chip(
      menuChip<int>("Count", selection, std::vector<int>{1, 2},
                    [](const int& v) { return "n" + std::to_string(v); }));
  EXPECT_EQ(chip->faceText(), "n7");
  EXPECT_EQ(shape(chip.get()), (QStringList{"n1", "n2"}));
  QAccessibleInterface* access = QAccessible::queryAccessibleInterface(chip.get());
  EXPECT_EQ(access->text(QAccessible::Name), "Count");
  EXPECT_EQ(access->text(QAccessible::Value), "n7");
}

TEST(MenuChipScreenshotTest, ACapsuleOfOneHeightWhateverTheName) {
  for (AppearanceMatch match : {AppearanceMatch::light, AppearanceMatch::dark}) {
    const bool dark = match == AppearanceMatch::dark;
    testing::Stage stage(QSize(420, 100), match, Tone{dark ? 0x202020u : 0xFFFFFFu, 1});
    MenuChipButton* chip =
        menuChip<std::string>("Period", ValueBinding<std::string>::held("Week"),
                              std::vector<std::string>{"Day", "Week"}, named, &stage.root());
    chip->setGeometry(QRect(QPoint(10, 10), chip->sizeHint()));
    const std::string longName(80, 'w');
    MenuChipButton* wide =
        menuChip<std::string>("Period", ValueBinding<std::string>::held(longName),
                              std::vector<std::string>{longName}, named, &stage.root());
    wide->setGeometry(10, 50, 200, wide->sizeHint().height());
    stage.show();
    const QImage image = testing::render(stage.root());
    testing::savePng(image, dark ? "menu-chip-dark" : "menu-chip-light");

    EXPECT_EQ(chip->height(), 26);
    EXPECT_EQ(wide->sizeHint().height(), 26);
    const QColor background = stage.background();
    // Stroke and fill may be translucent, so the expected colours are composed in paint order:
    // fill over the stage, then stroke over that fill.
    const QColor fill = testing::over(colorOf(Surface::control().resolve(match)), background);
    const QColor edge = testing::over(colorOf(Surface::controlStroke().resolve(match)), fill);
    const QRect box = chip->geometry();
    EXPECT_TRUE(pixelNear(image, QPoint(box.center().x(), box.top()), edge));
    EXPECT_TRUE(pixelNear(image, QPoint(box.center().x(), box.bottom()), edge));
    // A height of 26 gives the ends a radius of 13, so 12 in from the left the outline is almost
    // at the top and 2 rows down is plain fill.
    EXPECT_TRUE(pixelNear(image, QPoint(box.left() + 12, box.top() + 2), fill));
    EXPECT_TRUE(pixelNear(image, box.topLeft(), background));
  }
}

}  // namespace
}  // namespace crandle::ui
