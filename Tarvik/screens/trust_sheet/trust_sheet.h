#ifndef TARVIK_TARVIK_SCREENS_TRUST_SHEET_TRUST_SHEET_H_
#define TARVIK_TARVIK_SCREENS_TRUST_SHEET_TRUST_SHEET_H_

// The window-modal sheet that asks before trusting startup entries: what trusting does, every
// file that will be pinned, the risks of a single suspicious entry and the entries left out,
// then Cancel (Escape) and Trust. Return presses Trust except for a single suspicious entry,
// whatever has focus. Trust hands the ask to the model; any close clears the model's
// `trustAsk` while it still holds this ask, and runs nothing else. It is as tall as its texts
// but no taller than its window and the screen, as its window is resized too: there what
// stands above the buttons scrolls, and the buttons stay whole. Main thread only.

#include <QDialog>
#include <memory>

#include "Tarvik/screens/logic/trust_sheet.h"

class QHBoxLayout;
class QScrollArea;

namespace crandle::ui {
class PillButton;
}

namespace tarvik {
class StartupModel;
}

namespace tarvik::screens {

class TrustSheet final : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kWidth = 460;

  TrustSheet(std::shared_ptr<StartupModel> model, TrustAsk ask, QWidget* parent = nullptr);

  const TrustAsk& ask() const { return ask_; }
  const TrustSheetLook& look() const { return look_; }
  crandle::ui::PillButton& trustButton() const { return *trust_; }
  crandle::ui::PillButton& cancelButton() const { return *cancel_; }
  // The scroll view around the file list, or null when the list stands in its card directly.
  QWidget* fileScroll() const { return fileScroll_; }
  // The scroll view of everything above the buttons.
  QScrollArea* bodyScroll() const { return bodyScroll_; }

  void done(int result) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void trust();
  // The height that shows every text without scrolling.
  int wholeHeight() const;
  // Sizes the sheet for its texts, its window and the screen, centred over its window.
  void fit();

  std::weak_ptr<StartupModel> model_;
  TrustAsk ask_;
  TrustSheetLook look_;
  crandle::ui::PillButton* cancel_ = nullptr;
  crandle::ui::PillButton* trust_ = nullptr;
  QWidget* fileScroll_ = nullptr;
  QWidget* body_ = nullptr;
  QScrollArea* bodyScroll_ = nullptr;
  QHBoxLayout* buttons_ = nullptr;
  QWidget* backdrop_ = nullptr;
};

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_TRUST_SHEET_TRUST_SHEET_H_
