#ifndef TARVIK_TOOLS_CRANDLE_GALLERY_TICK_TABLE_DEMO_H_
#define TARVIK_TOOLS_CRANDLE_GALLERY_TICK_TABLE_DEMO_H_

// The gallery's tick table: 100,000 rows, each a tick and a label on a marker that the chosen
// row draws in the accent. Space ticks, Return or a double click opens (the line under the
// table says which row), Up and Down move. The demo is the table's caller: it keeps the ticks
// and the chosen row and hands the table new inputs whenever they change.

#include <QWidget>
#include <optional>
#include <vector>

#include "CrandleUI/tick_table.h"

namespace crandle::ui::gallery {

class TickTableDemo final : public QWidget {
 public:
  static constexpr int kRows = 100000;

  TickTableDemo();

  TickTableView<int>& table() const { return *table_; }

 private:
  class Caption;

  TickTableView<int>::Inputs inputs();
  void render();

  std::shared_ptr<const TickRowsBox<int>> rows_;
  TickContent<int> content_;
  std::vector<bool> ticked_;
  std::optional<int> chosen_;
  std::int64_t revision_ = 0;
  TickTableView<int>* table_ = nullptr;
  Caption* opened_ = nullptr;
};

}  // namespace crandle::ui::gallery

#endif  // TARVIK_TOOLS_CRANDLE_GALLERY_TICK_TABLE_DEMO_H_
