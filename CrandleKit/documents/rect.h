#ifndef TARVIK_CRANDLEKIT_DOCUMENTS_RECT_H_
#define TARVIK_CRANDLEKIT_DOCUMENTS_RECT_H_

// A rectangle in page coordinates, kept exactly as given: its width and height may be negative
// (the rectangle then extends left or down from its origin).

#include <limits>

namespace crandle {

struct Rect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;

  // The null rectangle, the absence of one: its origin lies at +infinity.
  static Rect null() {
    constexpr double far = std::numeric_limits<double>::infinity();
    return Rect{far, far, 0, 0};
  }
  bool isNull() const;
  // The same area with a width and height that are not negative; null stays null.
  Rect standardized() const;
  // Measured on the standardized rectangle, so never negative; 0 for the null rectangle.
  double standardWidth() const;
  double standardHeight() const;

  // Equal when both are null, or when neither is and their standardized forms are equal.
  friend bool operator==(const Rect& a, const Rect& b);
};

}  // namespace crandle

#endif  // TARVIK_CRANDLEKIT_DOCUMENTS_RECT_H_
