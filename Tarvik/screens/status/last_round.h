#ifndef TARVIK_TARVIK_SCREENS_STATUS_LAST_ROUND_H_
#define TARVIK_TARVIK_SCREENS_STATUS_LAST_ROUND_H_

// The status screen's last-scan card: "Last scan" with when it ran (and, when it is old, the
// day or week note), Quick Scan or Scan Again (off while a scan runs), and under it the places
// of the last scan in a card: in a row at their natural widths when that fits, else sharing
// the width, their texts wrapped; greyed and at 0.55 opacity when the scan is old, the header
// keeping its colours. It follows the model's last scan and scan phase, and reads the time through
// the model's sources at each drawing. Main thread only.

#include <QWidget>
#include <memory>
#include <vector>

#include "Tarvik/model/published.h"
#include "Tarvik/screens/logic/status_screen.h"

class QHBoxLayout;

namespace crandle::ui {
class PillButton;
class PlainText;
}  // namespace crandle::ui

namespace tarvik {
class ScanModel;
}

namespace tarvik::screens {

class LastRound final : public QWidget {
  Q_OBJECT

 public:
  static constexpr double kOldOpacity = 0.55;

  explicit LastRound(std::shared_ptr<ScanModel> model, QWidget* parent = nullptr);

  crandle::ui::PlainText* when() const { return when_; }
  // Null unless the last scan is old.
  crandle::ui::PlainText* oldNote() const { return old_; }
  crandle::ui::PillButton* scanButton() const { return button_; }
  // Null without places to show.
  QWidget* places() const { return places_; }
  // One widget per shown place.
  const std::vector<QWidget*>& placeRows() const { return placeRows_; }
  bool faded() const { return faded_; }
  bool compact() const { return compact_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void follow();
  void header(const LastRoundLook& look);
  void placesCard(const LastRoundLook& look);
  void fitPlaces();

  std::weak_ptr<ScanModel> model_;
  QWidget* header_ = nullptr;
  crandle::ui::PlainText* when_ = nullptr;
  crandle::ui::PlainText* old_ = nullptr;
  crandle::ui::PillButton* button_ = nullptr;
  QWidget* places_ = nullptr;
  QHBoxLayout* placeLine_ = nullptr;
  std::vector<QWidget*> placeRows_;
  QWidget* more_ = nullptr;
  bool faded_ = false;
  bool compact_ = false;
  std::vector<Observation> observations_;
};

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_STATUS_LAST_ROUND_H_
