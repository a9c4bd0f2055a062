#include "CrandleUI/paint_cache.h"

#include <gtest/gtest.h>

#include <QPainter>

#include "CrandleUI/kept_drawing.h"
#include "CrandleUI/testing/screenshot.h"

namespace crandle::ui {
namespace {

// A widget drawn through a paint cache, counting the drawings it makes.
class Counted final : public QWidget {
 public:
  using QWidget::QWidget;
  int drawings = 0;
  QString key = "a";

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    cache_.paint(painter, *this, key, [this](QPainter& into) {
      ++drawings;
      into.fillRect(QRect(2, 2, 6, 6), Qt::red);
    });
  }

 private:
  PaintCache cache_;
};

TEST(PaintCacheTest, DrawsAgainOnlyForANewKeyOrAfterAQuietSpell) {
  testing::Stage stage(QSize(20, 20));
  Counted widget(&stage.root());
  widget.resize(10, 10);
  const QImage first = testing::render(widget);
  EXPECT_EQ(first.pixelColor(4, 4), QColor(Qt::red));
  struct Step {
    double wait;
    QString key;
    int drawings;
  };
  // Paints kept coming at 0.75 s apart reuse the picture; a new key draws it anew; a quiet
  // spell lets it go, and the next paint draws it the same again.
  for (const Step& step : {Step{0.75, "a", 1}, Step{0.75, "a", 1}, Step{0.1, "b", 2},
                           Step{0.75, "b", 2}, Step{KeptDrawing::kQuiet * 1.5, "b", 3}}) {
    stage.clock().advance(step.wait);
    widget.key = step.key;
    EXPECT_EQ(testing::render(widget), first);
    EXPECT_EQ(widget.drawings, step.drawings) << step.wait << " " << step.key.toStdString();
  }
}

}  // namespace
}  // namespace crandle::ui
