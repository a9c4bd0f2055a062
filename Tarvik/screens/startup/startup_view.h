#ifndef TARVIK_TARVIK_SCREENS_STARTUP_STARTUP_VIEW_H_
#define TARVIK_TARVIK_SCREENS_STARTUP_STARTUP_VIEW_H_

// The Startup area: until the first look has ended only the busy bar "Reading what starts by
// itself" (at most 420 wide, centred); then the list column beside the chosen entry's detail,
// or the "Nothing listed yet" placeholder when no row is current. It observes the model's list
// and rows; the detail is made again only when the chosen entry changes. Main thread only.

#include <QWidget>
#include <memory>
#include <optional>

#include "Tarvik/model/published.h"
#include "TarvikCore/verdicts/startup_entry.h"

class QStackedLayout;

namespace tarvik {
class ScreensModel;
}

namespace tarvik::screens {

class CardSlot;
class StartupColumn;

class StartupView final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kBusyWidth = 420;
  static constexpr int kGap = 16;

  explicit StartupView(std::shared_ptr<ScreensModel> model, QWidget* parent = nullptr);

  // Null until the first list has come.
  StartupColumn* column() const { return column_; }
  QWidget* busyBar() const { return busy_; }
  // The detail side's content: the placeholder or the chosen entry's detail.
  QWidget* detail() const { return detail_; }

 private:
  void follow();
  void showDetail();

  std::weak_ptr<ScreensModel> model_;
  QStackedLayout* pages_ = nullptr;
  QWidget* busy_ = nullptr;
  QWidget* content_ = nullptr;
  StartupColumn* column_ = nullptr;
  CardSlot* detailSide_ = nullptr;
  QWidget* detail_ = nullptr;
  std::optional<StartupEntry> shownEntry_;
  bool shownPlaceholder_ = false;
  std::vector<Observation> observations_;
};

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_STARTUP_STARTUP_VIEW_H_
