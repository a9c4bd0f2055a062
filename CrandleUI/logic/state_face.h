#ifndef TARVIK_CRANDLEUI_LOGIC_STATE_FACE_H_
#define TARVIK_CRANDLEUI_LOGIC_STATE_FACE_H_

// The faces of the family's round status badge and their geometry: what a task or place is
// doing (a count found, waiting, working, done, needing the user's action, off), the ring
// widths and dashes the badge and its turning ring draw with, and when a done face may draw
// its check with motion.

namespace crandle::ui {

struct StateFace {
  enum class Kind { found, waiting, working, done, needsAction, off };
  Kind kind = Kind::waiting;
  int count = 0;  // for `found` only

  static StateFace found(int count) { return {Kind::found, count}; }
  static StateFace waiting() { return {Kind::waiting, 0}; }
  static StateFace working() { return {Kind::working, 0}; }
  static StateFace done() { return {Kind::done, 0}; }
  static StateFace needsAction() { return {Kind::needsAction, 0}; }
  static StateFace off() { return {Kind::off, 0}; }

  // The same case and, for `found`, the same count.
  friend bool operator==(const StateFace& a, const StateFace& b) {
    return a.kind == b.kind && (a.kind != Kind::found || a.count == b.count);
  }
};

// The badge's ring width for a diameter: `size` / 12, at least 1.5.
double ringWidth(double size);
// The dash (and gap) of a ring of diameter `side` stroked `line` wide: ten dashes around.
double ringDash(double side, double line);
// The text size of a `found` count on a badge of `size`: half of it below 10, else 0.4.
double countTextSize(int count, double size);

// A ring's circle in a `width` × `height` view, stroked `line` wide inside its border: the
// largest centred square, inset by half the line.
struct RingBox {
  double x = 0, y = 0, side = 0;

  friend bool operator==(const RingBox&, const RingBox&) = default;
};
RingBox ringBox(double width, double height, double line);

// Whether a badge going from `before` to `after` draws its check with motion: only when it
// becomes done from another face. The same face again changes nothing (`current`).
bool drawsDoneAfter(const StateFace& before, const StateFace& after, bool current);

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_LOGIC_STATE_FACE_H_
