#ifndef TARVIK_TARVIK_SCREENS_ITEMS_UNOPENED_LINE_H_
#define TARVIK_TARVIK_SCREENS_ITEMS_UNOPENED_LINE_H_

// The warning line of the places the last look could not open (`Words::unopenedLine` of the
// startup list's `unopened`), which the Startup and Status areas show above their lists. It
// follows the model's list and takes no room while every place was opened; its tool tip names
// every place, one a line. Main thread only.

#include <QWidget>
#include <memory>
#include <vector>

#include "Tarvik/model/published.h"

namespace tarvik {
class StartupModel;
}

namespace tarvik::screens {

class WarningLine;

class UnopenedLine final : public QWidget {
 public:
  explicit UnopenedLine(std::shared_ptr<StartupModel> model, QWidget* parent = nullptr);

  // The line's words; empty while nothing is said.
  QString words() const;

 private:
  void follow();

  std::weak_ptr<StartupModel> model_;
  WarningLine* line_ = nullptr;
  std::vector<Observation> observations_;
};

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_ITEMS_UNOPENED_LINE_H_
