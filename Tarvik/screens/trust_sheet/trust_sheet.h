#ifndef TARVIK_TARVIK_SCREENS_TRUST_SHEET_TRUST_SHEET_H_
#define TARVIK_TARVIK_SCREENS_TRUST_SHEET_TRUST_SHEET_H_

// The window-modal sheet that asks before trusting startup entries: what trusting does, every
// file that will be pinned, the risks of a single suspicious entry and the entries left out,
// then Cancel (Escape) and Trust. Return presses Trust except for a single suspicious entry,
// whatever has focus. Trust hands the ask to the model; any close clears the model's
// `trustAsk` while it still holds this ask, and runs nothing else. Main thread only.

#include <QDialog>
#include <memory>

#include "Tarvik/screens/logic/trust_sheet.h"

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

  void done(int result) override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void trust();

  std::weak_ptr<StartupModel> model_;
  TrustAsk ask_;
  TrustSheetLook look_;
  crandle::ui::PillButton* cancel_ = nullptr;
  crandle::ui::PillButton* trust_ = nullptr;
  QWidget* fileScroll_ = nullptr;
  QWidget* backdrop_ = nullptr;
};

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_TRUST_SHEET_TRUST_SHEET_H_
