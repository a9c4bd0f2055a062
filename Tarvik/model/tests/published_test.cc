// Published fields: every set notifies, also an equal one; observations end when dropped,
// also from inside a notification.

#include "Tarvik/model/published.h"

#include <gtest/gtest.h>

#include <vector>

namespace tarvik {
namespace {

TEST(PublishedTest, EverySetNotifiesAlsoAnEqualValue) {
  Published<int> field(1);
  std::vector<int> seen;
  Observation observation = field.observe([&](const int& value) { seen.push_back(value); });
  field.set(2);
  field.set(2);
  EXPECT_EQ(seen, (std::vector<int>{2, 2}));
  EXPECT_EQ(*field, 2);
}

TEST(PublishedTest, AnUpdateInPlaceNotifiesWithTheChangedValue) {
  Published<std::vector<int>> field(std::vector<int>{1, 2, 3});
  const int* storage = field->data();
  std::vector<std::vector<int>> seen;
  Observation observation =
      field.observe([&](const std::vector<int>& value) { seen.push_back(value); });
  field.update([](std::vector<int>& value) { std::erase(value, 2); });
  field.update([](std::vector<int>&) {});
  EXPECT_EQ(seen, (std::vector<std::vector<int>>{{1, 3}, {1, 3}}));
  EXPECT_EQ(field->data(), storage) << "changed in place, not copied";
}

TEST(PublishedTest, ADroppedObservationHearsNothingMore) {
  Published<int> field;
  int first = 0;
  int second = 0;
  Observation a = field.observe([&](const int&) { ++first; });
  Observation b;
  b = field.observe([&](const int&) {
    ++second;
    a.reset();  // an observer may end another one while the set runs
  });
  field.set(1);
  field.set(2);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 2);
}

TEST(PublishedTest, AnObservationMayOutliveItsField) {
  Observation observation;
  {
    Published<int> field;
    observation = field.observe([](const int&) {});
  }
  observation.reset();
}

}  // namespace
}  // namespace tarvik
