#ifndef TARVIK_CRANDLEUI_PAINT_CACHE_H_
#define TARVIK_CRANDLEUI_PAINT_CACHE_H_

// A widget's drawing kept as a picture while nothing it depends on changes, for widgets that
// are painted again and again with the same look (the rows of a scrolled list, a window
// painted whole): the text is shaped and the paths are filled once, later paints copy pixels.
// The owner names what its drawing depends on in a key (texts, resolved colours, states); the
// widget's size, its font and the device pixel ratio are part of the key already. The picture
// is let go once the widget's painting has been quiet for a while (KeptDrawing) and drawn
// again at the next paint. Caches made `alike` share one picture among all widgets whose keys
// match (the same few looks repeated down a list, on widgets handed one entry after another):
// their key must name everything the drawing depends on, and a picture is kept only as long
// as some widget keeps it. Main thread only.

#include <QPixmap>
#include <QString>
#include <functional>

#include "CrandleUI/kept_drawing.h"

class QPainter;
class QWidget;

namespace crandle::ui {

class PaintCache {
 public:
  enum class Sharing { own, alike };

  explicit PaintCache(Sharing sharing = Sharing::own);
  ~PaintCache();
  PaintCache(const PaintCache&) = delete;
  PaintCache& operator=(const PaintCache&) = delete;

  // Paints `widget`'s picture at its top left with `painter`, drawing it first with `draw`
  // (handed a painter over a clear picture of the widget's size, with the widget's font) when
  // the key changed and no alike cache holds a picture for the new key. `draw` runs once for
  // each band of rows of the picture (`paintInBands`), the painter clipped to the band.
  void paint(QPainter& painter, const QWidget& widget, const QString& key,
             const std::function<void(QPainter&)>& draw);

 private:
  void letGo();

  Sharing sharing_;
  QString key_;
  QPixmap picture_;
  KeptDrawing kept_;
};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_PAINT_CACHE_H_
