#ifndef TARVIK_TARVIK_SCREENS_STATUS_NEW_THIS_WEEK_H_
#define TARVIK_TARVIK_SCREENS_STATUS_NEW_THIS_WEEK_H_

// The status screen's new-this-week card: "Nothing new started by itself this week." alone,
// or the newest five entries first seen this week as plain clickable rows (short date, name,
// item line, level badge) with hairlines between, and a footer with the count and See
// Startup. A row opens the Startup area on the `new` filter with that entry chosen; See
// Startup opens it without touching the choice. Made from one startup list. Main thread only.

#include <QAbstractButton>
#include <QWidget>
#include <memory>
#include <vector>

#include "TarvikCore/verdicts/startup_list.h"

namespace crandle::ui {
class PillButton;
class PlainText;
}  // namespace crandle::ui

namespace tarvik {
class StartupModel;
}

namespace tarvik::screens {

class NewThisWeek final : public QWidget {
  Q_OBJECT

 public:
  NewThisWeek(std::shared_ptr<StartupModel> model, const StartupList& list,
              QWidget* parent = nullptr);

  // One clickable row per shown entry.
  const std::vector<QAbstractButton*>& rows() const { return rows_; }
  // Null while the week is empty.
  crandle::ui::PlainText* footer() const { return footer_; }
  crandle::ui::PillButton* seeStartup() const { return seeStartup_; }
  // The only text while the week is empty; null otherwise.
  crandle::ui::PlainText* empty() const { return empty_; }

 private:
  void open(const std::optional<std::string>& path);

  std::weak_ptr<StartupModel> model_;
  std::vector<QAbstractButton*> rows_;
  crandle::ui::PlainText* footer_ = nullptr;
  crandle::ui::PillButton* seeStartup_ = nullptr;
  crandle::ui::PlainText* empty_ = nullptr;
};

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_STATUS_NEW_THIS_WEEK_H_
