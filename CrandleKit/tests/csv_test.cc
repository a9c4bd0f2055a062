// CSV text in one table of readings, writings and round trips.

#include "CrandleKit/utilities/csv.h"

#include <gtest/gtest.h>

namespace crandle {
namespace {

// Checks the reader and the writer apart, each against a table of literal cases, and then as a
// pair by reading back what was written. The literal cases pin the exact text, which a round trip
// alone would not, since a reader and a writer that share the same mistake still agree.
TEST(CSVTest, Reads) {
  struct Case {
    std::string_view text;
    CSVTable table;
  };
  // A line end closes a record and does not open another, so "a\r\n" is one record while "a\n\nb"
  // is three, the middle one holding a single empty field. Text of just two quotes gives no record
  // at all, like empty text.
  for (const auto& [text, table] : std::vector<Case>{
           {"", {}},
           {"a,b", {{"a", "b"}}},
           {"a\r\n", {{"a"}}},
           {"\n", {{""}}},
           {"a\n\nb", {{"a"}, {""}, {"b"}}},
           {"a,", {{"a", ""}}},
           {"\"\"", {}},
           {"\"a\"\"b\"", {{"a\"b"}}},
           {"\"a\"b,c", {{"ab", "c"}}},
           {"\"abc", {{"abc"}}},
           {"x\"a,b\"y,z", {{"xa,by", "z"}}},
           {"\"a\r\nb\",c", {{"a\r\nb", "c"}}},
           {"a\rb\r\nc\nd", {{"a"}, {"b"}, {"c"}, {"d"}}},
           {",\u0301", {{",\u0301"}}},
           {"a,\"\u0301b\"", {{"a", "\"\u0301b"}}},  // a quote with a mark is no quote
       }) {
    EXPECT_EQ(CSV::parse(text), table) << text;
  }
}

TEST(CSVTest, Writes) {
  struct Case {
    std::string_view field;
    std::string_view cell;
  };
  // Only a comma, a quote or a line break brings quotes around a cell; a formula passes unchanged,
  // and so does a comma that carries a combining mark.
  for (const auto& [field, cell] : std::vector<Case>{{"x", "x"},
                                                     {"", ""},
                                                     {"a,b", "\"a,b\""},
                                                     {"say \"hi\"", "\"say \"\"hi\"\"\""},
                                                     {"a\rb", "\"a\rb\""},
                                                     {"a\nb", "\"a\nb\""},
                                                     {"a\r\nb", "\"a\r\nb\""},
                                                     {"=SUM(A1)", "=SUM(A1)"},
                                                     {",\u0301", ",\u0301"}}) {
    EXPECT_EQ(CSV::cell(field), cell) << field;
  }
  EXPECT_EQ(CSV::text({}), "");
  // Each record ends in "\r\n", the last one too, so the record without fields shows up as a bare
  // line end.
  EXPECT_EQ(CSV::text({{"a", "b,c"}, {}, {"d"}}), "a,\"b,c\"\r\n\r\nd\r\n");
}

TEST(CSVTest, TablesReadBackFromTheirText) {
  for (const CSVTable& table : std::vector<CSVTable>{
           {{"a", "b"}, {"c"}},
           {{""}},
           {{"", ""}},
           {{"line\r\nbreak", "quote \"", "comma,"}, {"\r"}, {"\n", "x"}},
           {{"\"\u0301,", "-1", "@x", "+y"}},
           {{"\"", "\"\""}},
       }) {
    EXPECT_EQ(CSV::parse(CSV::text(table)), table) << CSV::text(table);
  }
  // A record without fields is written as an empty line, which reads as one empty field.
  EXPECT_EQ(CSV::parse(CSV::text({{}})), (CSVTable{{""}}));
  EXPECT_EQ(CSV::parse(CSV::text({{"a"}, {}, {"b"}})), (CSVTable{{"a"}, {""}, {"b"}}));
}

}  // namespace
}  // namespace crandle
