/*
 * Shows a long table whose state lives outside it, in a vector of ticks and an optional chosen id.
 * The table reports back through callbacks: a choice or a toggle changes that state first, then
 * builds fresh inputs and passes them in. Row widgets keep only a copy of what they were last
 * shown, which the content callback reads from the demo. Opening a row changes nothing but the
 * caption.
 */
#include "tools/crandle-gallery/tick_table_demo.h"

#include <QLocale>
#include <QPainter>
#include <QVBoxLayout>

#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/symbols.h"
#include "CrandleUI/ui_env.h"

namespace crandle::ui::gallery {
namespace {

// One row: a tick, a marker dot (the accent when chosen) and the item's name.
class DemoRow final : public QWidget {
 public:
  // Hides QWidget::show() for this type. Ids count from 0 and labels from 1, with the locale's
  // digit grouping: id 999 reads "Item 1,000" in US English.
  void show(int id, bool ticked, bool chosen) {
    label_ = QStringLiteral("Item %1").arg(QLocale().toString(id + 1));
    ticked_ = ticked;
    chosen_ = chosen;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double middle = height() / 2.0;
    // Centred by height: a row 24 high has its middle at 12, so the tick runs from 4 to 20.
    const QRectF tick(6, middle - 8, 16, 16);
    if (ticked_) {
      drawSymbol(painter, "checkmark.circle.fill", tick, tokenColor(UiEnv::accent(this).ink, this));
    } else {
      painter.setPen(QPen(tokenColor(Ink::tertiary(), this), 1.2));
      // The inset leaves a circle 13 across; with its 1.2 stroke it spans 14.2 and stays inside
      // the 16 square. No brush is set yet, so it is hollow.
      painter.drawEllipse(tick.adjusted(1.5, 1.5, -1.5, -1.5));
    }
    // Without this the dot would be outlined with the pen left from the ring.
    painter.setPen(Qt::NoPen);
    painter.setBrush(chosen_ ? tokenColor(UiEnv::accent(this).top, this)
                             : tokenColor(Ink::tertiary(), this));
    painter.drawEllipse(QRectF(30, middle - 4, 8, 8));
    painter.setFont(qFont(chosen_ ? Fonts::title13 : Fonts::body13));
    painter.setPen(tokenColor(Ink::primary(), this));
    painter.drawText(QRectF(46, 0, width() - 46, height()), Qt::AlignVCenter, label_);
  }

 private:
  QString label_;
  bool ticked_ = false;
  bool chosen_ = false;
};

}  // namespace

// The line under the table, in the secondary ink.
class TickTableDemo::Caption final : public QWidget {
 public:
  explicit Caption(QString text) : text_(std::move(text)) {
    // The text is painted by hand and gives no size hint, so this keeps the layout from squeezing
    // the line away.
    setMinimumHeight(QFontMetrics(qFont(Fonts::captionText)).height());
  }
  void setText(QString text) {
    text_ = std::move(text);
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setFont(qFont(Fonts::captionText));
    painter.setPen(tokenColor(Ink::secondary(), this));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, text_);
  }

 private:
  QString text_;
};

namespace {

std::vector<TickRow<int>> demoRows() {
  std::vector<TickRow<int>> rows;
  rows.reserve(TickTableDemo::kRows);
  // "item" must match the key in the content map built by the constructor, which picks the row's
  // widget.
  for (int id = 0; id < TickTableDemo::kRows; ++id) rows.push_back({id, "item", 24});
  return rows;
}

}  // namespace

TickTableDemo::TickTableDemo()
    : rows_(std::make_shared<const TickRowsBox<int>>(demoRows())), ticked_(kRows, false) {
  // Set before the table is made, because inputs() hands `content_` over. The callback reads the
  // ticks and the choice through `this` when it runs, so one map serves every render.
  content_ = std::make_shared<const std::map<std::string, TickRowKind<int>, std::less<>>>(
      std::map<std::string, TickRowKind<int>, std::less<>>{
          {"item", TickRowKind<int>::of<DemoRow>([] { return new DemoRow; },
                                                 [this](DemoRow& row, const int& id, std::int64_t) {
                                                   // With nothing chosen the empty optional equals no
                                                   // id, so no row is drawn as chosen.
                                                   row.show(id,
                                                            ticked_[static_cast<std::size_t>(id)],
                                                            chosen_ == id);
                                                 })}});
  table_ = new TickTableView<int>(inputs(), this);
  table_->setFixedHeight(5 * 24);
  opened_ = new Caption(QStringLiteral("Space ticks, Return opens"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(static_cast<int>(Space::s));
  layout->addWidget(table_);
  layout->addWidget(opened_);
}

TickTableView<int>::Inputs TickTableDemo::inputs() {
  return TickTableView<int>::Inputs(
      rows_, 24, TickRowsKey(kRows), revision_,
      {[this] { return chosen_; },
       [this](const std::optional<int>& id) {
         // An empty id clears the choice. `revision_` stays as it is here; only a toggle raises
         // it.
         chosen_ = id;
         render();
       }},
      true, std::nullopt,
      [this](const int& id) {
        ticked_[static_cast<std::size_t>(id)] = !ticked_[static_cast<std::size_t>(id)];
        // Raised before render(), since inputs() takes the number as it stands at that moment.
        ++revision_;
        render();
      },
      [this](const int& id) {
        // Adds 1 to match the row's own label. No render is needed, as the caption is not part of
        // the inputs.
        opened_->setText(QStringLiteral("Opened item %1").arg(QLocale().toString(id + 1)));
      },
      content_);
}

void TickTableDemo::render() { table_->setInputs(inputs()); }

}  // namespace crandle::ui::gallery
