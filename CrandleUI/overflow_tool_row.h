#ifndef TARVIK_CRANDLEUI_OVERFLOW_TOOL_ROW_H_
#define TARVIK_CRANDLEUI_OVERFLOW_TOOL_ROW_H_

// A one-line tool bar, 30 px high, of pill buttons with a symbol and a title: the tools that
// fit (by estimate, toolFitCount) from the leading edge, a More menu holding the rest, a
// flexible space and the pinned tools at the trailing edge. The split is worked out again
// whenever the width changes. A disabled tool cannot be pressed or chosen. Titles are plain
// text; tools are told apart by their place, so equal titles are fine. Main thread only.

#include <QString>
#include <QToolButton>
#include <functional>
#include <string>
#include <vector>

#include "CrandleUI/logic/overflow_tool_row.h"

class QHBoxLayout;

namespace crandle::ui {

class PillButton;

// The More button: a pill-styled tool button that opens its menu on a press, no arrow. Its
// accessible name is the "More" text and its value the titles it holds, as a list.
class MoreButton final : public QToolButton {
  Q_OBJECT

 public:
  explicit MoreButton(QWidget* parent = nullptr);

  // The accessible value.
  const QString& holds() const { return holds_; }
  void setHolds(const std::vector<std::string>& titles);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString holds_;
};

class OverflowToolRow final : public QWidget {
 public:
  struct Tool {
    QString title;
    std::string symbol;  // a kit symbol
    bool enabled = true;
    std::function<void()> run;
  };

  OverflowToolRow(std::vector<Tool> tools, std::vector<Tool> pinned, QWidget* parent = nullptr);

  // Measures titles for the fit count; the tool font's advance unless replaced.
  void setMeasurer(TextMeasurer measure);

  // The buttons of the tools shown, in order, then those of the pinned tools.
  const std::vector<PillButton*>& toolButtons() const { return shown_; }
  const std::vector<PillButton*>& pinnedButtons() const { return pinnedButtons_; }
  // Null while every tool fits.
  MoreButton* moreButton() const { return more_; }
  std::size_t shownCount() const { return count_; }

  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void split(std::size_t count);
  PillButton* buttonFor(const Tool& tool);

  std::vector<Tool> tools_;
  std::vector<Tool> pinned_;
  TextMeasurer measure_;
  QHBoxLayout* row_;
  std::size_t count_ = static_cast<std::size_t>(-1);
  std::vector<PillButton*> shown_;
  std::vector<PillButton*> pinnedButtons_;
  MoreButton* more_ = nullptr;
};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_OVERFLOW_TOOL_ROW_H_
