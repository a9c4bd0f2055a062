#ifndef TARVIK_CRANDLEKIT_DOCUMENTS_REDACTION_PLAN_H_
#define TARVIK_CRANDLEKIT_DOCUMENTS_REDACTION_PLAN_H_

// The plan of a redaction: the boxes drawn on pages and the terms that are to disappear
// wherever they occur. Terms are compared by their fold (base::searchFolded: case-, diacritic-
// and width-insensitive), and a text contains a term when the term's fold occurs anywhere in
// the text's fold ("cafe" is in "cafeteria"). A plain value; refusals are silent and leave the
// plan unchanged.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "CrandleKit/documents/rect.h"

namespace crandle {

class RedactionPlan {
 public:
  // One box on one page, as passed in (not standardized).
  struct Mark {
    std::int64_t page = 0;
    Rect box;
    friend bool operator==(const Mark&, const Mark&) = default;
  };

  const std::vector<Mark>& marks() const { return marks_; }
  const std::vector<std::string>& terms() const { return terms_; }
  bool isEmpty() const { return marks_.empty() && terms_.empty(); }

  // Appends the box, unless it is null or its width or height is below 1 or not a number.
  void add(std::int64_t page, const Rect& box);
  // Removes the mark at `index`; an index outside the marks does nothing.
  void removeMark(std::int64_t index);
  // Empties both the marks and the terms.
  void removeAll();
  // Appends `text` trimmed of white space and line breaks, unless that is empty or a term with
  // the same fold is there already.
  void addTerm(std::string_view text);
  // Removes every term exactly equal to `text`, without trimming or folding.
  void removeTerm(std::string_view text);

  static std::string fold(std::string_view text);

  // The distinct pages of the marks, ascending.
  std::vector<std::int64_t> rebuiltPages() const;
  // The boxes on `page`, in the order added.
  std::vector<Rect> boxes(std::int64_t page) const;
  // Whether `text` contains a term.
  bool matches(std::string_view text) const;
  // `entries` without those whose value contains a term; keys are never searched.
  std::map<std::string, std::string> clearing(
      const std::map<std::string, std::string>& entries) const;
  // Whether an outline entry titled `title` may stay: it contains no term.
  bool keepsOutlineEntry(std::string_view title) const;

  friend bool operator==(const RedactionPlan&, const RedactionPlan&) = default;

 private:
  bool containsTerm(std::string_view text) const;

  std::vector<Mark> marks_;
  std::vector<std::string> terms_;
};

}  // namespace crandle

#endif  // TARVIK_CRANDLEKIT_DOCUMENTS_REDACTION_PLAN_H_
