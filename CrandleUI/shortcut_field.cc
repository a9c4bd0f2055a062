/*
 * Records a keyboard shortcut in a small capsule and paints the capsule's state. A click or the
 * accessible press calls toggle(); start() then holds the hot keys and installs a filter on the
 * application. From there eventFilter() hands key presses to press(), which maps them to Mac key
 * codes, lets shortcutPress() judge them and reports a change through onChange_. stop() undoes
 * what start() set up, and each way out of recording goes through it. The value shown changes only
 * when the caller passes it back through setShortcut().
 */
#include "CrandleUI/shortcut_field.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>

#include "CrandleKit/keys/key_names.h"
#include "CrandleKit/text/copy.h"
#include "CrandleUI/hot_key_backends.h"
#include "CrandleUI/keyboard_layout.h"
#include "CrandleUI/logic/shortcut_field_rules.h"
#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/symbols.h"
#include "CrandleUI/ui_env.h"

namespace crandle::ui {
namespace {

using Modifiers = Shortcut::Modifiers;

// The header's sizeHint() repeats 128 and 26 as literals, so a new size has to be set in both
// places.
constexpr int kWidth = 128;
constexpr int kHeight = 26;
constexpr int kInset = 10;
constexpr int kClearSide = 14;
constexpr int kSpacing = 4;
constexpr const char* kHold = "recording";

// The field that records now, if any: one in the process.
QPointer<ShortcutField>& activeRecorder() {
  // The QPointer becomes null by itself when the field it names is destroyed, so start() never
  // reaches a dead field through it.
  static QPointer<ShortcutField> active;
  return active;
}

QString qText(const std::string& text) { return QString::fromStdString(text); }

// Blends each channel, alpha included, in a straight line: alpha 0.2 to 0.6 at 0.25 gives 0.3.
// `at` has to lie in 0 to 1 to keep the channels in range; paintEvent() clamps it.
QColor mixed(const QColor& from, const QColor& to, double at) {
  const auto blend = [at](float a, float b) { return a + (b - a) * float(at); };
  return QColor::fromRgbF(blend(from.redF(), to.redF()), blend(from.greenF(), to.greenF()),
                          blend(from.blueF(), to.blueF()), blend(from.alphaF(), to.alphaF()));
}

// The key by its Qt key, as the US-ANSI layout places it.
std::optional<std::uint16_t> macKeyOfQtKey(int key) {
  // Looked up first because these keys have no printable character to search by. Space is here
  // too, which is why the printable range below starts just above it. The modifier keys are listed
  // so that a press of one alone still gets a code.
  static const std::pair<int, std::uint16_t> kNamed[] = {
      {Qt::Key_Escape, 53}, {Qt::Key_Backspace, 51}, {Qt::Key_Delete, 117},
      {Qt::Key_Return, 36}, {Qt::Key_Enter, 76},     {Qt::Key_Tab, 48},
      {Qt::Key_Space, 49},  {Qt::Key_Left, 123},     {Qt::Key_Right, 124},
      {Qt::Key_Down, 125},  {Qt::Key_Up, 126},       {Qt::Key_Home, 115},
      {Qt::Key_End, 119},   {Qt::Key_PageUp, 116},   {Qt::Key_PageDown, 121},
      {Qt::Key_Shift, 56},  {Qt::Key_Control, 59},   {Qt::Key_Alt, 58},
      {Qt::Key_Meta, 55},   {Qt::Key_CapsLock, 57},
  };
  for (const auto& [qt, mac] : kNamed)
    if (key == qt) return mac;
  // Qt numbers F1 to F20 consecutively and gives printable ASCII keys their character code, so two
  // range checks sort out what is left.
  const bool function = key >= Qt::Key_F1 && key <= Qt::Key_F20;
  const bool printable = key > Qt::Key_Space && key < 0x7F;
  if (!function && !printable) return std::nullopt;
  // Builds the name to look for: Qt::Key_F5 is Qt::Key_F1 + 4 and gives "F5", while Qt::Key_A
  // gives "A".
  const std::string name = function ? "F" + std::to_string(key - Qt::Key_F1 + 1)
                                    : std::string(1, char(QChar(key).toUpper().unicode()));
  // KeyNames is asked by code, so the reverse lookup tries each code from 0 to 127 and takes the
  // first whose name matches.
  for (std::uint16_t code = 0; code < 128; ++code) {
    const auto known = function ? KeyNames::functionName(code) : KeyNames::layoutFreeName(code);
    if (known && *known == name) return code;
  }
  return std::nullopt;
}

// The clear button: "xmark.circle.fill" in the tertiary ink, no bezel.
class ClearButton final : public QAbstractButton {
 public:
  explicit ClearButton(QWidget* parent) : QAbstractButton(parent) {
    setFixedSize(kClearSide, kClearSide);
    setCursor(Qt::ArrowCursor);
    const QString clear = qText(Copy::Shortcuts::clear());
    setToolTip(clear);
    setAccessibleName(clear);
    // Clicking the button leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A 12 × 12 symbol in the 14 × 14 button leaves a margin of one on each side.
    drawSymbol(painter, "xmark.circle.fill", QRectF(1, 1, 12, 12),
               tokenColor(Ink::tertiary(), this));
  }
};

// One element for the whole field: its label is the title, its value the text the capsule
// shows, its default action toggles recording, and "Clear shortcut" clears a value while the
// field is idle.
class ShortcutFieldAccessible final : public QAccessibleWidget {
 public:
  explicit ShortcutFieldAccessible(ShortcutField* field)
      : QAccessibleWidget(field, QAccessible::Button) {}

  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Value) return field().labelText();
    return QAccessibleWidget::text(kind);
  }
  // Reporting no children keeps the clear button out of the accessibility tree; its function is
  // offered as an action of the field instead.
  int childCount() const override { return 0; }
  QAccessibleInterface* child(int) const override { return nullptr; }

  // The list depends on the state at the time of the call, so doAction() asks canClear() again
  // before it clears.
  QStringList actionNames() const override {
    QStringList names{pressAction()};
    if (field().canClear()) names << clearAction();
    return names;
  }
  // The clear action's name is already the text to show, so it is returned as it is; the base
  // class handles the names it knows.
  QString localizedActionName(const QString& name) const override {
    return name == clearAction() ? name : QAccessibleWidget::localizedActionName(name);
  }
  QString localizedActionDescription(const QString& name) const override {
    return name == clearAction() ? name : QAccessibleWidget::localizedActionDescription(name);
  }
  void doAction(const QString& name) override {
    if (name == pressAction()) return field().toggle();
    if (name == clearAction() && field().canClear()) field().clear();
  }

 private:
  static QString clearAction() { return qText(Copy::Shortcuts::clear()); }
  ShortcutField& field() const { return *static_cast<ShortcutField*>(widget()); }
};

// Qt offers the factory objects of other classes too, and null tells it to look further. The cast
// is a dynamic_cast because ShortcutField declares no Q_OBJECT, which qobject_cast needs.
QAccessibleInterface* shortcutFieldAccessible(const QString&, QObject* object) {
  if (auto* field = dynamic_cast<ShortcutField*>(object)) return new ShortcutFieldAccessible(field);
  return nullptr;
}

}  // namespace

std::optional<std::uint16_t> macKeyOf(const QKeyEvent& event) {
  // The native code is preferred because it names the physical key, whatever layout is active.
  // Subtracting 8 turns 38 into evdev 30; codes up to 8 are left out because they would give zero
  // or wrap around. A code without a Mac counterpart falls through to the Qt key.
  if (const quint32 scan = event.nativeScanCode(); scan > 8)
    if (const auto mac = KeyNames::macKeyCode(std::uint16_t(scan - 8))) return mac;
  return macKeyOfQtKey(event.key());
}

Modifiers modifiersOf(Qt::KeyboardModifiers modifiers) {
  // Flags other than these four, such as the keypad flag, are dropped.
  Modifiers result;
  if (modifiers & Qt::ControlModifier) result = result | Modifiers::control;
  if (modifiers & Qt::AltModifier) result = result | Modifiers::option;
  if (modifiers & Qt::ShiftModifier) result = result | Modifiers::shift;
  if (modifiers & Qt::MetaModifier) result = result | Modifiers::command;
  return result;
}

// Returns a reference to one function shared by the process, so assigning to it changes the beep
// of every field.
std::function<void()>& ShortcutField::beep() {
  static std::function<void()> beep = [] { QApplication::beep(); };
  return beep;
}

// `keys` is kept as a reference and used again when the destructor stops a recording, so the
// registry has to outlive the field. The clear button is a child widget and is deleted with it.
ShortcutField::ShortcutField(QString title, std::optional<Shortcut> shortcut, bool clashes,
                             bool allowAny, OnChange onChange, QWidget* parent, HotKeys* keys)
    : QWidget(parent),
      title_(std::move(title)),
      shortcut_(shortcut),
      clashes_(clashes),
      allowAny_(allowAny),
      onChange_(std::move(onChange)),
      keys_(keys ? *keys : sharedHotKeys()),
      clear_(new ClearButton(this)),
      clock_(UiEnv::clock(parent)) {
  // The static's initializer runs once, so only the first field in the process installs the
  // factory.
  static const bool installed = [] {
    QAccessible::installFactory(shortcutFieldAccessible);
    return true;
  }();
  (void)installed;
  setFixedSize(kWidth, kHeight);
  setAttribute(Qt::WA_Hover);
  setAccessibleName(title_);
  setAccessibleDescription(qText(Copy::Shortcuts::help()));
  setToolTip(qText(Copy::Shortcuts::help()));
  // Puts the button at x = 128 - 10 - 14 = 104 and y = (26 - 14) / 2 = 6.
  clear_->move(kWidth - kInset - kClearSide, (kHeight - kClearSide) / 2);
  connect(clear_, &QAbstractButton::clicked, this, [this] { clear(); });
  followState();
}

// Destroying a recording field must still remove the filter and release the hot keys; for an idle
// field stop() does nothing.
ShortcutField::~ShortcutField() { stop(); }

// Does not call onChange_, so a handler can call this directly with the value it has just
// received. A recording in progress goes on.
void ShortcutField::setShortcut(std::optional<Shortcut> shortcut) {
  shortcut_ = shortcut;
  followState();
}

void ShortcutField::setClashes(bool clashes) {
  clashes_ = clashes;
  update();
}

QString ShortcutField::labelText() const {
  // The value case dereferences shortcut_, so it relies on shortcutLabel() choosing `value` only
  // when it was told that there is one.
  switch (shortcutLabel(recording_, UiEnv::showsShortcutRecording(this), refused_,
                        shortcut_.has_value())) {
    case ShortcutLabel::needsModifier:
      return qText(Copy::Shortcuts::needsModifier());
    case ShortcutLabel::recording:
      return qText(Copy::Shortcuts::recording());
    case ShortcutLabel::notSet:
      return qText(Copy::Shortcuts::notSet());
    case ShortcutLabel::value:
      break;
  }
  return qText(labelOf(*shortcut_));
}

bool ShortcutField::canClear() const { return shortcut_.has_value() && !recording_; }

// shortcut_ stays as it is here: the old value remains visible until the caller answers with
// setShortcut().
void ShortcutField::clear() { onChange_(std::nullopt); }

void ShortcutField::toggle() {
  if (recording_)
    stop();
  else
    start();
}

// Has to run after each change to shortcut_, recording_ or hover_, since the clear button's
// visibility is derived from all three.
void ShortcutField::followState() {
  clear_->setVisible(showsClearButton(shortcut_.has_value(), recording_, hover_));
  update();
}

void ShortcutField::start() {
  // The other field stops first because both use the same hold name: its release has to come
  // before this field's own hold.
  if (QPointer<ShortcutField>& active = activeRecorder(); active && active != this) active->stop();
  activeRecorder() = this;
  recording_ = true;
  refused_ = false;
  keys_.hold(kHold, true);
  // Remembered so that eventFilter() can tell this window's clicks and deactivation from those of
  // other windows.
  notedWindow_ = QApplication::activeWindow();
  stateWatch_ = connect(qApp, &QGuiApplication::applicationStateChanged, this,
                        [this](Qt::ApplicationState state) {
                          if (state != Qt::ApplicationActive) stop();
                        });
  // A filter on the application sees events for all its widgets, so keys are recorded wherever the
  // focus is.
  qApp->installEventFilter(this);
  level_.moveTo(1, Motion::snappyFor(UiEnv::reduceMotion(this)), clock_->now());
  // Assigning the ticket replaces that of a fade still running the other way. The callback drops
  // it once level_ settles, so a resting capsule asks for no more frames.
  frames_ = clock_->everyFrame([this] {
    update();
    if (!level_.moving(clock_->now())) frames_.reset();
  });
  followState();
}

void ShortcutField::stop() {
  // Several events can end one recording, such as a click outside followed by deactivation.
  // Clearing the flag before the rest makes later or nested calls return here.
  if (!recording_) return;
  recording_ = false;
  qApp->removeEventFilter(this);
  disconnect(stateWatch_);
  notedWindow_ = nullptr;
  keys_.hold(kHold, false);
  // Guarded so that a field clears only its own entry.
  if (activeRecorder() == this) activeRecorder() = nullptr;
  level_.moveTo(0, Motion::snappyFor(UiEnv::reduceMotion(this)), clock_->now());
  frames_ = clock_->everyFrame([this] {
    update();
    if (!level_.moving(clock_->now())) frames_.reset();
  });
  followState();
}

void ShortcutField::press(const QKeyEvent& event) {
  const std::optional<std::uint16_t> key = macKeyOf(event);
  // A key without a Mac code changes nothing, though the filter swallows its press all the same.
  if (!key) return;
  const ShortcutPress outcome = shortcutPress(*key, modifiersOf(event.modifiers()), allowAny_);
  switch (outcome.kind) {
    case ShortcutPress::Kind::keepWaiting:
      return;
    case ShortcutPress::Kind::refuse:
      // Recording goes on after a refusal, so the user can try again at once. The flag lasts until
      // the next start().
      refused_ = true;
      update();
      beep()();
      return;
    case ShortcutPress::Kind::cancel:
      return stop();
    case ShortcutPress::Kind::change:
      // The handler runs while recording_ is still true, and stop() follows on the same object, so
      // the handler must not delete the field.
      onChange_(outcome.value);
      return stop();
  }
}

// Returning true ends an event's delivery and false lets it go on. Key releases are not handled,
// so they still reach their targets.
bool ShortcutField::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::ShortcutOverride:
      // Keeps the application's own shortcuts from firing while keys are recorded.
      event->accept();
      return true;
    case QEvent::KeyPress:
      press(static_cast<const QKeyEvent&>(*event));
      return true;
    case QEvent::MouseButtonPress: {
      auto* widget = qobject_cast<QWidget*>(watched);
      // A click on the field itself is left to mousePressEvent(). If it stopped the recording
      // here, toggle() would find the field idle and start again. Objects that are not widgets,
      // such as the native window, are skipped as well.
      if (!widget || watched == this || isAncestorOf(widget)) break;
      // A click outside the field or in another window stops; it still reaches its target.
      const QPointF at = static_cast<const QMouseEvent*>(event)->globalPosition();
      // The position alone is not enough: another window lying over the field can take a click
      // whose point maps inside this rectangle. In the noted window, a point mapped to (60, 13) is
      // inside the 128 × 26 field and (140, 13) is outside.
      if (widget->window() != notedWindow_ || !rect().contains(mapFromGlobal(at).toPoint())) stop();
      break;
    }
    case QEvent::WindowDeactivate:
      // The filter sees this event for other windows too, and their deactivation does not matter.
      if (watched == notedWindow_) stop();
      break;
    default:
      break;
  }
  return false;
}

// Acts on the press, not the release, and for any mouse button.
void ShortcutField::mousePressEvent(QMouseEvent*) { toggle(); }

void ShortcutField::enterEvent(QEnterEvent*) {
  hover_ = true;
  followState();
}

void ShortcutField::leaveEvent(QEvent*) {
  hover_ = false;
  followState();
}

void ShortcutField::hideEvent(QHideEvent*) { stop(); }

void ShortcutField::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const Accent accent = UiEnv::accent(this);
  // Clamped so that a tween running past its ends cannot push the blended colours out of range.
  const double level = std::clamp(level_.value(clock_->now()), 0.0, 1.0);
  const ShortcutCapsule idle = shortcutCapsule(false, clashes_, accent);
  const ShortcutCapsule busy = shortcutCapsule(true, clashes_, accent);
  const auto colour = [this](const TwoTone& tone, double opacity) {
    return faded(tokenColor(tone, this), opacity);
  };
  const QColor fill =
      mixed(colour(idle.fill, idle.fillOpacity), colour(busy.fill, busy.fillOpacity), level);
  const QColor border = mixed(colour(idle.border, idle.borderOpacity),
                              colour(busy.border, busy.borderOpacity), level);
  // The width switches at once with recording_, while the colours fade with level_.
  const double width = recording_ ? busy.borderWidth : idle.borderWidth;

  const QRectF bounds(rect());
  // A stroke is centred on its path, so the path moves in by half the width: a border of 2 is
  // inset by 1 and stays within the widget.
  const double half = width / 2;
  paintInBands(painter, rect(), [&] {
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawPath(capsulePath(bounds));
    painter.setPen(QPen(border, width));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(capsulePath(bounds.adjusted(half, half, -half, -half)));
  });

  // Takes the same inputs as labelText(), so font and ink match the text drawn below; the two
  // calls have to change together.
  const ShortcutLabel kind = shortcutLabel(recording_, UiEnv::showsShortcutRecording(this),
                                           refused_, shortcut_.has_value());
  QFont font;
  QColor ink;
  switch (kind) {
    case ShortcutLabel::needsModifier:
    case ShortcutLabel::recording:
      font = qFont(Fonts::button12.weighted(FontSpec::Weight::semibold));
      ink = tokenColor(accent.ink, this);
      break;
    case ShortcutLabel::notSet:
      font = qFont(Fonts::button12);
      ink = tokenColor(Ink::tertiary(), this);
      break;
    case ShortcutLabel::value:
      font = qFont(FontSpec{13, FontSpec::Weight::semibold, true});
      font.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
      ink = tokenColor(clashes_ ? Ink::danger() : Ink::primary(), this);
      break;
  }
  QRectF label = bounds.adjusted(kInset, 0, -kInset, 0);
  // The label has 128 - 20 = 108 of width, or 108 - 14 - 4 = 90 beside the clear button.
  if (clear_->isVisible()) label.setRight(label.right() - kClearSide - kSpacing);
  const QString text = labelText();
  // Shrinks to 0.8 of its size before it truncates.
  const double natural = QFontMetricsF(font).horizontalAdvance(text);
  // With 90 available, a text 100 wide is scaled by 0.9 and fits. One 150 wide would need 0.6,
  // gets 0.8 and is elided when drawn.
  if (natural > label.width())
    font.setPointSizeF(font.pointSizeF() * std::max(0.8, label.width() / natural));
  painter.setFont(font);
  painter.setPen(ink);
  painter.drawText(label, Qt::AlignCenter,
                   QFontMetricsF(font).elidedText(text, Qt::ElideRight, label.width()));
}

}  // namespace crandle::ui
