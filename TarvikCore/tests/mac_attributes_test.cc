/*
 * Checks how raw attribute bytes of a file become dates and download texts, and how the path of a
 * file's sidecar is formed. The attribute readers get their bytes through the MacAttributes
 * interface, here from a table in memory, so a test sets a value, calls a reader and then looks at
 * both the answer and the size limit that was asked for. Missing, oversized and malformed values
 * should all come back as no answer. The sidecar tests need no attributes and work on path text
 * alone.
 */
#include "TarvikCore/attributes/mac_attributes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>

#include "TarvikCore/attributes/download_attributes.h"
#include "TarvikCore/attributes/sidecar.h"
#include "base/plist.h"

namespace tarvik {
namespace {

using rimvale::ItemPath;

// Attributes held in a table, of one file.
class TableAttributes final : public MacAttributes {
 public:
  // std::less<> lets find() take the string_view of a request without building a std::string
  // first. There is one table for all paths, because the path argument is ignored.
  std::map<std::string, base::Bytes, std::less<>> values;
  // Mutable because attribute() is const but still has to note the limit for the tests to check.
  mutable std::size_t askedLimit = 0;

  std::optional<base::Bytes> attribute(const ItemPath&, std::string_view name,
                                       std::size_t limit) const override {
    // Noted before the lookup, so the limit is known even when the attribute is missing.
    askedLimit = limit;
    const auto found = values.find(name);
    // A value over the limit is reported as absent, not cut short: 17 bytes under a limit of 16
    // give nothing.
    if (found == values.end() || found->second.size() > limit) return std::nullopt;
    return found->second;
  }
};

// Builds sixteen bytes, seconds first and then nanoseconds, each with its lowest byte first.
// Shifting instead of copying memory makes the result the same on any host; a value of 1 becomes
// one byte 1 and seven zeros.
base::Bytes littleEndianPair(std::uint64_t seconds, std::uint64_t nanoseconds) {
  base::Bytes bytes;
  for (const std::uint64_t value : {seconds, nanoseconds})
    for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  return bytes;
}

TEST(SidecarTest, TheSidecarIsTheDottedFolderBesideTheFile) {
  const struct {
    const char* file;
    const char* sidecar;
  } cases[] = {
      {"/Users/me/Scripts/job.sh", "/Users/me/Scripts/.job.sh.sidecar"},
      {"/tool", "/.tool.sidecar"},
      {"/a/.hidden", "/a/..hidden.sidecar"},
      {"/Applications/A.app", "/Applications/.A.app.sidecar"},
  };
  // The dot is added even when the name already starts with one, so ".hidden" becomes
  // "..hidden.sidecar" and does not share a sidecar with "hidden".
  for (const auto& c : cases) EXPECT_EQ(sidecarOf(ItemPath(c.file)).string(), c.sidecar) << c.file;
  // A name that is not ASCII keeps its canonical equivalence.
  EXPECT_EQ(sidecarOf(ItemPath("/a/caf\u00e9")), ItemPath("/a/.cafe\u0301.sidecar"));
  // Paths that compare equal must also hash equal, or lookups in hashed containers would miss one
  // of the two spellings.
  EXPECT_EQ(sidecarOf(ItemPath("/a/caf\u00e9")).hash(), ItemPath("/a/.cafe\u0301.sidecar").hash());
}

TEST(SidecarTest, AFileInTheSidecarIsTheSidecarWithItsNameAppended) {
  const char* files[] = {"/Users/me/Scripts/job.sh", "/tool", "/a/.hidden", "/", "/a/caf\u00e9"};
  const char* names[] = {"attributes.json", "", "Contents/Resources", "/x", "caf\u00e9.json"};
  for (const char* file : files) {
    for (const char* name : names) {
      // The direct way must give exactly what the two steps give, also for the root, an empty name
      // and a name that starts with a slash. The texts are compared because path equality treats
      // composed and decomposed accents as the same and would hide a difference.
      const ItemPath made = sidecarFileOf(ItemPath(file), name);
      const ItemPath appended = sidecarOf(ItemPath(file)).appending(name);
      EXPECT_EQ(made.string(), appended.string()) << file << " " << name;
      EXPECT_EQ(made.hash(), appended.hash()) << file << " " << name;
    }
  }
  EXPECT_EQ(sidecarFileOf(ItemPath("/a/caf\u00e9"), "x"), ItemPath("/a/.cafe\u0301.sidecar/x"));
}

TEST(MacAttributesTest, LastUsedDateReadsSixteenBytes) {
  const ItemPath app("/Applications/A.app");
  TableAttributes attributes;
  EXPECT_EQ(lastUsedDate(attributes, app), std::nullopt);

  attributes.values[std::string(kLastUsedDateAttribute)] = littleEndianPair(1700000000, 0);
  EXPECT_EQ(lastUsedDate(attributes, app), base::Date::fromUnix(1700000000));
  // Sixteen is the exact size of the two 8-byte numbers, so the reader never asks for more than it
  // can use.
  EXPECT_EQ(attributes.askedLimit, 16u);

  // 500000000 nanoseconds are half a second, so a reader that ignored the second number would fail
  // here.
  attributes.values[std::string(kLastUsedDateAttribute)] = littleEndianPair(1700000000, 500000000);
  EXPECT_EQ(lastUsedDate(attributes, app), base::Date::fromUnix(1700000000.5));

  // Seconds are signed: a date before 1970.
  attributes.values[std::string(kLastUsedDateAttribute)] =
      littleEndianPair(static_cast<std::uint64_t>(std::int64_t{-86400}), 0);
  EXPECT_EQ(lastUsedDate(attributes, app), base::Date::fromUnix(-86400));
}

TEST(MacAttributesTest, LastUsedDateOfAnyOtherLengthIsNone) {
  const ItemPath app("/Applications/A.app");
  for (const std::size_t size : {0, 8, 15}) {
    TableAttributes attributes;
    // The bytes start out valid and are then shortened, so the length is the only thing wrong with
    // them.
    base::Bytes bytes = littleEndianPair(1700000000, 0);
    bytes.resize(size);
    attributes.values[std::string(kLastUsedDateAttribute)] = bytes;
    EXPECT_EQ(lastUsedDate(attributes, app), std::nullopt) << size;
  }
  TableAttributes longer;
  base::Bytes bytes = littleEndianPair(1700000000, 0);
  // At 17 bytes the value is over the limit the reader asks for, so the table already answers with
  // nothing.
  bytes.push_back(0);
  longer.values[std::string(kLastUsedDateAttribute)] = bytes;
  EXPECT_EQ(lastUsedDate(longer, app), std::nullopt);
}

TEST(MacAttributesTest, LastUsedDateBytesReadBack) {
  EXPECT_EQ(lastUsedDateBytes(1700000000), littleEndianPair(1700000000, 0));
  // The fraction .25 is exact in binary, so it gives precisely 250000000 nanoseconds with no
  // rounding.
  EXPECT_EQ(lastUsedDateBytes(1700000000.25), littleEndianPair(1700000000, 250000000));
  // The seconds are rounded down and the nanoseconds stay positive: -0.5 is stored as -1 second
  // plus 500000000 nanoseconds.
  EXPECT_EQ(lastUsedDateBytes(-0.5),
            littleEndianPair(static_cast<std::uint64_t>(std::int64_t{-1}), 500000000));
  // None of these fits in 64-bit seconds, and converting such a double to an integer is undefined
  // in C++, so they must be refused before the conversion.
  for (const double unusable : {std::numeric_limits<double>::quiet_NaN(),
                                std::numeric_limits<double>::infinity(), 1e300, -1e300}) {
    EXPECT_EQ(lastUsedDateBytes(unusable), std::nullopt) << unusable;
  }
}

TEST(DownloadAttributesTest, QuarantineTextIsRepairedAndBounded) {
  const ItemPath file("/Users/ann/Downloads/a.dmg");
  TableAttributes attributes;
  EXPECT_EQ(quarantineText(attributes, file), std::nullopt);
  // The byte FF is never valid in UTF-8; it is replaced by U+FFFD and the rest of the text is
  // kept.
  attributes.values["com.apple.quarantine"] = base::bytesOf("0083;65a1b2c3;Saf\xFFri;ID");
  EXPECT_EQ(quarantineText(attributes, file), "0083;65a1b2c3;Saf\uFFFDri;ID");
  EXPECT_EQ(attributes.askedLimit, kQuarantineLimit);
  // An attribute that exists but is empty gives the same answer as a missing one.
  attributes.values["com.apple.quarantine"] = {};
  EXPECT_EQ(quarantineText(attributes, file), std::nullopt);

  // The agent is the third field between semicolons. The field after it may be absent, but a
  // missing or empty third field gives nothing.
  EXPECT_EQ(quarantineAgent("0083;65a1b2c3;Safari;ID"), "Safari");
  EXPECT_EQ(quarantineAgent("0083;65a1b2c3;Safari"), "Safari");
  EXPECT_EQ(quarantineAgent("0083;65a1b2c3"), std::nullopt);
  EXPECT_EQ(quarantineAgent("0083;65a1b2c3;;ID"), std::nullopt);
}

TEST(DownloadAttributesTest, WhereFromIsTheFirstNonEmptyTextOfAList) {
  const ItemPath file("/Users/ann/Downloads/a.dmg");
  TableAttributes attributes;
  const auto set = [&](const base::PlistValue& value) {
    attributes.values["com.apple.metadata:kMDItemWhereFroms"] =
        base::bytesOf(base::xmlPlist(value).value());
  };
  EXPECT_EQ(firstWhereFrom(attributes, file), std::nullopt);
  set(base::PlistArray{"", "https://example.com/a.dmg", "https://example.com/"});
  EXPECT_EQ(firstWhereFrom(attributes, file), "https://example.com/a.dmg");
  EXPECT_EQ(attributes.askedLimit, kWhereFromsLimit);
  // The last case shows that one element that is not text spoils the whole list, even though a
  // good address stands before it. A bare text is not taken for a list either.
  for (const base::PlistValue& none :
       {base::PlistValue(base::PlistArray{"", ""}), base::PlistValue("https://example.com/"),
        base::PlistValue(base::PlistArray{"https://example.com/", 5})}) {
    set(none);
    EXPECT_EQ(firstWhereFrom(attributes, file), std::nullopt);
  }
  attributes.values["com.apple.metadata:kMDItemWhereFroms"] = base::bytesOf("not a list");
  EXPECT_EQ(firstWhereFrom(attributes, file), std::nullopt);
}

// Both texts from one request answer as the two readers do, through the default that asks for
// one attribute after the other.
TEST(DownloadAttributesTest, DownloadTextsAreWhatTheTwoReadersRead) {
  const ItemPath file("/Users/ann/Downloads/a.dmg");
  const base::Bytes list =
      base::bytesOf(base::xmlPlist(base::PlistArray{"", "https://example.com/a.dmg"}).value());
  const base::Bytes quarantine = base::bytesOf("0083;65a1b2c3;Saf\xFFri;ID");
  // The cases cover each text alone, both and neither, then an empty quarantine, a broken list and
  // a quarantine one byte over its limit. In the last three the damaged value must not affect the
  // other.
  const struct {
    std::optional<base::Bytes> quarantine;
    std::optional<base::Bytes> whereFroms;
  } cases[] = {
      {std::nullopt, std::nullopt},
      {quarantine, std::nullopt},
      {std::nullopt, list},
      {quarantine, list},
      {base::Bytes(), list},
      {quarantine, base::bytesOf("not a list")},
      {base::Bytes(kQuarantineLimit + 1, 'x'), list},
  };
  for (const auto& [quarantineBytes, whereFromBytes] : cases) {
    TableAttributes attributes;
    if (quarantineBytes) attributes.values[std::string(kQuarantineAttribute)] = *quarantineBytes;
    if (whereFromBytes) attributes.values[std::string(kWhereFromsAttribute)] = *whereFromBytes;
    const DownloadTexts texts = downloadTexts(attributes, file);
    EXPECT_EQ(texts.quarantine, quarantineText(attributes, file));
    EXPECT_EQ(texts.whereFrom, firstWhereFrom(attributes, file));
  }
  // The loop above only proves that the two ways agree, which they would also do if both returned
  // nothing. Fixed texts show that real values come through.
  TableAttributes both;
  both.values[std::string(kQuarantineAttribute)] = quarantine;
  both.values[std::string(kWhereFromsAttribute)] = list;
  const DownloadTexts texts = downloadTexts(both, file);
  EXPECT_EQ(texts.quarantine, "0083;65a1b2c3;Saf\uFFFDri;ID");
  EXPECT_EQ(texts.whereFrom, "https://example.com/a.dmg");
}

}  // namespace
}  // namespace tarvik
