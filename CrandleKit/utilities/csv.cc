/*
 * Turns tables into comma-separated text and back, working on grapheme clusters so that CR LF is
 * one unit. Writing quotes a cell only when one of its characters would otherwise act as syntax.
 * Parsing hands each character, with the one after it, to a state machine that fills a field, then
 * a record, then the table; finishing it delivers the last record.
 */
#include "CrandleKit/utilities/csv.h"

#include <algorithm>
#include <utility>

#include "base/text.h"

namespace crandle {
namespace {

bool isLineEnd(std::string_view character) {
  return character == "\n" || character == "\r\n" || character == "\r";
}

bool needsQuotes(std::string_view character) {
  return character == "," || character == "\"" || isLineEnd(character);
}

// The reader's state between characters.
class Reader {
 public:
  void take(std::string_view character, std::string_view following) {
    if (quoted_) return takeQuoted(character, following);
    if (character == "\"") {
      quoted_ = true;
    } else if (character == ",") {
      endField();
    } else if (isLineEnd(character)) {
      endRecord();
    } else {
      field_ += character;
    }
  }

  // Whether the character just taken consumed the one after it too.
  bool skipNext() { return std::exchange(skipNext_, false); }

  CSVTable finish() {
    // Text that ends with a line end has nothing pending and gains no extra record, while "a,"
    // still holds the record {"a"} and yields a second, empty field.
    if (!field_.empty() || !record_.empty()) endRecord();
    return std::move(table_);
  }

 private:
  void takeQuoted(std::string_view character, std::string_view following) {
    if (character != "\"") {
      field_ += character;
    } else if (following == "\"") {
      field_ += '"';
      // A doubled quote is one literal quote and leaves the stretch open: "a""b" within quotes
      // reads as a"b. The second quote must be skipped, or it would close the stretch.
      skipNext_ = true;
    } else {
      quoted_ = false;
    }
  }

  void endField() { record_.push_back(std::exchange(field_, std::string())); }
  void endRecord() {
    endField();
    table_.push_back(std::exchange(record_, CSVRecord()));
  }

  std::string field_;
  CSVRecord record_;
  CSVTable table_;
  bool quoted_ = false;
  bool skipNext_ = false;
};

}  // namespace

std::string CSV::cell(std::string_view field) {
  const auto characters = base::graphemes(field);
  if (std::none_of(characters.begin(), characters.end(), needsQuotes)) return std::string(field);
  std::string quoted = "\"";
  for (const std::string_view character : characters) {
    quoted += character == "\"" ? "\"\"" : character;
  }
  return quoted + "\"";
}

std::string CSV::text(const CSVTable& table) {
  std::string text;
  for (const CSVRecord& record : table) {
    for (std::size_t i = 0; i < record.size(); ++i) {
      if (i > 0) text += ',';
      text += cell(record[i]);
    }
    text += "\r\n";
  }
  return text;
}

CSVTable CSV::parse(std::string_view text) {
  const auto characters = base::graphemes(text);
  Reader reader;
  for (std::size_t i = 0; i < characters.size(); ++i) {
    reader.take(characters[i], i + 1 < characters.size() ? characters[i + 1] : "");
    if (reader.skipNext()) ++i;
  }
  return reader.finish();
}

}  // namespace crandle
