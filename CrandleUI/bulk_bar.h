#ifndef TARVIK_CRANDLEUI_BULK_BAR_H_
#define TARVIK_CRANDLEUI_BULK_BAR_H_

// A one-line bar for a list of tickable rows: Tick All Shown, the untick button (disabled
// while nothing is ticked), the count line ("3 of 10 ticked", with the caller's size text
// after a comma), room for a caller's widget and the caller's action buttons. The selected
// form shows "2 selected" and at most three actions. It draws only; the callbacks do the work.
// At least 28 px high. Texts are plain text. Main thread only.

#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "CrandleUI/logic/bulk_bar.h"

namespace crandle::ui {

class PillButton;
class PlainText;

class BulkBar final : public QWidget {
 public:
  static constexpr int kMinimumHeight = 28;

  struct Action {
    QString title;
    std::function<void()> run;
  };

  // The ticks form. `trailing` (may be null) is placed after the free space.
  BulkBar(std::int64_t ticked, std::int64_t of, const std::optional<std::string>& size,
          Untick untick, std::function<void()> tickAllShown, std::function<void()> untickAll,
          QWidget* trailing, QWidget* parent = nullptr);
  // The selected form: the count and the first three actions.
  BulkBar(std::int64_t selected, std::vector<Action> actions, QWidget* parent = nullptr);

  PlainText* line() const { return line_; }
  // Null in the selected form.
  PillButton* tickAllButton() const { return tickAll_; }
  PillButton* untickButton() const { return untick_; }
  const std::vector<PillButton*>& actionButtons() const { return actions_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 private:
  void build(const BulkBarText& text, std::optional<std::function<void()>> tickAllShown,
             std::optional<std::function<void()>> untickAll, QWidget* trailing,
             std::vector<Action> actions);

  PlainText* line_ = nullptr;
  PillButton* tickAll_ = nullptr;
  PillButton* untick_ = nullptr;
  std::vector<PillButton*> actions_;
};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_BULK_BAR_H_
