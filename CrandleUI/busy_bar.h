#ifndef TARVIK_CRANDLEUI_BUSY_BAR_H_
#define TARVIK_CRANDLEUI_BUSY_BAR_H_

// The one-line strip for work under way: a sentence on one line, under it a glass progress
// (when the work reports a fraction) or dashes flowing along a capsule in the accent's top
// colour (when it does not), and a "Stop" capsule button at the trailing end when the caller
// gives a stop action. It keeps no state: the caller makes a new bar when anything changes.
// The flowing line is hidden from accessibility; the bar is never lower than 36 px. Main
// thread only.

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

namespace crandle::ui {

class FlowDashes;
class GlassProgress;
class PillButton;

class BusyBar final : public QWidget {
 public:
  static constexpr int kMinimumHeight = 36;
  static constexpr double kLineHeight = 6;

  BusyBar(const QString& sentence, std::optional<double> value,
          std::optional<std::function<void()>> stop, QWidget* parent = nullptr);

  const QString& sentence() const { return sentence_; }
  // Whichever form the line has; the other is null. The stop button is null without `stop`.
  GlassProgress* progress() const { return progress_; }
  FlowDashes* dashes() const { return dashes_; }
  PillButton* stopButton() const { return stopButton_; }

  QSize sizeHint() const override;

 private:
  QWidget* line(std::optional<double> value);

  QString sentence_;
  GlassProgress* progress_ = nullptr;
  FlowDashes* dashes_ = nullptr;
  PillButton* stopButton_ = nullptr;
};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_BUSY_BAR_H_
