// The Why panel as drawn: its cards in order, rows split by hairlines, evidence shown once.

#include "Tarvik/screens/startup/why_panel.h"

#include <gtest/gtest.h>

#include "CrandleUI/card.h"
#include "CrandleUI/hairline.h"
#include "CrandleUI/section_label.h"
#include "CrandleUI/testing/screenshot.h"
#include "Tarvik/screens/items/mono_text.h"
#include "Tarvik/screens/logic/tests/screen_logic_fixture.h"
#include "TarvikCore/text/words.h"

namespace tarvik::screens {
namespace {

using crandle::ui::AppearanceMatch;
using Kind = Reason::Kind;

// Wraps `reasons` in a suspicious startup entry built on the fixture's agent, so that only the
// reasons differ between the tests.
StartupEntry explained(std::vector<Reason> reasons) {
  return testing::entryAt(Level::suspicious, tarvik::testing::agent(), std::move(reasons));
}

// The widgets of type T below `parent` (findChildren casts by the meta-object, which classes
// without one of their own share with QWidget).
template <class T>
std::vector<T*> childrenOf(const QWidget& parent) {
  // Widgets come in the order findChildren walks the tree, which is what lets the test take
  // labels[0] as the first card's label and labels[2] as the last's.
  std::vector<T*> found;
  for (QWidget* child : parent.findChildren<QWidget*>())
    if (auto* typed = dynamic_cast<T*>(child)) found.push_back(typed);
  return found;
}

// The texts come in child order, so comparing the list checks both the words and the order in
// which the row added them.
QStringList monoTexts(const QWidget& row) {
  QStringList texts;
  for (const MonoText* text : row.findChildren<MonoText*>()) texts << text->text();
  return texts;
}

// Five reasons must make three cards: the script line alone under trouble, the three weak ones
// together in the middle, and the readAll one last under ordinary. The whole check runs once per
// appearance, since the last part compares drawn colours.
TEST(WhyPanelWidgetTest, CardsInOrderWithHairlinesBetweenRows) {
  const auto weak = Reason::Weight::weak;
  const StartupEntry entry = explained({
      Reason{
          .kind = Kind::fetchesAndRuns, .file = "/a/b/run.sh", .line = 12, .text = "curl x | sh"},
      Reason{.kind = Kind::noSignature,
             .evidence = "/a/b/tool",
             .file = "/a/b/tool",
             .weightHere = weak},
      Reason{.kind = Kind::noSignature,
             .evidence = "/a/b/tool",
             .file = "/a/b/tool",
             .weightHere = weak},
      Reason{.kind = Kind::adHoc, .evidence = "/a/b/other", .weightHere = weak},
      Reason{.kind = Kind::readAll},
  });
  for (const auto appearance : {AppearanceMatch::light, AppearanceMatch::dark}) {
    const bool dark = appearance == AppearanceMatch::dark;
    const crandle::ui::Tone background =
        dark ? crandle::ui::Tone{0x1E1E22, 1} : crandle::ui::Tone{0xF4F4F6, 1};
    crandle::ui::testing::Stage stage(QSize(520, 620), appearance, background);
    auto* panel = new WhyPanel(entry, &stage.root());
    panel->setGeometry(20, 20, 480, 580);
    stage.show();

    // An assert, because the indexing by card, label and row that follows would run past the end
    // if a size were wrong.
    ASSERT_EQ(panel->cards().size(), 3u);
    const auto labels = childrenOf<crandle::ui::SectionLabel>(*panel);
    ASSERT_EQ(labels.size(), 3);
    // The labels show their words in capitals, hence toUpper() on the expected text.
    EXPECT_EQ(labels[0]->shownText(), QString::fromStdString(Words::groupTrouble()).toUpper());
    EXPECT_EQ(labels[2]->shownText(), QString::fromStdString(Words::groupOrdinary()).toUpper());

    // Trouble: the script line's file and line, and the quoted line.
    const auto trouble = panel->rows(0);
    ASSERT_EQ(trouble.size(), 1u);
    EXPECT_EQ(monoTexts(*trouble[0]), (QStringList{"run.sh, line 12", "curl x | sh"}));
    // Good to know: the second equal evidence is left out; ad hoc carries its note.
    const auto good = panel->rows(1);
    ASSERT_EQ(good.size(), 3u);
    // Both noSignature reasons carry "/a/b/tool"; the first row quotes it and the second has no
    // mono text at all, though it still counts as a row.
    EXPECT_EQ(monoTexts(*good[0]), QStringList{"/a/b/tool"});
    EXPECT_TRUE(monoTexts(*good[1]).isEmpty());
    EXPECT_TRUE(good[2]->accessibleName().endsWith("Anyone can sign a program this way."));

    // Hairlines stand between rows only: three rows give two, and the single row of the first card
    // gives none.
    const auto hairlines = panel->cards()[1]->findChildren<crandle::ui::Hairline*>();
    ASSERT_EQ(hairlines.size(), 2);
    EXPECT_TRUE(panel->cards()[0]->findChildren<crandle::ui::Hairline*>().isEmpty());
    const QImage image = crandle::ui::testing::render(stage.root());
    crandle::ui::testing::savePng(image, QString("why-panel-") + (dark ? "dark" : "light"));
    // The hairline is Surface.hairline over the card.
    const QPoint at = hairlines[0]->mapTo(&stage.root(), QPoint(hairlines[0]->width() / 2, 0));
    // Sampled three pixels above the line, where only the card is drawn. Blending the hairline's
    // tone over this colour, and not over the stage's background, gives the pixel expected at the
    // line itself.
    const QColor cardColour = image.pixelColor(at + QPoint(0, -3));
    const QColor expected = crandle::ui::testing::over(
        crandle::ui::testing::colorOf(crandle::ui::Surface::hairline().resolve(appearance)),
        cardColour);
    EXPECT_TRUE(crandle::ui::testing::pixelNear(image, at, expected, 3));
  }
}

// An entry without reasons must leave neither an empty card nor a section label without rows.
TEST(WhyPanelWidgetTest, NoReasonsShowNothing) {
  crandle::ui::testing::Stage stage(QSize(200, 100));
  auto* panel = new WhyPanel(explained({}), &stage.root());
  stage.show();
  EXPECT_TRUE(panel->cards().empty());
  EXPECT_TRUE(childrenOf<crandle::ui::SectionLabel>(*panel).empty());
}

}  // namespace
}  // namespace tarvik::screens
