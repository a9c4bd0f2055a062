#ifndef TARVIK_TARVIK_SCREENS_STATUS_MAC_CHECKS_CARD_H_
#define TARVIK_TARVIK_SCREENS_STATUS_MAC_CHECKS_CARD_H_

// The Mac's own protections, one row per published check with hairlines between: a dot
// (danger when it needs a look, tertiary when unknown, else the accent's ink), the name, the
// short state, the explaining line when it needs a look or is unknown, and Open Settings when
// it needs a look (disabled where this desktop has nothing to open). Also the notification
// line: shown only while notifications cannot reach the user, and then taking no height.
// Both follow the model. Main thread only.

#include <QWidget>
#include <memory>
#include <vector>

#include "Tarvik/model/published.h"
#include "Tarvik/screens/logic/status_screen.h"

class QVBoxLayout;

namespace crandle::ui {
class PlainText;
}

namespace tarvik {
class AccessModel;
}

namespace tarvik::screens {

// The dot before a check's name, 7 across.
class CheckDotMark final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kSize = 7;
  explicit CheckDotMark(CheckDot dot, QWidget* parent = nullptr);
  CheckDot dot() const { return dot_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  CheckDot dot_;
};

class MacChecksCard final : public QWidget {
  Q_OBJECT

 public:
  explicit MacChecksCard(std::shared_ptr<AccessModel> model, QWidget* parent = nullptr);

  // One widget per shown check, in the model's order.
  const std::vector<QWidget*>& rows() const { return rows_; }

 private:
  void follow();
  QWidget* row(const SystemCheck& check);

  std::weak_ptr<AccessModel> model_;
  QVBoxLayout* list_ = nullptr;
  std::vector<QWidget*> rows_;
  std::vector<Observation> observations_;
};

class NotifyStatusLine final : public QWidget {
  Q_OBJECT

 public:
  explicit NotifyStatusLine(std::shared_ptr<AccessModel> model, QWidget* parent = nullptr);

  // The shown text; empty while hidden.
  QString text() const;

 private:
  void follow();

  std::weak_ptr<AccessModel> model_;
  QWidget* content_ = nullptr;
  crandle::ui::PlainText* words_ = nullptr;
  std::vector<Observation> observations_;
};

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_STATUS_MAC_CHECKS_CARD_H_
