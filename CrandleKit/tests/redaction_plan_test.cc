// The redaction plan: refused and kept boxes, folded terms, and the questions asked of it.

#include "CrandleKit/documents/redaction_plan.h"

#include <gtest/gtest.h>

#include <limits>

namespace crandle {
namespace {

using InfoEntries = std::map<std::string, std::string>;

// Equality compares the area covered, not the stored fields: x 50 with width -20 spans 30 to 50,
// the same as x 30 with width 20. The null rectangle equals itself and has width 0, yet differs
// from an empty rectangle at the origin.
TEST(RectTest, NullStandardizedAndEquality) {
  EXPECT_TRUE(Rect::null().isNull());
  EXPECT_EQ(Rect::null(), Rect::null());
  EXPECT_EQ(Rect::null().standardWidth(), 0);
  EXPECT_NE(Rect::null(), (Rect{0, 0, 0, 0}));
  EXPECT_EQ((Rect{50, 0, -20, 5}), (Rect{30, 0, 20, 5}));
  EXPECT_EQ((Rect{50, 0, -20, 5}).standardWidth(), 20);
  EXPECT_EQ((Rect{0, 10, 3, -4}).standardHeight(), 4);
}

TEST(RedactionPlanTest, AddsOnlyBoxesOfAtLeastOneUnit) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  RedactionPlan plan;
  // Both sides must measure at least 1 without their sign, so -0.5 is refused for its size, not
  // for being negative. NaN in either side is refused too.
  for (const Rect& refused : {Rect{0, 0, 10, 0.5}, Rect::null(), Rect{0, 0, nan, 5},
                              Rect{0, 0, 5, nan}, Rect{0, 0, -0.5, 5}}) {
    plan.add(1, refused);
  }
  EXPECT_TRUE(plan.marks().empty());

  plan.add(1, Rect{50, 0, -20, 5});
  ASSERT_EQ(plan.marks().size(), 1u);
  // The width is read directly because comparing the boxes would also accept a standardized copy.
  EXPECT_EQ(plan.marks()[0].box.width, -20);  // kept as passed in
  // The same box can be added twice; boxes are not checked for duplicates, unlike terms.
  plan.add(1, Rect{50, 0, -20, 5});
  ASSERT_EQ(plan.marks().size(), 2u);
  EXPECT_EQ(plan.marks()[0], plan.marks()[1]);

  const RedactionPlan before = plan;
  // An index past the end or below zero is ignored and leaves the plan unchanged.
  plan.removeMark(5);
  plan.removeMark(-1);
  EXPECT_EQ(plan, before);
  plan.add(2, Rect{0, 0, 1, 1});
  // Removal shifts later marks down, so the mark on page 2 moves from index 2 to 1. Indexes taken
  // earlier no longer fit.
  plan.removeMark(0);
  ASSERT_EQ(plan.marks().size(), 2u);
  EXPECT_EQ(plan.marks()[1].page, 2);
}

TEST(RedactionPlanTest, TermsAreTrimmedAndFolded) {
  RedactionPlan plan;
  plan.addTerm("  Caf\u00E9 \n");
  EXPECT_EQ(plan.terms(), std::vector<std::string>{"Caf\u00E9"});
  // New terms are compared after folding case, accents and full-width letters, so these count as
  // the stored one; blank text is skipped. The first spelling is what stays.
  for (const std::string_view same :
       {"CAFE", "cafe", "\uFF23\uFF21\uFF26\uFF25", "Cafe\u0301", " \n\u2028\t", ""}) {
    plan.addTerm(same);
  }
  EXPECT_EQ(plan.terms(), std::vector<std::string>{"Caf\u00E9"});
  // Removal is stricter than adding: it needs the exact stored text, with no folding and no
  // trimming.
  plan.removeTerm("cafe");
  plan.removeTerm(" Caf\u00E9");
  EXPECT_EQ(plan.terms().size(), 1u);
  plan.removeTerm("Caf\u00E9");
  EXPECT_TRUE(plan.terms().empty());
}

// A term is found anywhere inside the folded text, even within a longer word: "cafeteria" contains
// "cafe". An outline entry is kept exactly when it does not match.
TEST(RedactionPlanTest, Questions) {
  RedactionPlan plan;
  plan.addTerm("Caf\u00E9");
  EXPECT_TRUE(plan.matches("Visit the CAFE today"));
  EXPECT_TRUE(plan.matches("cafeteria"));
  EXPECT_FALSE(plan.matches("caff"));
  EXPECT_FALSE(plan.keepsOutlineEntry("Caf\u00E9 opening hours"));
  EXPECT_TRUE(plan.keepsOutlineEntry("Summary"));
  // The value is searched, not the key. The "Author" entry is dropped whole, while the entry named
  // "Cafe" stays because its value "x" does not match.
  EXPECT_EQ(plan.clearing({{"Title", "Menu"}, {"Author", "Cafe team"}, {"Cafe", "x"}}),
            (InfoEntries{{"Title", "Menu"}, {"Cafe", "x"}}));

  const Rect first{0, 0, 10, 10};
  const Rect second{5, 5, 20, 20};
  plan.add(3, first);
  plan.add(1, Rect{1, 1, 2, 2});
  plan.add(3, second);
  // Pages come back sorted and without repeats, though they were added as 3, 1, 3. The boxes of
  // one page keep the order in which they were added.
  EXPECT_EQ(plan.rebuiltPages(), (std::vector<std::int64_t>{1, 3}));
  EXPECT_EQ(plan.boxes(3), (std::vector<Rect>{first, second}));
  EXPECT_TRUE(plan.boxes(2).empty());
  // Clears the terms along with the boxes, or the plan would not be empty.
  plan.removeAll();
  EXPECT_TRUE(plan.isEmpty());
}

TEST(RedactionPlanTest, EmptyPlanAndTermsThatFoldToNothing) {
  RedactionPlan plan;
  EXPECT_TRUE(plan.isEmpty());
  EXPECT_TRUE(plan.rebuiltPages().empty());
  EXPECT_FALSE(plan.matches("anything"));
  EXPECT_TRUE(plan.keepsOutlineEntry("anything"));
  const InfoEntries entries{{"Title", "Menu"}};
  EXPECT_EQ(plan.clearing(entries), entries);

  // The term is still stored, so the plan is not empty. It needs its own rule when searching,
  // because an empty string is found in any text and would match everything.
  plan.addTerm("\u0301");  // a lone mark folds to nothing and is found nowhere
  EXPECT_FALSE(plan.isEmpty());
  EXPECT_FALSE(plan.matches("Menu"));
}

}  // namespace
}  // namespace crandle
