/*
 * Checks the JSON layer from parsing through typed decoding to writing. A sample enum and record
 * are hooked in by specialising two templates of the library, and the tests then convert them with
 * toJson and fromJson. Parsing reports bad text as std::nullopt, while decoding throws DecodeError
 * with a path to the failing value. The remaining tests fix the format of objects that carry a
 * named case, the sorted form, and the handling of repeated keys, large objects and deep nesting.
 */
#include "base/json.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

// "new" is a C++ keyword, hence the underscore; the table below gives the text used in JSON.
enum class Fruit { apple, new_ };

struct Basket {
  Fruit fruit;
  std::optional<std::string> note;
  std::vector<std::uint8_t> counts;
};

}  // namespace

// The specialisation has to be declared before the first use of Fruit with the enum functions. The
// order of its entries is the order allCases returns.
template <>
struct base::EnumTable<Fruit> {
  static constexpr std::array entries{std::pair{Fruit::apple, std::string_view("apple")},
                                      std::pair{Fruit::new_, std::string_view("new")}};
};

template <>
struct base::JsonCoding<Basket> {
  // Fields appear in the order of these calls, and an empty optional writes no key at all.
  static Json encode(const Basket& basket) {
    return JsonObjectWriter()
        .field("fruit", basket.fruit)
        .field("note", basket.note)
        .field("counts", basket.counts)
        .take();
  }
  static Basket decode(const Json& json) {
    const JsonObjectReader reader(json);
    // Braced initialisers run from left to right, so of several bad fields the first one listed
    // here is the one reported.
    return Basket{.fruit = reader.required<Fruit>("fruit"),
                  .note = reader.optional<std::string>("note"),
                  .counts = reader.required<std::vector<std::uint8_t>>("counts")};
  }
};

namespace base {
namespace {

using ::testing::HasSubstr;

// Dereferences without a check, so it is meant for text known to parse; refusals are tested on
// parseJson itself.
Json parsed(std::string_view text) { return *parseJson(text); }

TEST(EnumTableTest, ListsParsesAndNamesCases) {
  EXPECT_EQ(allCases<Fruit>(), (std::array{Fruit::apple, Fruit::new_}));
  EXPECT_EQ(rawText(Fruit::new_), "new");
  EXPECT_EQ(caseNamed<Fruit>("new"), Fruit::new_);
  // Names match by exact case: "Apple" is not "apple".
  EXPECT_EQ(caseNamed<Fruit>("Apple"), std::nullopt);
}

TEST(JsonTest, RecordsKeepFieldOrderAndLeaveOutAbsentOptionals) {
  const Basket basket{.fruit = Fruit::new_, .note = std::nullopt, .counts = {1, 2}};
  EXPECT_EQ(compactJson(toJson(basket)), R"({"fruit":"new","counts":[1,2]})");

  const Basket noted{.fruit = Fruit::apple, .note = "x", .counts = {}};
  const Basket back = fromJson<Basket>(parsed(compactJson(toJson(noted))));
  EXPECT_EQ(back.fruit, Fruit::apple);
  EXPECT_EQ(back.note, "x");
}

TEST(JsonTest, NullOptionalReadsAsAbsentAndUnknownKeysAreIgnored) {
  const Basket basket =
      fromJson<Basket>(parsed(R"({"fruit":"apple","note":null,"counts":[],"extra":1})"));
  EXPECT_EQ(basket.note, std::nullopt);
}

TEST(JsonTest, StrictDecodingNamesWhereItFailed) {
  // A message is the path to the value, then the reason. Index and field name are joined on the
  // way out, as in "counts[1]"; a failure at the top has no path.
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {R"({"fruit":"apple"})", "counts: missing"},
      {R"({"fruit":"Apple","counts":[]})", "fruit: unknown case \"Apple\""},
      {R"({"fruit":"apple","counts":[1,"2"]})", "counts[1]: expected integer, found string"},
      {R"({"fruit":"apple","counts":[256]})", "counts[0]: integer 256 does not fit"},
      {R"({"fruit":"apple","counts":[-1]})", "counts[0]: integer -1 does not fit"},
      {R"({"fruit":"apple","counts":[1.5]})", "counts[0]: expected integer, found number"},
      {R"({"fruit":"apple","note":3,"counts":[]})", "note: expected string, found integer"},
      {R"([1])", "expected object, found array"},
  };
  for (const auto& c : cases) {
    try {
      fromJson<Basket>(parsed(c.text));
      // Reached only if decoding did not throw, which is itself a failure.
      ADD_FAILURE() << c.text << " decoded";
    } catch (const DecodeError& error) {
      EXPECT_STREQ(error.what(), c.message) << c.text;
    }
  }
}

TEST(JsonTest, WholeNumbersWrittenWithFractionDecodeAsIntegers) {
  // 5.0 has no fractional part and is accepted as an integer, while 1.5 is refused in the test
  // above.
  EXPECT_EQ(fromJson<std::int32_t>(parsed("[5.0]")[0]), 5);
  // This value does not fit a signed 64-bit integer, and a double would round it to 2^64, so it
  // has to stay an unsigned integer throughout.
  EXPECT_EQ(fromJson<std::uint64_t>(parsed("[18446744073709551615]")[0]), UINT64_MAX);
  // Booleans and numbers do not stand in for each other, in either direction.
  EXPECT_THROW(fromJson<bool>(parsed("[1]")[0]), DecodeError);
  EXPECT_THROW(fromJson<double>(parsed("[true]")[0]), DecodeError);
}

TEST(JsonTest, PayloadCases) {
  Json payload = Json::object();
  payload["_0"] = 60;
  // A case is an object with a single member: the key is the name of the case, the value its
  // payload. A case without payload still carries an empty object.
  EXPECT_EQ(compactJson(payloadCase("every", payload)), R"({"every":{"_0":60}})");
  EXPECT_EQ(compactJson(payloadCase("atLogin")), R"({"atLogin":{}})");

  const Json one = parsed(R"({"every":{"_0":60}})");
  const PayloadCase read = readPayloadCase(one);
  EXPECT_EQ(read.name, "every");
  EXPECT_EQ(read.payload["_0"], 60);

  try {
    readPayloadCase(parsed(R"({"every":{"_0":60},"atLogin":{}})"));
    ADD_FAILURE();
  } catch (const DecodeError& error) {
    EXPECT_STREQ(error.what(), "Invalid number of keys found, expected one.");
  }
}

TEST(JsonTest, PayloadCasesAmongOtherMembers) {
  // The predicate decides which keys count as cases; other members are skipped and do not raise
  // the count.
  const auto isCase = [](std::string_view key) { return key == "a" || key == "b"; };
  const Json mixed = parsed(R"({"x":1,"a":{"_0":2},"y":[]})");
  const PayloadCase read = readPayloadCase(mixed, isCase);
  EXPECT_EQ(read.name, "a");
  EXPECT_EQ(read.payload["_0"], 2);
  // Exactly one case has to be present: two cases, an empty object and an object with unknown keys
  // alone all give the same error.
  for (const char* text : {R"({"a":{},"b":{}})", R"({})", R"({"x":{}})"}) {
    try {
      readPayloadCase(parsed(text), isCase);
      ADD_FAILURE() << text;
    } catch (const DecodeError& error) {
      EXPECT_STREQ(error.what(), "Invalid number of keys found, expected one.") << text;
    }
  }
  // The payload has to be an object, and so does the value around it.
  EXPECT_THROW(readPayloadCase(parsed(R"({"a":"text"})"), isCase), DecodeError);
  EXPECT_THROW(readPayloadCase(parsed(R"([])"), isCase), DecodeError);
}

TEST(JsonTest, SortedCompactFormForSignedContent) {
  const Json json = parsed(R"({"b":"a/b","a":{"z":1,"y":"Å"}})");
  // Keys are sorted at every level, while the slash and the non-ASCII letter stay unescaped. Any
  // change to these bytes would break signatures made over them.
  EXPECT_EQ(sortedCompactJson(json), R"({"a":{"y":"Å","z":1},"b":"a/b"})");
  // Invalid UTF-8 throws here, whereas compactJson replaces it with U+FFFD.
  EXPECT_THROW(sortedCompactJson(Json("\xff")), DecodeError);
}

TEST(JsonTest, ParseNeverThrows) {
  EXPECT_EQ(parseJson("{"), std::nullopt);
  EXPECT_EQ(parseJson(""), std::nullopt);
  EXPECT_EQ(parseJson("[1] x"), std::nullopt);
  EXPECT_THAT(compactJson(Json("\xff")), HasSubstr("\xEF\xBF\xBD"));
}

TEST(JsonTest, ParseKeepsKeyOrderAndTheLastOfTwins) {
  // A repeated key keeps its first position but takes the last value: "b" stays in front of "a"
  // and holds the later object.
  EXPECT_EQ(compactJson(parsed(R"({"b":1,"a":[{"y":2,"x":null}],"b":{"c":true},"z":-1.5})")),
            R"({"b":{"c":true},"a":[{"y":2,"x":null}],"z":-1.5})");
  EXPECT_EQ(compactJson(parsed(R"("top")")), R"("top")");
}

TEST(JsonTest, ParseCostsInProportionToManyKeys) {
  // Read key by key against every earlier key, this object would take minutes.
  std::string text = "{";
  for (int key = 0; key < 100000; ++key) text += "\"k" + std::to_string(key) + "\":0,";
  // The twin of the first key comes last, so 100001 members give 100000 keys, with k0 still in
  // front and now 1.
  text += "\"k0\":1}";
  const auto json = parseJson(text);
  ASSERT_TRUE(json);
  EXPECT_EQ(json->size(), 100000u);
  EXPECT_EQ(json->begin().key(), "k0");
  EXPECT_EQ(json->begin().value(), 1);
}

TEST(JsonTest, ParseRefusesDeepNesting) {
  // A depth of 2 gives "[[]]".
  const auto nested = [](std::size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
  };
  // The limit is inclusive: kJsonDepth levels parse and one more is refused.
  EXPECT_TRUE(parseJson(nested(kJsonDepth)));
  EXPECT_EQ(parseJson(nested(kJsonDepth + 1)), std::nullopt);
  // At a million levels, unbounded recursion could exhaust the stack, so the refusal has to come
  // before that.
  EXPECT_EQ(parseJson(nested(1000000)), std::nullopt);
}

}  // namespace
}  // namespace base
