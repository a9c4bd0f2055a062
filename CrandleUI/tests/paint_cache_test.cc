#include "CrandleUI/paint_cache.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <memory>

#include "CrandleUI/kept_drawing.h"
#include "CrandleUI/testing/screenshot.h"

namespace crandle::ui {
namespace {

// A widget drawn through a paint cache, counting the drawings it makes (in `drawings`, or in
// the counter given, which widgets may share).
class Counted final : public QWidget {
 public:
  explicit Counted(QWidget* parent, PaintCache::Sharing sharing = PaintCache::Sharing::own,
                   int* counter = nullptr)
      : QWidget(parent), counter_(counter ? counter : &drawings), cache_(sharing) {}
  int drawings = 0;
  QString key = "a";

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    cache_.paint(painter, *this, key, [this](QPainter& into) {
      ++*counter_;
      into.fillRect(QRect(2, 2, 6, 6), key.startsWith('a') ? Qt::red : Qt::blue);
    });
  }

 private:
  int* counter_;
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
  for (const Step& step : {Step{0.75, "a", 1}, Step{0.75, "a", 1}, Step{0.1, "a2", 2},
                           Step{0.75, "a2", 2}, Step{KeptDrawing::kQuiet * 1.5, "a2", 3}}) {
    stage.clock().advance(step.wait);
    widget.key = step.key;
    EXPECT_EQ(testing::render(widget), first);
    EXPECT_EQ(widget.drawings, step.drawings) << step.wait << " " << step.key.toStdString();
  }
}

TEST(PaintCacheTest, AlikeCachesShareAPictureWhileOneKeepsIt) {
  testing::Stage stage(QSize(40, 20));
  int drawings = 0;
  auto first = std::make_unique<Counted>(&stage.root(), PaintCache::Sharing::alike, &drawings);
  auto second = std::make_unique<Counted>(&stage.root(), PaintCache::Sharing::alike, &drawings);
  Counted own(&stage.root(), PaintCache::Sharing::own, &drawings);
  for (Counted* widget : {first.get(), second.get(), &own}) widget->resize(10, 10);
  const QImage red = testing::render(*first);
  EXPECT_EQ(red.pixelColor(4, 4), QColor(Qt::red));
  // The second alike widget takes the first one's picture; one that keeps its own draws it.
  EXPECT_EQ(testing::render(*second), red);
  EXPECT_EQ(drawings, 1);
  EXPECT_EQ(testing::render(own), red);
  EXPECT_EQ(drawings, 2);
  // Another key is another picture; the size is part of the key.
  second->key = "b";
  EXPECT_EQ(testing::render(*second).pixelColor(4, 4), QColor(Qt::blue));
  EXPECT_EQ(drawings, 3);
  second->key = "a";
  EXPECT_EQ(testing::render(*second), red);
  EXPECT_EQ(drawings, 3);
  second->resize(12, 10);
  testing::render(*second);
  EXPECT_EQ(drawings, 4);
  // Once no widget keeps the picture it is gone: the next widget draws it anew.
  first.reset();
  second.reset();
  Counted third(&stage.root(), PaintCache::Sharing::alike, &drawings);
  third.resize(10, 10);
  EXPECT_EQ(testing::render(third), red);
  EXPECT_EQ(drawings, 5);
}

}  // namespace
}  // namespace crandle::ui
