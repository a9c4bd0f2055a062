#ifndef TARVIK_CRANDLEUI_TESTS_TICK_TABLE_HARNESS_H_
#define TARVIK_CRANDLEUI_TESTS_TICK_TABLE_HARNESS_H_

// A caller of the tick table as an app would be one: it keeps its rows and chosen row, hands
// the table new inputs whenever the chosen row is written, and draws each row as its label on
// a coloured marker (kind "a" blue, kind "b" green, the chosen row red).

#include <QPainter>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CrandleUI/tick_table.h"

namespace crandle::ui::testing {

using TestView = TickTableView<std::string>;
using Row = TickRow<std::string>;
using TestCoordinator = TestView::Coordinator;

inline const QColor kMarkerA{0x2F, 0x6F, 0xE0};
inline const QColor kMarkerB{0x2E, 0xA0, 0x4E};
inline const QColor kMarkerChosen{0xD0, 0x30, 0x30};

// The caller's row widget: a 12 px marker at the leading edge and the label after it; the
// rest is left unpainted.
class MarkerRow final : public QWidget {
 public:
  void show(std::string id, QColor marker, QColor ink) {
    id_ = std::move(id);
    marker_ = marker;
    ink_ = ink;
    update();
  }
  const std::string& id() const { return id_; }
  QRect markerRect() const { return QRect(8, (height() - 12) / 2, 12, 12); }
  QRect labelRect() const {
    return QRect(28, 0, width() - 28, height())
        .intersected(
            fontMetrics()
                .boundingRect(QRect(28, 0, width() - 28, height()), Qt::AlignVCenter, label())
                .adjusted(-2, -2, 2, 2));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(markerRect(), marker_);
    painter.setPen(ink_);
    painter.drawText(QRect(28, 0, width() - 28, height()), Qt::AlignVCenter, label());
  }

 private:
  QString label() const { return QString::fromStdString(id_); }

  std::string id_;
  QColor marker_, ink_;
};

// The caller's row widgets inside `widget` (MarkerRow has no meta-object of its own, so
// findChildren cannot tell it from other widgets).
inline std::vector<MarkerRow*> markerRowsOf(const QWidget& widget) {
  std::vector<MarkerRow*> rows;
  for (QWidget* child : widget.findChildren<QWidget*>())
    if (auto* row = dynamic_cast<MarkerRow*>(child)) rows.push_back(row);
  return rows;
}

struct Caller {
  std::vector<Row> rows;
  std::optional<double> rowHeight = 24;
  bool selects = true;
  std::optional<std::string> chosen;
  std::optional<std::string> scrollTo;
  std::int64_t revision = 0;
  QColor ink = Qt::black;

  int writes = 0;
  std::vector<std::string> ticks, opens;
  TestView* view = nullptr;

  // `count` rows "r0", "r1", …, of kind "a" (with `twoKinds`, odd rows of kind "b", 30 high).
  static std::vector<Row> numbered(int count, bool twoKinds = false) {
    std::vector<Row> rows;
    rows.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
      const bool b = twoKinds && i % 2;
      rows.push_back({"r" + std::to_string(i), b ? "b" : "a", b ? 30.0 : 20.0});
    }
    return rows;
  }

  TestView::Inputs inputs() {
    auto marker = [this](const char* kind) {
      return TickRowKind<std::string>::of<MarkerRow>(
          [] { return new MarkerRow; },
          [this, kind](MarkerRow& row, const std::string& id, std::int64_t) {
            const QColor base = std::string(kind) == "a" ? kMarkerA : kMarkerB;
            row.show(id, chosen == id ? kMarkerChosen : base, ink);
          });
    };
    auto content =
        std::make_shared<const std::map<std::string, TickRowKind<std::string>, std::less<>>>(
            std::map<std::string, TickRowKind<std::string>, std::less<>>{{"a", marker("a")},
                                                                         {"b", marker("b")}});
    return TestView::Inputs(
        rows, rowHeight, std::nullopt, revision,
        {[this] { return chosen; },
         [this](const std::optional<std::string>& id) {
           chosen = id;
           ++writes;
           render();
         }},
        selects, scrollTo, [this](const std::string& id) { ticks.push_back(id); },
        [this](const std::string& id) { opens.push_back(id); }, content);
  }
  // Makes the view on `parent` at `geometry`.
  TestView& make(QWidget& parent, QRect geometry) {
    view = new TestView(inputs(), &parent);
    view->setGeometry(geometry);
    view->show();
    return *view;
  }
  void render() {
    if (view) view->setInputs(inputs());
  }
  RecyclingRowView& table() const { return view->table(); }
};

}  // namespace crandle::ui::testing

#endif  // TARVIK_CRANDLEUI_TESTS_TICK_TABLE_HARNESS_H_
