// Held items with their JSON form and days left, hold targets and skips.

#include "TarvikCore/holding/held_item.h"

#include <gtest/gtest.h>

#include <limits>
#include <unordered_set>

#include "TarvikCore/holding/hold_skip.h"
#include "TarvikCore/holding/hold_target.h"
#include "TarvikCore/tests/sample_id.h"

namespace tarvik {
namespace {

using rimvale::ItemPath;

constexpr const char* kGroup = "0F1E2D3C-4B5A-4968-8776-A5B4C3D2E1F0";
constexpr double kDay = 86400;

HeldItem heldItem() {
  return HeldItem{.id = *base::UUID::parse(kID),
                  .group = *base::UUID::parse(kGroup),
                  .original = ItemPath("/Users/ann/Library/LaunchAgents/x.plist"),
                  .mode = 0644,
                  .xattrs = {{"com.apple.quarantine", base::bytesOf("0081;")}},
                  .sha256 = std::string(64, 'a'),
                  .bytes = 5,
                  .title = "x",
                  .why = {"No owner", "Made here"},
                  .held = base::Date(1.5)};
}

std::string wire(const HeldItem& item) { return base::compactJson(base::toJson(item)); }

// The JSON of `item` with `change` applied.
std::string changed(const HeldItem& item, const std::function<void(base::Json&)>& change) {
  base::Json json = base::toJson(item);
  change(json);
  return base::compactJson(json);
}

TEST(HeldItemTest, WritesEveryRequiredFieldAndNoAbsentOne) {
  EXPECT_EQ(wire(heldItem()),
            std::string(R"({"id":")") + kID + R"(","group":")" + kGroup +
                R"(","original":"/Users/ann/Library/LaunchAgents/x.plist","mode":420,)"
                R"("xattrs":{"com.apple.quarantine":"MDA4MTs="},"sha256":")" +
                std::string(64, 'a') +
                R"(","bytes":5,"title":"x","why":["No owner","Made here"],"held":1.5,)"
                R"("owner":0})");
  const auto read = base::parseJsonAs<HeldItem>(wire(heldItem()));
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, heldItem());
  EXPECT_EQ(read->helperHeld, std::nullopt);
}

TEST(HeldItemTest, RoundTripsEveryField) {
  HeldItem item = heldItem();
  item.stoppedLabel = "com.maker.x";
  item.stoppedPlist = item.original;
  item.owner = 4294967295u;
  item.helperHeld = true;
  item.xattrs = {};
  EXPECT_EQ(base::parseJsonAs<HeldItem>(wire(item)), item);
  item.helperHeld = false;
  EXPECT_EQ(base::parseJsonAs<HeldItem>(wire(item)), item);
}

TEST(HeldItemTest, ReadsStrictly) {
  const HeldItem item = heldItem();
  const std::vector<std::pair<const char*, std::function<void(base::Json&)>>> cases{
      {"no owner", [](auto& j) { j.erase("owner"); }},
      {"id not a UUID", [](auto& j) { j["id"] = "../x"; }},
      {"no group", [](auto& j) { j.erase("group"); }},
      {"no xattrs", [](auto& j) { j.erase("xattrs"); }},
      {"no why", [](auto& j) { j.erase("why"); }},
      {"null sha256", [](auto& j) { j["sha256"] = nullptr; }},
      {"mode 65536", [](auto& j) { j["mode"] = 65536; }},
      {"negative mode", [](auto& j) { j["mode"] = -1; }},
      {"owner past 32 bits", [](auto& j) { j["owner"] = 4294967296u; }},
      {"fractional bytes", [](auto& j) { j["bytes"] = 2.5; }},
      {"held as text", [](auto& j) { j["held"] = "yesterday"; }},
      {"xattr not Base64", [](auto& j) { j["xattrs"]["a"] = "not base64!"; }},
      {"xattr not text", [](auto& j) { j["xattrs"]["a"] = 5; }},
      {"xattrs a list", [](auto& j) { j["xattrs"] = base::Json::array(); }},
      {"why of numbers", [](auto& j) { j["why"] = base::Json::array({1}); }},
      {"helperHeld as text", [](auto& j) { j["helperHeld"] = "yes"; }},
  };
  for (const auto& [name, change] : cases) {
    EXPECT_EQ(base::parseJsonAs<HeldItem>(changed(item, change)), std::nullopt) << name;
  }
}

TEST(HeldItemTest, LenientWhereTheFormatIs) {
  const HeldItem item = heldItem();
  const auto nulls = base::parseJsonAs<HeldItem>(changed(item, [](auto& j) {
    j["stoppedLabel"] = nullptr;
    j["stoppedPlist"] = nullptr;
    j["helperHeld"] = nullptr;
    j["extra"] = {{"a", 1}};
  }));
  ASSERT_TRUE(nulls);
  EXPECT_EQ(*nulls, item);
  // The extra key is gone once the record is written again.
  EXPECT_EQ(wire(*nulls), wire(item));

  const auto lowerID = base::parseJsonAs<HeldItem>(
      changed(item, [](auto& j) { j["id"] = "5a0e3d1c-9b7f-4c2e-8d6a-1f2b3c4d5e6f"; }));
  EXPECT_EQ(lowerID, item);

  const auto doubled =
      base::parseJsonAs<HeldItem>(changed(item, [](auto& j) { j["original"] = "/a//b/"; }));
  ASSERT_TRUE(doubled);
  EXPECT_EQ(doubled->original.string(), "/a/b");
}

TEST(HeldItemTest, PathsAndTitlesThatAreNotUtf8AreStillWritten) {
  HeldItem item = heldItem();
  item.original = ItemPath("/Users/ann/\xff");
  item.title = "\xfe";
  const std::string text = wire(item);
  EXPECT_NE(text.find("\"original\":\"/Users/ann/\xEF\xBF\xBD\""), std::string::npos);
  EXPECT_NE(text.find("\"title\":\"\xEF\xBF\xBD\""), std::string::npos);
  EXPECT_TRUE(base::parseJsonAs<HeldItem>(text));
}

TEST(HeldItemTest, EqualityAndHashing) {
  HeldItem a = heldItem();
  HeldItem b = heldItem();
  a.xattrs = {{"x", base::bytesOf("1")}, {"y", base::bytesOf("2")}};
  b.xattrs.clear();
  b.xattrs.emplace("y", base::bytesOf("2"));
  b.xattrs.emplace("x", base::bytesOf("1"));
  EXPECT_EQ(a, b);
  EXPECT_EQ(std::hash<HeldItem>()(a), std::hash<HeldItem>()(b));

  b.why = {"Made here", "No owner"};
  EXPECT_NE(a, b);
  HeldItem absent = heldItem();
  HeldItem notHelper = heldItem();
  notHelper.helperHeld = false;
  EXPECT_NE(absent, notHelper);
  EXPECT_EQ(std::unordered_set<HeldItem>({a, b, absent, notHelper}).size(), 4u);
}

TEST(HeldItemTest, DaysLeft) {
  const base::Date now(800'000'000);
  const auto left = [&](double secondsBefore, std::int64_t keepDays = 30) {
    HeldItem item = heldItem();
    item.held = now.addingSeconds(-secondsBefore);
    return item.daysLeft(now, keepDays);
  };
  EXPECT_EQ(left(30 * kDay), 0);
  EXPECT_EQ(left(29 * kDay + 23 * 3600), 1);
  EXPECT_EQ(left(45 * kDay), 0);
  EXPECT_EQ(left(0), 30);
  EXPECT_EQ(left(-1.5 * kDay), 31);
  EXPECT_EQ(left(10 * kDay, -5), 0);
  EXPECT_EQ(left(0, std::numeric_limits<std::int64_t>::max()),
            std::numeric_limits<std::int64_t>::max());

  // Dates no record could hold honestly: the count saturates and never goes below 0.
  HeldItem far = heldItem();
  far.held = base::Date(1e300);
  EXPECT_EQ(far.daysLeft(now, 30), std::numeric_limits<std::int64_t>::max());
  far.held = base::Date(-1e300);
  EXPECT_EQ(far.daysLeft(now, 30), 0);
  far.held = base::Date(std::numeric_limits<double>::infinity());
  EXPECT_EQ(far.daysLeft(now, 30), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(far.daysLeft(far.held, 30), 30);
}

TEST(HoldSkipTest, RawTextsAndTextKeys) {
  EXPECT_EQ(base::caseNamed<HoldSkip>("needsAdmin"), HoldSkip::needsAdmin);
  for (const char* text : {"admin", "NeedsAdmin", ""}) {
    EXPECT_EQ(base::caseNamed<HoldSkip>(text), std::nullopt) << text;
  }
  EXPECT_EQ(base::allCases<HoldSkip>().size(), 14u);
  EXPECT_EQ(base::parseJsonAs<HoldSkip>(R"("placeTaken")"), HoldSkip::placeTaken);
  EXPECT_EQ(base::parseJsonAs<HoldSkip>(R"("PlaceTaken")"), std::nullopt);
  EXPECT_EQ(base::compactJson(base::toJson(HoldSkip::readOnly)), R"("readOnly")");

  EXPECT_EQ(textKey(HoldSkip::needsAdmin), "skip.admin");
  EXPECT_EQ(textKey(HoldSkip::refused), "skip.refused");
  EXPECT_EQ(textKey(HoldSkip::otherDisk), "skip.otherDisk");
  EXPECT_EQ(textKey(HoldSkip::inHolding), "skip.inHolding");
}

TEST(HoldTargetTest, EqualityCoversWhatWasSeen) {
  const HoldTarget target{.path = ItemPath("/a"), .seen = std::nullopt, .title = "a", .why = {}};
  HoldTarget seen = target;
  seen.seen = rimvale::Node{.path = ItemPath("/a"),
                            .kind = rimvale::Node::Kind::file,
                            .bytes = 1,
                            .fileID = 2,
                            .modified = base::Date(3),
                            .created = base::Date(3),
                            .owner = 0,
                            .mode = 0644,
                            .device = 1};
  EXPECT_NE(target, seen);
  EXPECT_EQ(std::unordered_set<HoldTarget>({target, seen, seen}).size(), 2u);
}

}  // namespace
}  // namespace tarvik
