/*
 * Checks the reading and writing of property lists in XML and binary form. Input comes from three
 * sources: XML text wrapped by hand, binary files laid out byte by byte, and trees built with the
 * plist library. The reader is tested against these first, and the writers are then tested by
 * reading their output back, so a failure in the reader also shows in the writer tests. Both
 * directions share one nesting limit, and what cannot be read or written faithfully gives
 * std::nullopt.
 */
#include "base/plist.h"

#include <gtest/gtest.h>
#include <plist/plist.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace base {
namespace {

std::string xmlDocument(std::string_view body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + std::string(body) +
         "</plist>\n";
}

std::string repeated(std::string_view piece, std::size_t times) {
  std::string text;
  // Reserving once avoids repeated growth, as one test asks for 200,000 pieces.
  text.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) text += piece;
  return text;
}

// `levels` nested arrays, each opening tag followed by `after`.
std::string nestedArrays(std::size_t levels, std::string_view after = "") {
  return xmlDocument(repeated(std::string("<array>").append(after), levels) +
                     repeated("</array>", levels));
}

// Fills from the last byte backwards, taking the lowest eight bits each time: 258 at width 2 gives
// 01 02. Bits that do not fit the width are dropped.
std::string bigEndian(std::uint64_t value, std::size_t width) {
  std::string bytes(width, '\0');
  for (std::size_t i = width; i-- > 0; value >>= 8) bytes[i] = static_cast<char>(value & 0xFF);
  return bytes;
}

// A binary property list of `objects` (each written out whole, references 2 bytes wide), the
// first of them at the top.
std::string binaryPlist(const std::vector<std::string>& objects) {
  std::string bin = "bplist00";
  std::string offsets;
  for (const std::string& object : objects) {
    // The offset is taken before the object is appended, so it marks the object's first byte. The
    // first object lies at 8, right after the header.
    offsets += bigEndian(bin.size(), 4);
    bin += object;
  }
  const std::size_t offsetTable = bin.size();
  bin += offsets;
  // The 32-byte trailer: six zero bytes, the offset width 4 and the reference width 2, then the
  // number of objects, the index 0 of the top object and the start of the offset table. The two
  // widths have to match bigEndian(..., 4) above and ref below.
  bin += std::string(6, '\0') + "\x04\x02" + bigEndian(objects.size(), 8) + bigEndian(0, 8) +
         bigEndian(offsetTable, 8);
  return bin;
}

std::string ref(std::uint64_t index) { return bigEndian(index, 2); }

std::string arrayObject(const std::vector<std::uint64_t>& references) {
  // The marker holds the count in its low four bits, where 15 announces a separate count, so at
  // most 14 references fit. {1, 1} becomes A2 00 01 00 01.
  std::string object(1, static_cast<char>(0xA0 | references.size()));
  for (std::uint64_t index : references) object += ref(index);
  return object;
}

std::string dateObject(double seconds) {
  // 0x33 marks a date: a big-endian double with the seconds since the reference date, 1 January
  // 2001.
  return "\x33" + bigEndian(std::bit_cast<std::uint64_t>(seconds), 8);
}

// Owns a tree of the library, built by hand so that the test does not lean on the code under
// test to make its fixtures.
struct Tree {
  plist_t root;
  // Frees the root together with the nodes attached to it, so a root may belong to one Tree alone.
  ~Tree() { plist_free(root); }

  std::string xml() const {
    char* text = nullptr;
    std::uint32_t length = 0;
    plist_to_xml(root, &text, &length);
    // The library allocates the buffer and gives its length. The result is copied before the
    // buffer is freed.
    std::string result(text, length);
    std::free(text);
    return result;
  }
  std::string binary() const {
    char* bin = nullptr;
    std::uint32_t length = 0;
    plist_to_bin(root, &bin, &length);
    // Binary output contains zero bytes, so the length is needed to keep all of it.
    std::string result(bin, length);
    std::free(bin);
    return result;
  }
};

TEST(PlistValueTest, IntegersHaveOneFormWhateverTheirType) {
  // Signedness and width of the source type leave no trace: 5 is the same value from either.
  EXPECT_EQ(PlistValue(std::uint64_t{5}), PlistValue(5));
  EXPECT_EQ(PlistValue(std::uint8_t{5}).integer(), 5);
  EXPECT_EQ(PlistValue(-1).integer(), -1);
  EXPECT_EQ(PlistValue(-1).unsignedInteger(), std::nullopt);

  // 2^64 - 1 does not fit a signed integer, so only the unsigned reading returns it. It also has
  // to differ from -1, which has the same 64 bits.
  const PlistValue large(std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(large.integer(), std::nullopt);
  EXPECT_EQ(large.unsignedInteger(), std::numeric_limits<std::uint64_t>::max());
  EXPECT_NE(large, PlistValue(-1));

  // Reading as another kind gives std::nullopt; nothing is converted, not even an integer to a
  // real.
  EXPECT_EQ(PlistValue(1).real(), std::nullopt);
  EXPECT_EQ(PlistValue("text").boolean(), std::nullopt);
  EXPECT_EQ(*PlistValue("text").string(), "text");
}

TEST(ParsePlistTest, XmlAndBinaryFormsGiveTheSameValue) {
  Tree tree{plist_new_dict()};
  plist_dict_set_item(tree.root, "Name", plist_new_string("Zo\xC3\xAB <&>"));
  // The cast passes the 64-bit pattern of -3, which both forms have to give back as a negative
  // number.
  plist_dict_set_item(tree.root, "Count", plist_new_uint(static_cast<std::uint64_t>(-3)));
  plist_dict_set_item(tree.root, "Ratio", plist_new_real(0.25));
  plist_dict_set_item(tree.root, "Enabled", plist_new_bool(1));
  plist_dict_set_item(tree.root, "When", plist_new_date(646833600, 0));
  // The explicit length keeps the data whole despite its leading zero byte.
  plist_dict_set_item(tree.root, "Blob", plist_new_data("\x00\x01\xFF", 3));
  plist_t list = plist_new_array();
  plist_array_append_item(list, plist_new_uint(1));
  plist_array_append_item(list, plist_new_string("two"));
  plist_array_append_item(list, plist_new_dict());
  // From here the dictionary owns the list, which is freed with the root.
  plist_dict_set_item(tree.root, "List", list);
  // A UID has no kind of its own in PlistValue and is read as a dictionary with the key CF$UID.
  plist_dict_set_item(tree.root, "Archived", plist_new_uid(7));

  const PlistValue expected(PlistDictionary{
      {"Name", "Zo\xC3\xAB <&>"},
      {"Count", -3},
      {"Ratio", 0.25},
      {"Enabled", true},
      {"When", Date(646833600)},
      {"Blob", Bytes{0x00, 0x01, 0xFF}},
      {"List", PlistArray{1, "two", PlistDictionary{}}},
      {"Archived", PlistDictionary{{"CF$UID", 7}}},
  });
  EXPECT_EQ(parsePlist(tree.xml()), expected);
  EXPECT_EQ(parsePlist(bytesOf(tree.binary())), expected);
}

TEST(ParsePlistTest, ReadsBinaryListsPastSixtyFourKiB) {
  // Past 64 KiB the writer's offsets take three bytes each.
  const std::string big(70000, 'x');
  Tree tree{plist_new_array()};
  plist_array_append_item(tree.root, plist_new_string(big.c_str()));
  plist_array_append_item(tree.root, plist_new_uint(5));
  EXPECT_EQ(parsePlist(bytesOf(tree.binary())), PlistValue(PlistArray{big, 5}));
}

TEST(ParsePlistTest, BinaryDatesAndIntegersAreExact) {
  // Fractions, the second before the reference date, and dates beyond 32 bits of seconds.
  for (double seconds : {0.25, -0.5, 63113904000.0, -63114076800.0}) {
    // 63113904000 seconds are 730485 days, or 2000 Gregorian years, which leads to 1 January 4001.
    EXPECT_EQ(parsePlist(binaryPlist({dateObject(seconds)})), PlistValue(Date(seconds))) << seconds;
  }
  const std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
  // 0x14 marks a 16-byte integer. With a zero upper half, the lower half is read as unsigned and
  // gives 2^64 - 1.
  EXPECT_EQ(parsePlist(binaryPlist({"\x14" + bigEndian(0, 8) + bigEndian(max, 8)})),
            PlistValue(max));
  // The same eight bytes after 0x13, an 8-byte integer, are signed and mean -1.
  EXPECT_EQ(parsePlist(binaryPlist({"\x13" + bigEndian(max, 8)})), PlistValue(-1));
}

TEST(ParsePlistTest, XmlScalarsReadAsWritten) {
  const std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
  // XML dates lose their fraction, so 1.75 seconds become 1. Text around a comment is joined, and
  // a tag inside CDATA stays plain text.
  const std::vector<std::pair<std::string, PlistValue>> cases = {
      {"<integer>0x1F</integer>", 31},
      {"<integer> -5\n</integer>", -5},
      {"<integer>0</integer>", 0},
      {"<integer>-9223372036854775808</integer>", std::numeric_limits<std::int64_t>::min()},
      {"<integer>18446744073709551615</integer>", max},
      {"<real>-1.5e3</real>", -1500.0},
      {"<real>+infinity</real>", std::numeric_limits<double>::infinity()},
      {"<date>2001-01-01T00:00:01.75Z</date>", Date(1)},
      {"<date>4001-01-01T00:00:00Z</date>", Date::distantFuture()},
      {"<string>a<!-- note -->b<![CDATA[<array>]]></string>", "ab<array>"},
  };
  for (const auto& [body, expected] : cases) {
    EXPECT_EQ(parsePlist(xmlDocument(body)), expected) << body;
  }
}

TEST(ParsePlistTest, RefusesWhatIsNotASoundPropertyList) {
  // A binary list is read from the trailer at its end, so cutting one byte shifts every field in
  // it.
  const std::string binary = Tree{plist_new_string("some text")}.binary();
  // Among the binary inputs, 0x53 marks an ASCII string of three bytes and 0x61 a UTF-16 string of
  // one unit, here with a zero character inside. An array naming object 1 points past the single
  // object, and one naming object 0 contains itself.
  const std::vector<std::string> inputs = {
      "", "garbage", "\xFF\xFE\x00\x01", xmlDocument("<dict><key>a</key><string>cut"),
      binary.substr(0, binary.size() - 1), "bplist00",
      // Numbers and dates the parser would read as some other value.
      xmlDocument("<integer>abc</integer>"), xmlDocument("<integer>010</integer>"),
      xmlDocument("<integer>1.5</integer>"), xmlDocument("<integer>- 5</integer>"),
      xmlDocument("<integer>18446744073709551616</integer>"),
      xmlDocument("<integer>-9223372036854775809</integer>"), xmlDocument("<integer/>"),
      xmlDocument("<integer>1<!-- x -->2</integer>"), xmlDocument("<real>1,5</real>"),
      xmlDocument("<real>0x1p3</real>"), xmlDocument("<date>2001-01-01</date>"),
      xmlDocument("<date>2001-02-29T00:00:00Z</date>"),
      xmlDocument("<date>2001-01-01T24:00:00Z</date>"),
      // Text that is not UTF-8, or that the parser would cut.
      xmlDocument("<string>\xFF</string>"), xmlDocument("<string>&#xD800;</string>"),
      xmlDocument("<dict><key>\xC3</key><true/></dict>"), binaryPlist({"\x53\x61\xFF\x62"}),
      binaryPlist({std::string("\x53\x61\x00\x62", 4)}),
      binaryPlist({std::string("\x61\x00\x00", 3)}),
      // Binary layouts that point astray.
      binaryPlist({arrayObject({1})}), binaryPlist({arrayObject({0})}),
      binaryPlist({"\x33\x7F\xF0" + std::string(6, '\0')}),  // an infinite date
  };
  for (const std::string& input : inputs) {
    EXPECT_EQ(parsePlist(input), std::nullopt) << input;
  }
}

TEST(ParsePlistTest, DictionaryIsThatAtTheTopAlone) {
  const PlistDictionary dictionary{{"Label", "a"}, {"Nested", PlistDictionary{{"b", true}}}};
  const std::string xml = *xmlPlist(dictionary);
  EXPECT_EQ(parsePlistDictionary(xml), dictionary);
  EXPECT_EQ(parsePlistDictionary(*binaryPlist(dictionary)), dictionary);
  // A dictionary inside an array does not count; it has to be the top value.
  EXPECT_EQ(parsePlistDictionary(*xmlPlist(PlistArray{dictionary})), std::nullopt);
  EXPECT_EQ(parsePlistDictionary(xmlDocument("<string>a</string>")), std::nullopt);
  EXPECT_EQ(parsePlistDictionary(xml.substr(0, xml.size() / 2)), std::nullopt);
}

TEST(ParsePlistTest, NestingIsBoundedAt512Levels) {
  // Far beyond the limit, the input has to be refused before deep recursion can exhaust the stack.
  EXPECT_EQ(parsePlist(nestedArrays(200'000)), std::nullopt);
  ASSERT_TRUE(parsePlist(nestedArrays(512)));
  EXPECT_EQ(parsePlist(nestedArrays(513)), std::nullopt);
  // An empty array is one level more; a close tag inside a comment closes nothing.
  EXPECT_EQ(
      parsePlist(xmlDocument(repeated("<array>", 512) + "<array/>" + repeated("</array>", 512))),
      std::nullopt);
  // A scan that counted the close tag in the comment would see the depth fall back at each level
  // and miss the limit.
  EXPECT_EQ(parsePlist(nestedArrays(513, "<!-- </array> -->")), std::nullopt);
  // The empty dictionaries open and close again, so they must not hide the 513 arrays around them.
  EXPECT_EQ(parsePlist(nestedArrays(513, "<dict></dict>")), std::nullopt);

  // Object i - 1 is an array naming object i, and the last one is empty: chain(3) holds {1}, {2}
  // and {}, three levels in all.
  auto chain = [](std::size_t levels) {
    std::vector<std::string> objects;
    for (std::size_t i = 1; i < levels; ++i) objects.push_back(arrayObject({i}));
    objects.push_back(arrayObject({}));
    return binaryPlist(objects);
  };
  EXPECT_TRUE(parsePlist(chain(512)));
  EXPECT_EQ(parsePlist(chain(513)), std::nullopt);
}

TEST(ParsePlistTest, RefusesBinaryListsThatExpandBeyondBounds) {
  // Each array names the next one twice: 40 objects, 2^40 values once expanded.
  std::vector<std::string> objects;
  // Each pair of references costs five bytes, so the whole file has under 400 bytes. Its size and
  // its nesting of 40 are both harmless; the bound has to be on the expanded values. 0x09 is the
  // value true.
  for (std::uint64_t i = 1; i < 40; ++i) objects.push_back(arrayObject({i, i}));
  objects.push_back("\x09");
  EXPECT_EQ(parsePlist(binaryPlist(objects)), std::nullopt);
}

// One value of every kind and the edges of each, all of which both writers keep.
std::vector<PlistValue> writableValues() {
  const std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
  // Dates here are whole seconds because XML keeps no fractions. NaN is left out because it never
  // equals itself; the XML test checks it separately.
  return {
      true,
      false,
      0,
      -42,
      std::numeric_limits<std::int64_t>::min(),
      std::numeric_limits<std::int64_t>::max(),
      max,
      0.1,
      -1e300,
      5e-324,
      std::numeric_limits<double>::infinity(),
      "",
      "Zo\xC3\xAB <&> \"quoted\" \t\n tab \x01 \xF0\x9F\x98\x80",
      Date(646833600),
      Date(-100),
      Date::distantPast(),
      Date::distantFuture(),
      Bytes{},
      Bytes{0, 1, 2, 0xFF},
      PlistArray{},
      PlistDictionary{},
      PlistDictionary{{"CF$UID", 3}},
      PlistDictionary{{"a", PlistArray{1, "x", PlistDictionary{{"\xC3\xA9", Bytes{7}}}}}},
  };
}

TEST(XmlPlistTest, EveryKindRoundTrips) {
  for (const PlistValue& value : writableValues()) {
    const std::optional<std::string> xml = xmlPlist(value);
    ASSERT_TRUE(xml);
    // Comparing whole values also checks the kind, so a real that came back as an integer would
    // fail.
    EXPECT_EQ(parsePlist(*xml), value) << *xml;
  }
  const std::optional<PlistValue> nan =
      parsePlist(*xmlPlist(std::numeric_limits<double>::quiet_NaN()));
  ASSERT_TRUE(nan && nan->real());
  EXPECT_TRUE(std::isnan(*nan->real()));
}

TEST(XmlPlistTest, WritesDatesAsTheWholeSecondAtOrBefore) {
  EXPECT_EQ(parsePlist(*xmlPlist(Date(10.75))), PlistValue(Date(10)));
  // Rounding goes down, not towards zero: -0.5 becomes -1.
  EXPECT_EQ(parsePlist(*xmlPlist(Date(-0.5))), PlistValue(Date(-1)));
}

PlistValue arrayValueDeep(std::size_t levels) {
  // The innermost empty array is level one, so the loop wraps it levels - 1 times. Moving the
  // value into its new parent avoids copying the whole nest at each turn.
  PlistValue value = PlistArray{};
  for (std::size_t i = 1; i < levels; ++i) {
    PlistArray around;
    around.push_back(std::move(value));
    value = std::move(around);
  }
  return value;
}

// Values neither writer can write faithfully.
std::vector<PlistValue> unwritableValues() {
  // Zero bytes are refused in strings and keys alike, since a C string would end at them. The
  // dates are one far out of range, one that is not a number, and one a second before the earliest
  // allowed.
  return {
      "\xFF",
      std::string("a\0b", 3),
      PlistDictionary{{"\xC3", 1}},
      PlistDictionary{{std::string("a\0b", 3), 1}},
      Date(1e20),
      Date(std::numeric_limits<double>::quiet_NaN()),
      Date(Date::distantPast().secondsSinceReference() - 1),
      arrayValueDeep(513),
  };
}

TEST(XmlPlistTest, RefusesWhatItCannotWriteFaithfully) {
  // 512 levels is also what the reader accepts, so a list written at the limit can be read back.
  EXPECT_TRUE(xmlPlist(arrayValueDeep(512)));
  for (const PlistValue& value : unwritableValues()) EXPECT_EQ(xmlPlist(value), std::nullopt);
}

TEST(BinaryPlistTest, EveryKindRoundTripsWithExactDates) {
  std::vector<PlistValue> values = writableValues();
  // Binary dates keep their fractions. The two dictionaries resemble a UID but hold text or a
  // second key, so they have to stay ordinary dictionaries.
  values.insert(values.end(), {Date(10.75), Date(-0.5), PlistDictionary{{"CF$UID", "text"}},
                               PlistDictionary{{"CF$UID", 3}, {"other", 1}}});
  for (const PlistValue& value : values) {
    // The qualified name selects the writer under test and not the helper above, which lays out
    // raw objects.
    const std::optional<Bytes> bytes = base::binaryPlist(value);
    ASSERT_TRUE(bytes);
    EXPECT_TRUE(std::string(bytes->begin(), bytes->end()).starts_with("bplist00"));
    EXPECT_EQ(parsePlist(*bytes), value);
  }
}

TEST(BinaryPlistTest, RefusesWhatItCannotWriteFaithfully) {
  EXPECT_TRUE(base::binaryPlist(arrayValueDeep(512)));
  // The same values as for XML: the binary writer has to refuse them too, although its format
  // could store some of them, such as a date that is not a number.
  for (const PlistValue& value : unwritableValues()) {
    EXPECT_EQ(base::binaryPlist(value), std::nullopt);
  }
}

}  // namespace
}  // namespace base
