#ifndef TARVIK_CRANDLEUI_GLASS_WINDOW_H_
#define TARVIK_CRANDLEUI_GLASS_WINDOW_H_

// The owner of one family window: a frameless, translucent top-level window whose content
// runs edge to edge over the Backdrop, with the kit's own close and minimize buttons at the
// top trailing corner. It builds its content on a show, asks before a user's close (the close
// button, Escape, a close from the desktop), lets Escape close it when asked to, keeps a
// fixed-size window as tall as its content, and keeps its window when closed, so the next
// show builds fresh content in the same window at the same place. Given the app's menus, it
// shows a menu button beside its own buttons that opens them, as Alt alone and F10 do, for
// desktops where no menu bar of the app's shows. Main thread only.

#include <QIcon>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "CrandleUI/logic/clock.h"
#include "CrandleUI/logic/motion.h"
#include "CrandleUI/logic/window_geometry.h"

class QAbstractButton;
class QHBoxLayout;
class QMenu;
class QMenuBar;

namespace crandle::ui {

class Backdrop;
class GlassWindow;

// Where a window's close and minimize buttons stand: the top trailing corner, or the top
// leading one (close outermost), for a window whose trailing header holds controls of its own.
enum class ButtonCorner { trailing, leading };

// The window a GlassWindow keeps.
class GlassFrame final : public QWidget {
  Q_OBJECT

 public:
  GlassFrame(GlassWindow& owner, bool resizable, bool closesOnEscape, ButtonCorner corner);

  // A close as the user asks for one: through the gate.
  void userClose();
  QAbstractButton* closeButton() const { return closeButton_; }
  QAbstractButton* minimizeButton() const { return minimizeButton_; }
  // Null until the window is given menus.
  QAbstractButton* menuButton() const { return menuButton_; }
  // The menus' popup, open or not; null until the window is given menus.
  QMenu* menuPopup() const { return menuPopup_; }
  // Opens the menus' popup under the menu button.
  void openMenus();
  Backdrop* backdrop() const { return backdrop_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  friend class GlassWindow;
  void placeButtons();
  void setMenus(QMenuBar* menus);

  GlassWindow& owner_;
  bool resizable_;
  bool closesOnEscape_;
  ButtonCorner corner_;
  bool forced_ = false;  // a direct close(), which does not ask
  Backdrop* backdrop_;
  QAbstractButton* closeButton_;
  QAbstractButton* minimizeButton_;
  QAbstractButton* menuButton_ = nullptr;
  QMenu* menuPopup_ = nullptr;
  bool altAlone_ = false;  // Alt is down and nothing else was pressed with it
};

class GlassWindow final : public QObject {
 public:
  using Builder = std::function<QWidget*()>;

  GlassWindow(bool resizable, bool closesOnEscape, ButtonCorner corner = ButtonCorner::trailing);
  ~GlassWindow() override;

  // The window, absent until the first show, then kept.
  GlassFrame* window() const { return frame_; }
  bool isVisible() const;
  // The content built by the last show, while the window holds it.
  QWidget* content() const { return content_; }

  // `onClose` and `shouldClose` replace the stored ones when given. The first show makes the
  // window of `size`, centred on the primary screen (a resizable one no larger than the screen
  // unless its content's least size is); a show while open only retitles and raises it; a show
  // while closed builds the content anew at the window's last frame.
  void show(const QString& title, QSize size, std::optional<std::function<void()>> onClose,
            std::optional<std::function<bool()>> shouldClose, const Builder& content);
  // Closes the window without asking.
  void close();
  // The app's menus, opened from the window's menu button; `menus` outlives the window.
  void setMenus(QMenuBar* menus);
  // The window's own icon in place of the application's. The toolkit sends a window's icon to
  // the window system as it makes the native window and again as it gives the window its own;
  // a window with an icon of its own, made while the application has none, sends it once.
  void setIcon(const QIcon& icon);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class GlassFrame;
  bool mayClose() const { return !ask_ || ask_(); }
  void closed();
  // Sizes and places a new window for `size` on the primary screen.
  void place(QSize size);
  void followContent();

  bool resizable_;
  bool closesOnEscape_;
  ButtonCorner corner_;
  GlassFrame* frame_ = nullptr;
  QPointer<QWidget> content_;
  QPointer<QMenuBar> menus_;
  QIcon icon_;
  bool hosted_ = false;
  std::function<void()> onClose_;
  std::function<bool()> ask_;
};

// The row of dots that shows the step of a multi-step flow: the current dot 22 px wide in the
// accent gradient, dots before it in Ink.secondary, after it in Surface.controlPressed, all
// 7 px high and 6 px apart. A change of step slides with a spring (0.4 s, 0.8), not under
// Reduce Motion. Announced as "Step N of M". A negative count draws no dots.
class StepDots final : public QWidget {
 public:
  StepDots(int count, int current, QWidget* parent = nullptr);

  void setCurrent(int current);
  int current() const { return current_; }
  // Each dot's rectangle as drawn now.
  std::vector<QRectF> dotRects() const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int count_;
  int current_;
  Tween position_;  // the current dot's index, moving
  std::shared_ptr<Clock> clock_;
  std::unique_ptr<ClockTicket> frames_;
};

// The bottom bar of a window: `edge` at the sides and below (at least 18) and, with `rule`, a
// 1 px Surface.hairline line along its top and 18 above its content. Give it a layout's
// content through `row()`.
class WindowFoot final : public QWidget {
 public:
  WindowFoot(double edge, bool rule, QWidget* parent = nullptr);

  bool rule() const { return rule_; }
  QHBoxLayout* row() const { return row_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool rule_;
  QHBoxLayout* row_;
};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_GLASS_WINDOW_H_
