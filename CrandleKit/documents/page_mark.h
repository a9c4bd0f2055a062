#ifndef TARVIK_CRANDLEKIT_DOCUMENTS_PAGE_MARK_H_
#define TARVIK_CRANDLEKIT_DOCUMENTS_PAGE_MARK_H_

// Page stamps: headers, footers, page numbers, watermarks, Bates numbers, line numbers and
// pictures, placed in one of seven slots, and the arithmetic a page needs of them. Drawing is
// the calling tool's work. Pure values and functions; safe on any thread.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "CrandleKit/documents/wide_number.h"
#include "base/bytes.h"
#include "base/enum_table.h"
#include "base/json.h"

namespace crandle {

struct PageMark {
  enum class Slot { topLeft, topCenter, topRight, middle, bottomLeft, bottomCenter, bottomRight };
  enum class Role { header, footer, watermark, lineNumbers, bates, pageNumber };

  // What a stamp shows.
  struct Content {
    // A text with the placeholders of PageMarks::text.
    struct Text {
      std::string text;
      friend bool operator==(const Text&, const Text&) = default;
    };
    struct Bates {
      std::string prefix;
      std::int64_t digits = 0;
      std::int64_t start = 0;
      std::string suffix;
      friend bool operator==(const Bates&, const Bates&) = default;
    };
    struct LineNumbers {
      std::int64_t every = 1;
      bool restartEachPage = false;
      friend bool operator==(const LineNumbers&, const LineNumbers&) = default;
    };
    // A picture's bytes, drawn at `scale`.
    struct Picture {
      base::Bytes bytes;
      double scale = 1;
      friend bool operator==(const Picture&, const Picture&) = default;
    };

    using Case = std::variant<Text, Bates, LineNumbers, Picture>;
    Case value;

    friend bool operator==(const Content&, const Content&) = default;
  };

  // Every other field at its default, whatever the role and slot.
  PageMark(Content content, Role role, Slot slot);
  // A `pageNumber` stamp of `text` in `slot`, the rest at the defaults.
  static PageMark pageNumbers(std::string text, Slot slot);
  // A `watermark` stamp of `text`: in the middle, 72 points, dark red, opacity 0.18, turned by
  // 45 degrees, behind the page content.
  static PageMark watermark(std::string text);

  Content content;
  Role role;
  Slot slot;
  double size = 10.0;              // points
  std::uint32_t color = 0x333333;  // 0xRRGGBB
  double opacity = 1.0;            // 0 invisible to 1 solid
  double angle = 0.0;              // degrees
  bool behind = false;             // drawn behind the page content
  double margin = 36.0;            // distance from the page edges
  // The pages that bear it as typed page ranges; empty (or spaces and tabs) for every page.
  std::string pages;

  friend bool operator==(const PageMark&, const PageMark&) = default;
};

struct PagePoint {
  double x = 0;
  double y = 0;
  friend bool operator==(const PagePoint&, const PagePoint&) = default;
};

struct PageSize {
  double w = 0;
  double h = 0;
};

// One numbered line of a page: its index on the page from 0 and the number beside it.
struct NumberedLine {
  std::int64_t line = 0;
  WideInt number = 0;
  friend bool operator==(const NumberedLine&, const NumberedLine&) = default;
};

struct PageMarks {
  // The 0-based indexes of the pages that bear `mark`, ascending and once each; nothing when
  // its pages text cannot be read as page ranges for `count` pages.
  static std::optional<std::vector<std::int64_t>> pages(const PageMark& mark, std::int64_t count);
  // `text` with "{page}" (the label when given, even an empty one, else index + 1), "{pages}",
  // "{date}" and "{file}" filled in, each replacement applied to the result of the one before.
  static std::string text(std::string_view text, std::int64_t index, std::int64_t count,
                          std::string_view date, std::string_view file,
                          const std::optional<std::string>& label);
  // `prefix`, `start + nth` padded with zeros to `digits` characters (at most 12; never cut),
  // and `suffix`.
  static std::string bates(std::string_view prefix, std::int64_t digits, std::int64_t start,
                           std::string_view suffix, std::int64_t nth);
  // The lines of a page that get a number: those whose number (the line's place from 1 when
  // `restart`, else `before` plus that place) is a multiple of `every` (1 when below 2).
  static std::vector<NumberedLine> lineNumbers(std::int64_t lines, std::int64_t every, bool restart,
                                               std::int64_t before);
  // The bottom-left corner of a box of `width` by `height` in `slot` on `page`, `margin` from
  // the edges it is near; centred axes ignore the margin. Page coordinates, y up.
  static PagePoint origin(PageMark::Slot slot, double width, double height, PageSize page,
                          double margin);
};

}  // namespace crandle

template <>
struct base::EnumTable<crandle::PageMark::Slot> {
  using Slot = crandle::PageMark::Slot;
  static constexpr std::array entries{
      std::pair{Slot::topLeft, std::string_view("topLeft")},
      std::pair{Slot::topCenter, std::string_view("topCenter")},
      std::pair{Slot::topRight, std::string_view("topRight")},
      std::pair{Slot::middle, std::string_view("middle")},
      std::pair{Slot::bottomLeft, std::string_view("bottomLeft")},
      std::pair{Slot::bottomCenter, std::string_view("bottomCenter")},
      std::pair{Slot::bottomRight, std::string_view("bottomRight")},
  };
};

template <>
struct base::EnumTable<crandle::PageMark::Role> {
  using Role = crandle::PageMark::Role;
  static constexpr std::array entries{
      std::pair{Role::header, std::string_view("header")},
      std::pair{Role::footer, std::string_view("footer")},
      std::pair{Role::watermark, std::string_view("watermark")},
      std::pair{Role::lineNumbers, std::string_view("lineNumbers")},
      std::pair{Role::bates, std::string_view("bates")},
      std::pair{Role::pageNumber, std::string_view("pageNumber")},
  };
};

// One key, the case name, holding the case's values: {"text":{"_0":"Page {page}"}},
// {"bates":{"prefix":..,"digits":..,"start":..,"suffix":..}},
// {"lineNumbers":{"every":..,"restartEachPage":..}}, {"picture":{"_0":"<base64>","scale":..}}.
// Keys that name no case are ignored; none or more than one case fails with "Invalid number of
// keys found, expected one.".
template <>
struct base::JsonCoding<crandle::PageMark::Content> {
  static Json encode(const crandle::PageMark::Content& content);
  static crandle::PageMark::Content decode(const Json& json);
};

// All ten fields in order: content, role, slot, size, color, opacity, angle, behind, margin,
// pages; every key required.
template <>
struct base::JsonCoding<crandle::PageMark> {
  static Json encode(const crandle::PageMark& mark);
  static crandle::PageMark decode(const Json& json);
};

#endif  // TARVIK_CRANDLEKIT_DOCUMENTS_PAGE_MARK_H_
