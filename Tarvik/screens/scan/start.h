#ifndef TARVIK_TARVIK_SCREENS_SCAN_START_H_
#define TARVIK_TARVIK_SCREENS_SCAN_START_H_

// The scan area's start choices: the offered folder (when another app asked), Quick, Full and
// Pick Folders, each a card with its symbol, line and button, the prominent one bound to
// Return; a note that files stay on the Mac. Dropping files or folders that lie inside the Mac
// starts a scan of them; anything else dropped (web links, host files outside the Mac) is left
// out, and a drop with nothing left is refused. Each time it shows it reads the installed rule
// pack into the model. Main thread only.

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Tarvik/screens/logic/scan_screen.h"

namespace crandle::ui {
class PillButton;
class PlainText;
}  // namespace crandle::ui

namespace tarvik {
class ScanModel;
}

namespace tarvik::screens {

// The Mac path of a host path, or nothing when it lies outside the Mac looked at.
using MacPathOfHost = std::function<std::optional<std::string>(const std::string& host)>;

class Choice final : public QWidget {
 public:
  Choice(const StartChoice& choice, std::function<void()> run, QWidget* parent = nullptr);

  const StartChoice& choice() const { return choice_; }
  crandle::ui::PillButton& button() const { return *button_; }
  const crandle::ui::PlainText& line() const { return *line_; }

 private:
  StartChoice choice_;
  crandle::ui::PlainText* line_;
  crandle::ui::PillButton* button_;
};

class Start final : public QWidget {
 public:
  static constexpr int kMaximumWidth = 560;

  // Without `macPath` every drop is refused.
  Start(std::shared_ptr<ScanModel> model, MacPathOfHost macPath, QWidget* parent = nullptr);

  // Makes the choices again for the model's offered folder.
  void refresh();
  const std::vector<Choice*>& choices() const { return choices_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  std::vector<rimvale::ItemPath> droppedPaths(const QList<QUrl>& urls) const;
  void runChoice(StartChoice::Run run);

  std::shared_ptr<ScanModel> model_;
  MacPathOfHost macPath_;
  QWidget* column_;
  std::vector<Choice*> choices_;
  std::optional<rimvale::ItemPath> shownOffer_;
  bool built_ = false;
};

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_SCAN_START_H_
