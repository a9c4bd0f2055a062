#ifndef TARVIK_TARVIK_SCREENS_MAIN_MAIN_VIEW_H_
#define TARVIK_TARVIK_SCREENS_MAIN_MAIN_VIEW_H_

// The main window's content, named "tarvik.main" (the space rows and tiles report their frames
// in): the sidebar of the six areas (Ctrl+1…6; Held with its count, or busy until the held files
// were first listed) beside the chosen area's header (title, subtitle, Check Again on Ctrl+R in
// the status and startup areas), its body and, in Startup,
// the hold bar of the chosen entry (Return). Over it, the model's undo line floating at its foot
// (Ctrl+Z), the sheet of the model's counted confirmation, the trust sheet of the
// model's ask and the alert of its message. It keeps no model state: every part follows the model's
// published fields. Showing it starts a look when there is no startup list yet (the first time
// once its first frame is on screen). An area's body is
// built the first time that area is chosen and kept from then on. Main thread only.

#include <QPointer>
#include <QWidget>
#include <map>
#include <memory>

#include "CrandleUI/logic/counted_confirm.h"
#include "CrandleUI/logic/observed.h"
#include "CrandleUI/logic/undo_line.h"
#include "CrandleUI/pasteboard.h"
#include "Tarvik/screens/items/published_mirror.h"
#include "Tarvik/screens/scan/start.h"
#include "Tarvik/screens/trust_sheet/trust_sheet.h"
#include "TarvikCore/app/area.h"
class QShortcut;
class QStackedLayout;
class QVBoxLayout;

namespace crandle::ui {
class ActionBar;
class AreaSidebar;
class ConfirmCount;
class NoticeCard;
class PillButton;
class PlainText;
class UndoLine;
}  // namespace crandle::ui

namespace tarvik {
class ScreensModel;
}

namespace tarvik::screens {

class MessageAlert;

class MainView final : public QWidget {
  Q_OBJECT

 public:
  static constexpr QSize kMinimumSize{860, 560};
  static constexpr QSize kOpeningSize{980, 640};

  // What the Scan area needs of the host: where a dropped host file lies on the Mac (nothing
  // dropped counts without it) and the pasteboard its skipped list is copied to (the system's
  // when none is given).
  struct ScanHost {
    MacPathOfHost macPath;
    std::shared_ptr<crandle::ui::Pasteboard> pasteboard;
  };

  explicit MainView(std::shared_ptr<ScreensModel> model, QWidget* parent = nullptr,
                    ScanHost scan = {});
  ~MainView() override;

  crandle::ui::AreaSidebar& sidebar() const { return *sidebar_; }
  const crandle::ui::PlainText& title() const { return *title_; }
  // The subtitle as shown; empty when the area has none.
  QString subtitle() const;
  // Check Again, or null in the areas without it.
  crandle::ui::PillButton* checkAgain() const { return checkAgain_; }
  crandle::ui::ActionBar* holdBar() const { return holdBar_; }
  QWidget* body() const;
  TrustSheet* trustSheet() const { return sheet_; }
  // The card of the model's message, or null.
  crandle::ui::NoticeCard* alert() const;
  crandle::ui::UndoLine& undoLine() const { return *undoLine_; }
  crandle::ui::ConfirmCount& confirmation() const { return *confirm_; }
  // The header's spinner of a running look ("readingSpinner") or of holding work
  // ("holdingSpinner"), or null.
  QWidget* spinner(const char* name) const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // The area's body, built and put on the stack the first time it is asked for.
  QWidget* bodyOf(const std::shared_ptr<ScreensModel>& model, Area area);
  void showArea();
  void showHeader();
  void showHoldBar();
  void showSidebar();
  void showTrustSheet();

  std::weak_ptr<ScreensModel> model_;
  std::shared_ptr<crandle::ui::Observed<std::string>> area_;
  std::unique_ptr<crandle::ui::WatchTicket> areaWatch_;
  crandle::ui::AreaSidebar* sidebar_ = nullptr;
  crandle::ui::PlainText* title_ = nullptr;
  crandle::ui::PlainText* subtitle_ = nullptr;
  QWidget* trailing_ = nullptr;
  crandle::ui::PillButton* checkAgainButton_ = nullptr;  // hidden in the areas without it
  crandle::ui::PillButton* checkAgain_ = nullptr;
  std::vector<QWidget*> lineWidgets_;  // the header's texts and spinners, made again each time
  QShortcut* checkAgainKey_ = nullptr;
  QWidget* header_ = nullptr;
  QStackedLayout* bodies_ = nullptr;
  ScanHost scan_;
  std::map<Area, QWidget*> builtBodies_;
  QWidget* mainSide_ = nullptr;
  QVBoxLayout* mainColumn_ = nullptr;
  crandle::ui::ActionBar* holdBar_ = nullptr;
  std::optional<StartupEntry> holdBarEntry_;
  std::unique_ptr<PublishedMirror<std::optional<crandle::ui::UndoNote>>> undo_;
  std::unique_ptr<PublishedMirror<std::optional<crandle::ui::CountedConfirm>>> confirming_;
  crandle::ui::UndoLine* undoLine_ = nullptr;
  crandle::ui::ConfirmCount* confirm_ = nullptr;
  QPointer<TrustSheet> sheet_;
  MessageAlert* message_ = nullptr;
  std::vector<Observation> observations_;
  bool shownBefore_ = false;
};

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_MAIN_MAIN_VIEW_H_
