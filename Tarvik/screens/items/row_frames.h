#ifndef TARVIK_TARVIK_SCREENS_ITEMS_ROW_FRAMES_H_
#define TARVIK_TARVIK_SCREENS_ITEMS_ROW_FRAMES_H_

// Where a list's rows are drawn, for the flights of held rows: each row on screen reports its
// frame to the hold motion under its row id, measured in the main window's space (the widget
// named "tarvik.main", else the window), and a row that left the screen is taken out again.
// Main thread only.

#include <QEvent>
#include <QWidget>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Tarvik/model/hold_motion.h"

namespace tarvik::screens {

// The widget whose coordinates flights use: the ancestor named "tarvik.main", else the window.
const QWidget* mainSpaceOf(const QWidget* widget);

// Whether a widget's event of `type` can move its rows in the main window's space (shown,
// hidden, moved, resized or laid out again).
bool movesRows(QEvent::Type type);

class RowFrameReport {
 public:
  explicit RowFrameReport(std::weak_ptr<HoldMotion> motion) : motion_(std::move(motion)) {}
  ~RowFrameReport() { forget(); }
  RowFrameReport(const RowFrameReport&) = delete;
  RowFrameReport& operator=(const RowFrameReport&) = delete;

  // Reports the frames of `rows` (row id and the widget that draws it) and takes out those
  // reported before that are not among them: at once, or with `later` on the next turn of the
  // event loop (unless reported again by then). A list whose rows left because the model's
  // list changed takes them out later, so that a flight the model starts in the same turn
  // still leaves from where they were.
  void report(const std::vector<std::pair<std::string, const QWidget*>>& rows,
              const QObject* later = nullptr);
  // Takes out every frame this report gave, those due to go later too.
  void forget();

 private:
  void takeOut(const std::set<std::string>& ids);

  std::weak_ptr<HoldMotion> motion_;
  std::set<std::string> reported_;
  std::set<std::string> leaving_;  // taken out on the next turn of the event loop
};

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_ITEMS_ROW_FRAMES_H_
