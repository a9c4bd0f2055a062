#ifndef TARVIK_CRANDLEKIT_UTILITIES_CSV_H_
#define TARVIK_CRANDLEKIT_UTILITIES_CSV_H_

// Tables of texts as comma-separated text. Writing follows RFC 4180 (fields joined by commas,
// records ended by CR LF, a field holding a comma, a double quote or a line break enclosed in
// double quotes with its quotes doubled); reading is lenient: any line end ends a record and a
// stray double quote starts a quoted stretch.
//
// Text is taken as user-perceived characters (grapheme clusters): CR LF is one character and
// one line end, and a comma or quote that carries a combining mark is an ordinary character.
// Cells are written as they are, so a cell beginning with "=", "+", "-" or "@" reads back the
// same; a caller exporting for spreadsheets neutralises formulas itself.
//
// Pure functions; safe on any thread.

#include <string>
#include <string_view>
#include <vector>

namespace crandle {

using CSVRecord = std::vector<std::string>;
using CSVTable = std::vector<CSVRecord>;

struct CSV {
  // The field as written into a record: unchanged, unless it holds a comma, a double quote, a
  // CR or an LF; then in double quotes with each of its double quotes doubled.
  static std::string cell(std::string_view field);
  // The records' cells joined by "," and the records by CR LF, with one CR LF after the last;
  // "" for an empty table. A record without fields is an empty line.
  static std::string text(const CSVTable& table);
  // The table of `text`. Never fails: a quote that is never closed runs to the end. Reading a
  // table's text gives the table back, except that a record without fields reads back as one
  // empty field.
  static CSVTable parse(std::string_view text);
};

}  // namespace crandle

#endif  // TARVIK_CRANDLEKIT_UTILITIES_CSV_H_
