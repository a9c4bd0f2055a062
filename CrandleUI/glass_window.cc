/*
 * Runs a frameless window with its own close, minimise and menu buttons, and draws a row of step
 * dots and a window's bottom bar. GlassWindow creates its GlassFrame at the first show and keeps
 * it across closes, while the content is built for each opening and dropped at each close. A
 * user's close asks mayClose first and a close from code skips the question; both end in closed,
 * which clears the content before it runs the owner's action. A window that cannot be resized
 * follows its content's height, through an event filter and a queued call. The dots take their
 * widths from an animated position read against a clock.
 */
#include "CrandleUI/glass_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <cmath>

#include "CrandleKit/text/copy.h"
#include "CrandleUI/backdrop.h"
#include "CrandleUI/menu_look.h"
#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/symbols.h"
#include "CrandleUI/ui_env.h"

namespace crandle::ui {
namespace {

constexpr int kButtonSize = 14;
constexpr int kButtonGap = 8;
constexpr int kButtonInset = 12;
// A press within this many pixels of a side resizes a resizable window instead of moving it. The
// buttons start 12 px in, clear of this strip.
constexpr int kResizeEdge = 6;

// A round window button with a symbol, in the control colours.
class WindowButton final : public QAbstractButton {
 public:
  // Keeps the symbol's pointer and not a copy, so the text must outlive the button; the callers
  // here pass literals. The name serves as tooltip too, since the button shows no text.
  WindowButton(const char* symbol, const QString& name, QWidget* parent)
      : QAbstractButton(parent), symbol_(symbol) {
    setAccessibleName(name);
    setToolTip(name);
    setFixedSize(kButtonSize, kButtonSize);
    setFocusPolicy(Qt::NoFocus);
    // Makes Qt repaint when the pointer enters or leaves, which the underMouse test in paintEvent
    // depends on.
    setAttribute(Qt::WA_Hover);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    painter.setPen(QPen(tokenColor(Surface::controlStroke(), this), 1));
    painter.setBrush(tokenColor(
        isDown() || underMouse() ? Surface::controlPressed() : Surface::control(), this));
    painter.drawEllipse(strokeInside(box));
    // Three pixels off each side leave the symbol an 8 px square in the 14 px button.
    drawSymbol(painter, symbol_, box.adjusted(3, 3, -3, -3), tokenColor(Ink::secondary(), this),
               true);
  }

 private:
  const char* symbol_;
};

// A corner gives two edges and the inside gives none. In a 400 by 300 window the point (2, 297) is
// left and bottom, since 2 < 6 and 297 >= 294, while (200, 150) yields no edge and so means a
// move.
Qt::Edges edgesAt(const QPoint& point, const QSize& size) {
  Qt::Edges edges;
  if (point.x() < kResizeEdge) edges |= Qt::LeftEdge;
  if (point.x() >= size.width() - kResizeEdge) edges |= Qt::RightEdge;
  if (point.y() < kResizeEdge) edges |= Qt::TopEdge;
  if (point.y() >= size.height() - kResizeEdge) edges |= Qt::BottomEdge;
  return edges;
}

WindowRect toRect(const QRect& rect) {
  return {double(rect.x()), double(rect.y()), double(rect.width()), double(rect.height())};
}

}  // namespace

// GlassFrame

GlassFrame::GlassFrame(GlassWindow& owner, bool resizable, bool closesOnEscape, ButtonCorner corner)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint),
      owner_(owner),
      resizable_(resizable),
      closesOnEscape_(closesOnEscape),
      corner_(corner),
      backdrop_(new Backdrop(this)) {
  // Without this Qt would fill the window with an opaque background behind the backdrop.
  setAttribute(Qt::WA_TranslucentBackground);
  // The layout belongs to the backdrop and receives the content in GlassWindow::show. The buttons
  // are children of the frame outside any layout, so placeButtons has to position them.
  auto* layout = new QVBoxLayout(backdrop_);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  closeButton_ = new WindowButton("xmark", QStringLiteral("Close"), this);
  minimizeButton_ = new WindowButton("minus", QStringLiteral("Minimize"), this);
  connect(closeButton_, &QAbstractButton::clicked, this, [this] { userClose(); });
  connect(minimizeButton_, &QAbstractButton::clicked, this, [this] { showMinimized(); });
}

// Leaves forced_ unset, so closeEvent asks the owner before the window goes.
void GlassFrame::userClose() { QWidget::close(); }

// Only the first menu bar counts: a null bar or a second call changes nothing. The popup shares
// the bar's actions, so their state stays the same in both, but actions added to the bar later do
// not appear in it.
void GlassFrame::setMenus(QMenuBar* menus) {
  if (menuButton_ || !menus) return;
  menuPopup_ = new QMenu(this);
  for (QAction* menu : menus->actions()) menuPopup_->addAction(menu);
  followAppearance(menuPopup_, this);
  menuButton_ = new WindowButton("ellipsis", QStringLiteral("Menus"), this);
  connect(menuButton_, &QAbstractButton::clicked, this, [this] { openMenus(); });
  // A child created after its parent is shown stays hidden until it is shown itself, and menus can
  // arrive while the window is open.
  menuButton_->show();
  placeButtons();
}

void GlassFrame::openMenus() {
  if (!menuPopup_) return;
  menuPopup_->popup(menuButton_->mapToGlobal(QPoint(0, menuButton_->height() + 4)));
}

// Taking the flag and clearing it in one step limits it to this close, so the next one asks again.
// Ignoring the event keeps the window open and the content untouched.
void GlassFrame::closeEvent(QCloseEvent* event) {
  const bool forced = std::exchange(forced_, false);
  if (!forced && !owner_.mayClose()) {
    event->ignore();
    return;
  }
  event->accept();
  owner_.closed();
}

// Besides F10 and Escape, this notes whether the latest press to reach the frame was Alt on its
// own. A later press of another key clears the mark, so Alt, F, then releasing both does not open
// the menus.
void GlassFrame::keyPressEvent(QKeyEvent* event) {
  // Pressing Alt reports itself as a modifier on some platforms and not on others.
  altAlone_ = event->key() == Qt::Key_Alt && (event->modifiers() & ~Qt::AltModifier) == 0;
  if (menuPopup_ && event->key() == Qt::Key_F10 && event->modifiers() == Qt::NoModifier) {
    event->accept();
    openMenus();
    return;
  }
  if (closesOnEscape_ && event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    event->accept();
    userClose();
    return;
  }
  QWidget::keyPressEvent(event);
}

// Each release clears the mark, and the menus open only if it was set and the released key is Alt.
void GlassFrame::keyReleaseEvent(QKeyEvent* event) {
  const bool alone = std::exchange(altAlone_, false);
  if (menuPopup_ && alone && event->key() == Qt::Key_Alt) {
    event->accept();
    openMenus();
    return;
  }
  QWidget::keyReleaseEvent(event);
}

// Presses that no child accepted land here and become a move or a resize run by the window system,
// which then follows the pointer itself. That needs a native window, so without a handle the event
// goes to QWidget. At the edge of a fixed window the press moves it.
void GlassFrame::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !windowHandle()) {
    QWidget::mousePressEvent(event);
    return;
  }
  const Qt::Edges edges = edgesAt(event->position().toPoint(), size());
  if (resizable_ && edges)
    windowHandle()->startSystemResize(edges);
  else
    windowHandle()->startSystemMove();
  event->accept();
}

// The backdrop is in no layout, so it is stretched here by hand; buttons in the trailing corner
// also depend on the new width.
void GlassFrame::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  backdrop_->setGeometry(rect());
  placeButtons();
}

// In the leading corner the buttons stand at x = 12, 34 and 56, one step being 14 + 8 = 22. In the
// trailing corner they run inwards from the right: in a 400 px window close is at 374, minimise at
// 352 and the menus at 330.
void GlassFrame::placeButtons() {
  const int y = kButtonInset;
  if (corner_ == ButtonCorner::leading) {
    closeButton_->move(kButtonInset, y);
    minimizeButton_->move(closeButton_->x() + kButtonSize + kButtonGap, y);
  } else {
    closeButton_->move(width() - kButtonInset - kButtonSize, y);
    minimizeButton_->move(closeButton_->x() - kButtonGap - kButtonSize, y);
  }
  // Raised so that the backdrop, a sibling of the buttons, and the content inside it cannot cover
  // them.
  closeButton_->raise();
  minimizeButton_->raise();
  if (!menuButton_) return;
  const int step = kButtonSize + kButtonGap;
  menuButton_->move(
      corner_ == ButtonCorner::leading ? minimizeButton_->x() + step : minimizeButton_->x() - step,
      y);
  menuButton_->raise();
}

// GlassWindow

namespace {
// The least size of a resizable window, whatever its content asks for.
constexpr QSize kLeastSize(320, 240);
}  // namespace

GlassWindow::GlassWindow(bool resizable, bool closesOnEscape, ButtonCorner corner)
    : resizable_(resizable), closesOnEscape_(closesOnEscape), corner_(corner) {}

// The frame has no parent, so nothing else deletes it; content still inside goes with it as a
// child.
GlassWindow::~GlassWindow() { delete frame_; }

// The frame outlives a close, so its existence alone does not mean that the window is open.
bool GlassWindow::isVisible() const { return frame_ && frame_->isVisible(); }

void GlassWindow::show(const QString& title, QSize size,
                       std::optional<std::function<void()>> onClose,
                       std::optional<std::function<bool()>> shouldClose, const Builder& content) {
  // An absent argument keeps the callback already set, while a given but empty function replaces
  // it.
  if (onClose) onClose_ = std::move(*onClose);
  if (shouldClose) ask_ = std::move(*shouldClose);
  const bool opening = !frame_;
  if (opening) {
    frame_ = new GlassFrame(*this, resizable_, closesOnEscape_, corner_);
    frame_->setMenus(menus_);
    if (!icon_.isNull()) frame_->setWindowIcon(icon_);
    if (resizable_) {
      frame_->setMinimumSize(kLeastSize);
    } else {
      frame_->setFixedSize(size);
    }
  }
  // Already open: only the title changes before the window is brought to the front. The new size
  // and builder are not used.
  if (hosted_) {
    frame_->setWindowTitle(title);
  } else {
    // Set before the builder runs, so a show called from inside it takes the branch above and does
    // not build a second content.
    hosted_ = true;
    content_ = content();
    if (content_) {
      frame_->backdrop()->layout()->addWidget(content_);
      content_->installEventFilter(this);
      // The window system keeps a user's resize to the frame's own minimum, so the content's
      // minimum must be the frame's too, or the window can be shrunk until it cuts its content.
      if (resizable_)
        frame_->setMinimumSize(
            kLeastSize.expandedTo(frame_->backdrop()->layout()->totalMinimumSize()));
    }
    frame_->setWindowTitle(title);
    frame_->placeButtons();
    // Only a new frame is placed; one shown again stays where it was left. This precedes
    // followContent, which starts from the frame's current geometry.
    if (opening) place(size);
    followContent();
  }
  frame_->show();
  frame_->raise();
  frame_->activateWindow();
}

void GlassWindow::setMenus(QMenuBar* menus) {
  menus_ = menus;
  if (frame_) frame_->setMenus(menus);
}

void GlassWindow::setIcon(const QIcon& icon) {
  icon_ = icon;
  if (frame_) frame_->setWindowIcon(icon);
}

// Closes without asking the owner and does nothing when the window is not visible. The flag is
// cleared again afterwards, so it cannot linger and let a later close by the user skip the
// question.
void GlassWindow::close() {
  if (!frame_ || !frame_->isVisible()) return;
  frame_->forced_ = true;
  frame_->close();
  frame_->forced_ = false;
}

// The content is hidden now but deleted later, because the close may have started in a handler of
// one of its own widgets, which must still exist when that handler returns. The state is reset and
// the action taken out before it runs, so it runs once and may itself call show with a new one.
void GlassWindow::closed() {
  if (content_) {
    content_->removeEventFilter(this);
    content_->hide();
    content_->deleteLater();
    content_ = nullptr;
  }
  hosted_ = false;
  const std::function<void()> action = std::exchange(onClose_, nullptr);
  if (action) action();
}

bool GlassWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == content_ &&
      (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize)) {
    // Queued because the content is still in its layout or resize handling, and resizing the frame
    // from there would re-enter it. The content may be gone when the call runs, which
    // followContent checks; with this object as context, the call is dropped if the window is
    // destroyed first.
    QMetaObject::invokeMethod(
        this, [this] { followContent(); }, Qt::QueuedConnection);
  }
  return QObject::eventFilter(watched, event);
}

void GlassWindow::place(QSize size) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  std::optional<WindowRect> available;
  if (screen) available = toRect(screen->availableGeometry());
  // A resizable window asks for its size but takes no more than the screen has, down to the
  // least its content needs; a fixed one keeps its size and follows its content's height.
  const QSize least =
      resizable_ ? frame_->minimumSizeHint().expandedTo(frame_->minimumSize()) : frame_->size();
  const WindowRect frame =
      openingFrame(size.width(), size.height(), least.width(), least.height(), available);
  // A fixed window already got its size in show, so here it is only moved. Without a screen the
  // move is left out too.
  if (resizable_) frame_->resize(static_cast<int>(frame.width), static_cast<int>(frame.height));
  if (screen) frame_->move(static_cast<int>(frame.x), static_cast<int>(frame.y));
}

// The width stays as it is and serves as the input for the height. When followHeight returns
// nothing, the frame is left alone.
void GlassWindow::followContent() {
  if (resizable_ || !frame_ || !content_) return;
  const int width = frame_->width();
  // The height the content lays itself out at: its preferred height for this width, but never
  // below its minimum.
  const int preferred = content_->hasHeightForWidth() ? content_->heightForWidth(width)
                                                      : content_->sizeHint().height();
  // With a preferred height of 180, a minimum hint of 200 and no set minimum, the result is 200. A
  // widget without a minimum hint reports -1, which can never win.
  const double height =
      std::max({preferred, content_->minimumSizeHint().height(), content_->minimumHeight()});
  const QScreen* screen = frame_->screen() ? frame_->screen() : QGuiApplication::primaryScreen();
  std::optional<WindowRect> available;
  if (screen) available = toRect(screen->availableGeometry());
  const auto next = followHeight(toRect(frame_->geometry()), height, available);
  if (!next) return;
  const QSize size(static_cast<int>(next->width), static_cast<int>(next->height));
  // Fixing the size moves both the minimum and the maximum, so the window grows or shrinks and
  // still cannot be resized by the user.
  frame_->setFixedSize(size);
  // On Wayland a program cannot place its window; only the size applies there.
  if (QGuiApplication::platformName() != QLatin1String("wayland"))
    frame_->move(static_cast<int>(next->x), static_cast<int>(next->y));
}

// StepDots

namespace {
constexpr double kDot = 7;
constexpr double kDotWide = 22;
constexpr double kDotGap = 6;
constexpr MotionSpring kStepSpring{0.4, 0.8};
}  // namespace

// A negative count becomes 0, which draws no dots. Places count from 0 but the spoken name from 1,
// so the first of three is announced with 1 and 3.
StepDots::StepDots(int count, int current, QWidget* parent)
    : QWidget(parent), count_(std::max(count, 0)), current_(current), position_(current) {
  setAccessibleName(QString::fromStdString(Copy::stepOf(current + 1, count)));
}

// The clock is fetched anew only while no frame callback runs, because a move under way is timed
// by the clock it started on. A change in mid-move gives the position a new target and reuses the
// running callback, which ends itself once the position rests. Under Reduce Motion there is no
// animation and no callback is started.
void StepDots::setCurrent(int current) {
  if (!frames_) clock_ = UiEnv::clock(this);
  current_ = current;
  setAccessibleName(QString::fromStdString(Copy::stepOf(current + 1, count_)));
  const auto animation =
      UiEnv::reduceMotion(this) ? std::nullopt : std::optional(Motion::animation(kStepSpring));
  position_.moveTo(current, animation, clock_->now());
  if (animation && !frames_)
    frames_ = clock_->everyFrame([this] {
      update();
      if (!position_.moving(clock_->now())) frames_.reset();
    });
  update();
}

std::vector<QRectF> StepDots::dotRects() const {
  // Each dot widens as the moving position nears it, so the wide dot slides between places.
  const double at = position_.value(clock_ ? clock_->now() : 0);
  std::vector<QRectF> rects;
  double x = 0;
  for (int i = 0; i < count_; ++i) {
    // Halfway between the first two of three dots both have nearness 0.5 and width 7 + 15 * 0.5 =
    // 14.5, and the third keeps 7. They start at 0, 20.5 and 41 and end at 48, the same total as
    // at rest, so the row does not change its length between places.
    const double nearness = std::clamp(1 - std::abs(at - i), 0.0, 1.0);
    const double width = kDot + (kDotWide - kDot) * nearness;
    rects.emplace_back(x, 0, width, kDot);
    x += width + kDotGap;
  }
  return rects;
}

// One wide dot and the rest narrow: three give 2 * 13 + 22 = 48. Zero is handled apart, as the
// formula would still give 9.
QSize StepDots::sizeHint() const {
  if (count_ == 0) return QSize(0, static_cast<int>(kDot));
  return QSize(static_cast<int>(std::ceil((count_ - 1) * (kDot + kDotGap) + kDotWide)),
               static_cast<int>(kDot));
}

// Colours follow the current step at once, while the widths follow the moving position. Steps
// before it are drawn in the secondary ink and those after it in the pressed-control colour.
void StepDots::paintEvent(QPaintEvent*) {
  const AppearanceMatch match = UiEnv::appearance(this);
  const Accent accent = UiEnv::accent(this);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  const auto rects = dotRects();
  for (int i = 0; i < count_; ++i) {
    const QRectF& dot = rects[static_cast<std::size_t>(i)];
    if (i == current_)
      painter.setBrush(accentGradient(accent, match, dot));
    else
      painter.setBrush(
          tokenColor(i < current_ ? Ink::secondary() : Surface::controlPressed(), this));
    painter.drawPath(capsulePath(dot));
  }
}

// WindowFoot

WindowFoot::WindowFoot(double edge, bool rule, QWidget* parent)
    : QWidget(parent), rule_(rule), row_(new QHBoxLayout(this)) {
  // The margins depend on whether a rule is drawn and are cut to whole pixels for the layout.
  const Margins margins = windowFootMargins(edge, rule);
  row_->setContentsMargins(static_cast<int>(margins.left), static_cast<int>(margins.top),
                           static_cast<int>(margins.right), static_cast<int>(margins.bottom));
}

void WindowFoot::paintEvent(QPaintEvent*) {
  if (!rule_) return;
  QPainter painter(this);
  // The rule spans the full width along the top edge, regardless of the row's margins.
  painter.fillRect(QRect(0, 0, width(), 1), tokenColor(Surface::hairline(), this));
}

}  // namespace crandle::ui
