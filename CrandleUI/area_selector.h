#ifndef TARVIK_CRANDLEUI_AREA_SELECTOR_H_
#define TARVIK_CRANDLEUI_AREA_SELECTOR_H_

// Lets the user drag out a rectangle anywhere on the screens and hands it to a completion,
// or nothing when the user cancels. While it runs, each screen is covered by a frameless,
// translucent, stay-on-top full-screen panel that dims it, cuts the selection out of the dim,
// outlines it and shows its size; a hint waits on the screen under the pointer until the
// first press. Escape, a right click or a click without dragging ends it with nothing. The
// result is in ScreenArea's coordinates (y up from the primary screen's bottom);
// ScreenArea::toCaptureSpace gives Qt's back. Focus returns as the desktop gives it. Main
// thread only.

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "CrandleKit/screen/screen_area.h"
#include "CrandleUI/logic/area_selection.h"
#include "CrandleUI/logic/clock.h"

class QScreen;

namespace crandle::ui {

// The screens a selection covers, in Qt's global coordinates, the primary one first.
class ScreenProvider {
 public:
  virtual ~ScreenProvider() = default;
  virtual std::vector<QRect> screens() const = 0;
  virtual QPoint pointer() const = 0;
  // The screen to show panel `index` full screen on; none shows it at its rectangle.
  virtual QScreen* screen(std::size_t) const { return nullptr; }
};

// QGuiApplication's screens and the cursor.
std::shared_ptr<ScreenProvider> liveScreens();

class AreaSelector;

// One screen's panel.
class SelectionPanel final : public QWidget {
 public:
  SelectionPanel(AreaSelector& selector, std::size_t index, QColor accent, QString hint);

  // The size pill and the hint pill in the panel's coordinates; none where not drawn.
  std::optional<QRectF> sizePillRect() const;
  std::optional<QRectF> hintPillRect() const;
  QString sizeText() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  std::optional<QRectF> selection() const;  // in the panel's coordinates

  AreaSelector& selector_;
  std::size_t index_;
  QColor accent_;
  QString hint_;
};

class AreaSelector final : public QObject {
 public:
  struct Look {
    QColor accent = QColor(255, 45, 85);  // the outline colour
    QString hint;                         // shown before the first press; empty shows none
  };
  using Completion = std::function<void(std::optional<ScreenRect>)>;

  explicit AreaSelector(std::shared_ptr<ScreenProvider> screens = liveScreens(),
                        std::shared_ptr<Clock> clock = nullptr);
  ~AreaSelector() override;

  // Opens the panels; `done` hears the result exactly once: a rectangle 0.09 s after the
  // panels went, nothing at once. While another pick runs, `done` hears nothing at once.
  // Destroying the selector ends a running pick, and a rectangle still on its way, with
  // nothing; a pick asked for then hears nothing at once. Outside the selector's destruction,
  // `done` may destroy the selector.
  void pick(Look look, Completion done);
  // Ends a running selection with nothing; does nothing while idle.
  void cancel();
  bool isRunning() const { return model_.has_value(); }
  std::vector<SelectionPanel*> panels() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class SelectionPanel;

  ScreenPoint toArea(QPointF global) const;
  void begin(QPointF global);
  void drag(QPointF global);
  void end(QPointF global);
  void finish(std::optional<ScreenRect> result);
  void repaintPanels();

  std::shared_ptr<ScreenProvider> screens_;
  std::shared_ptr<Clock> clock_;
  double primaryHeight_ = 0;
  std::optional<AreaSelection> model_;
  std::vector<QPointer<SelectionPanel>> panels_;
  Completion done_;
  // A result on its way to its completion, 0.09 s after its panels went. The completion is
  // taken out when it runs, so it runs once whoever gets to it first.
  struct Pending {
    Completion done;
    ScreenRect result;
  };
  struct Delivery {
    std::shared_ptr<Pending> pending;
    std::unique_ptr<ClockTicket> ticket;
  };
  std::vector<Delivery> deliveries_;
  bool ending_ = false;  // being destroyed: no new pick opens panels
};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_AREA_SELECTOR_H_
