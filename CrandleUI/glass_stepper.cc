/*
 * Builds a whole-number stepper from two round buttons around either rolling text or a line edit,
 * and describes it to assistive technologies. The number lives in the owner's binding and the
 * widget keeps no copy. Buttons, arrow keys, typed text and assistive technologies change it
 * through stepBy or store, which write to the binding and then call refresh to read it back into
 * the buttons and the text. Typed text is first turned into ASCII and parsed, when editing ends or
 * when the window is asked to close. One event filter serves both the field and that window, so
 * each branch checks which object it is watching.
 */
#include "CrandleUI/glass_stepper.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>

#include "CrandleUI/logic/motion.h"
#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/rolling_number.h"
#include "CrandleUI/symbols.h"
#include "CrandleUI/ui_env.h"

namespace crandle::ui {
namespace {

// The side of the square the symbol is drawn in; in a 22 px button it leaves 6 px on each side.
constexpr double kStepSymbol = 10;

// A round button with a symbol; it never takes the focus.
class StepButton final : public QAbstractButton {
 public:
  // With a focus policy that took clicks, pressing a button would pull the focus out of a typed
  // field and so end its editing.
  StepButton(std::string symbol, QWidget* parent) : QAbstractButton(parent), symbol_(symbol) {
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(GlassStepper::kButton, GlassStepper::kButton);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool on = isEnabled();
    paintInBands(painter, rect(), [&] {
      painter.setPen(Qt::NoPen);
      painter.setBrush(faded(tokenColor(Surface::controlPressed(), this), on ? 1 : 0.4));
      painter.drawEllipse(QRectF(rect()));
    });
    // QRectF gives the true middle, (11, 11) for a 22 px button, so the symbol spans 6 to 16 both
    // ways. QRect's whole-number centre would be (10, 10) and set the symbol off to the upper
    // left.
    const QPointF centre = QRectF(rect()).center();
    const QPointF half(kStepSymbol / 2, kStepSymbol / 2);
    drawSymbol(painter, symbol_, QRectF(centre - half, centre + half),
               tokenColor(on ? Ink::primary() : Ink::tertiary(), this), true);
  }
  // Limits clicks to the drawn circle, so the corners of the square widget do nothing: the point
  // (1, 1) lies about 14 px from the middle, outside the 11 px radius.
  bool hitButton(const QPoint& position) const override {
    QPainterPath circle;
    circle.addEllipse(QRectF(rect()));
    return circle.contains(position);
  }

 private:
  std::string symbol_;
};

// Only names the arrow; stepKeyDirection decides whether it steps. An empty result makes takeKey
// refuse the key, which then gets its normal handling.
std::optional<StepKey> stepKeyOf(int key) {
  switch (key) {
    case Qt::Key_Left:
      return StepKey::left;
    case Qt::Key_Right:
      return StepKey::right;
    case Qt::Key_Up:
      return StepKey::up;
    case Qt::Key_Down:
      return StepKey::down;
    default:
      return std::nullopt;
  }
}

// Group separators are left out because asciiNumberText converts only digits, signs and spaces and
// would pass a separator on to the parser.
QString stepperLocaleText(std::int64_t value) {
  QLocale locale;
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  return locale.toString(static_cast<qlonglong>(value));
}

// Not typed: one adjustable spin box with no children, named by the title. Typed: a plain
// unnamed grouping whose one element is the number field, which carries the title. Whether it
// is typed is fixed at construction, so an interface made before the field exists answers as
// the finished stepper does.
class StepperAccessible final : public QAccessibleWidget, public QAccessibleValueInterface {
 public:
  explicit StepperAccessible(GlassStepper* stepper)
      : QAccessibleWidget(stepper,
                          stepper->typed() ? QAccessible::Grouping : QAccessible::SpinBox) {}

  // The value and action interfaces are offered only when not typed. Each cast names its exact
  // base: the class has several, and once the pointer is a void* the compiler can no longer adjust
  // it.
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (typed()) return QAccessibleWidget::interface_cast(type);
    if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
    if (type == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }
  // A typed stepper gives an empty name, so the title is not announced once for the grouping and
  // again for the field.
  QString text(QAccessible::Text kind) const override {
    if (typed()) return kind == QAccessible::Name ? QString() : QAccessibleWidget::text(kind);
    if (kind == QAccessible::Name) return stepper()->title();
    if (kind == QAccessible::Value) return stepper()->valueText();
    return QAccessibleWidget::text(kind);
  }
  // Asks for the field itself and not for typed(), so an interface queried during construction
  // reports no child instead of promising one that child() cannot return.
  int childCount() const override { return stepper()->field() ? 1 : 0; }
  QAccessibleInterface* child(int index) const override {
    if (!stepper()->field() || index != 0) return nullptr;
    return QAccessible::queryAccessibleInterface(stepper()->field());
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return stepper()->field() && child && child->object() == stepper()->field() ? 0 : -1;
  }

  // The value.
  QVariant currentValue() const override { return qlonglong(stepper()->value()); }
  // Goes through store like a typed number, so the value is limited and refresh shows and
  // announces the result.
  void setCurrentValue(const QVariant& value) override { stepper()->store(value.toLongLong()); }
  QVariant maximumValue() const override { return qlonglong(stepper()->range().upper); }
  QVariant minimumValue() const override { return qlonglong(stepper()->range().lower); }
  QVariant minimumStepSize() const override { return 1; }

  // Increase and decrease; nothing else.
  QStringList actionNames() const override {
    if (typed()) return QAccessibleWidget::actionNames();
    return {increaseAction(), decreaseAction()};
  }
  void doAction(const QString& name) override {
    if (typed()) return QAccessibleWidget::doAction(name);
    if (name == increaseAction()) stepper()->stepBy(1);
    if (name == decreaseAction()) stepper()->stepBy(-1);
  }

 private:
  // The cast holds because stepperAccessible creates this interface only for an object that
  // qobject_cast has confirmed to be a GlassStepper.
  GlassStepper* stepper() const { return static_cast<GlassStepper*>(widget()); }
  bool typed() const { return stepper()->typed(); }
};

// The key is the class name from the meta-object, so it carries the namespaces. Null tells Qt that
// this factory has no answer and lets it look further.
QAccessibleInterface* stepperAccessible(const QString& key, QObject* object) {
  if (key == QLatin1String("crandle::ui::GlassStepper"))
    if (auto* stepper = qobject_cast<GlassStepper*>(object)) return new StepperAccessible(stepper);
  return nullptr;
}

}  // namespace

// Signs are replaced first and as whole strings, since a locale's sign may be a character other
// than the ASCII one or more than one character. A minus written as U+2212 becomes "-" where the
// locale uses it, and an Arabic-Indic three becomes "3".
std::string asciiNumberText(const QString& text, const QLocale& locale) {
  QString signs = text;
  signs.replace(locale.negativeSign(), QStringLiteral("-"));
  signs.replace(locale.positiveSign(), QStringLiteral("+"));
  std::string ascii;
  for (const QChar c : signs) {
    const int digit = c.digitValue();
    // The category test keeps this to decimal digits; a superscript two belongs to another
    // category and is passed on as it is.
    if (digit >= 0 && digit <= 9 && c.category() == QChar::Number_DecimalDigit)
      ascii.push_back(static_cast<char>('0' + digit));
    else if (c.isSpace())
      ascii.push_back(' ');
    else
      ascii += QString(c).toStdString();
  }
  return ascii;
}

// The binding is read during construction, so it must already work. Unless the stepper is typed,
// valueText is called here too and must not be empty.
GlassStepper::GlassStepper(const QString& title, ValueBinding<std::int64_t> value, StepRange range,
                           std::int64_t step, bool typed,
                           std::function<QString(std::int64_t)> valueText, QWidget* parent)
    : QWidget(parent),
      title_(title),
      value_(std::move(value)),
      range_(range),
      step_(step),
      valueText_(std::move(valueText)),
      typed_(typed),
      minus_(new StepButton("minus", this)),
      plus_(new StepButton("plus", this)) {
  // A static's initialiser runs once, so the first stepper installs the factory for all of them.
  // It has to come before an interface is asked for, because Qt keeps the one it first makes for
  // an object.
  static const bool installed = [] {
    QAccessible::installFactory(stepperAccessible);
    return true;
  }();
  (void)installed;
  setAccessibleName(title);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(kInset, kInset, kInset, kInset);
  row->setSpacing(2);
  row->addWidget(minus_);
  if (typed) {
    field_ = new QLineEdit(this);
    field_->setFrame(false);
    // The capsule's own edge shows the focus, so the system's focus ring on macOS is turned off.
    field_->setAttribute(Qt::WA_MacShowFocusRect, false);
    field_->setAlignment(Qt::AlignCenter);
    field_->setFont(qFont(Fonts::smallNumber));
    field_->setPlaceholderText(title);
    field_->setAccessibleName(title);
    // The width comes from the upper bound and not from the value, so the row does not shift as
    // the number changes.
    field_->setFixedWidth(typedFieldWidth(range.upper));
    // The filter sees the field's key presses before the field does, which lets Up and Down step,
    // and it also learns of focus changes there.
    field_->installEventFilter(this);
    connect(field_, &QLineEdit::editingFinished, this, &GlassStepper::storeTyped);
    row->addWidget(field_);
    setFocusPolicy(Qt::NoFocus);
  } else {
    // The minimum width keeps the buttons in place while short texts change. With a text of up to
    // 34 px the row is 22 + 34 + 22, plus two gaps and two insets of 2, which makes 86 px.
    auto* middle = new QWidget(this);
    middle->setMinimumWidth(kTextMinimum);
    auto* centred = new QHBoxLayout(middle);
    centred->setContentsMargins(0, 0, 0, 0);
    number_ = new RollingNumber(static_cast<double>(value_.get()), valueText_(value_.get()),
                                qFont(Fonts::smallNumber), middle);
    number_->setMotion([](bool reduce) { return Motion::snappyFor(reduce); });
    centred->addWidget(number_, 0, Qt::AlignCenter);
    row->addWidget(middle);
    setFocusPolicy(Qt::StrongFocus);
  }
  row->addWidget(plus_);
  connect(minus_, &QAbstractButton::clicked, this, [this] { stepBy(-1); });
  connect(plus_, &QAbstractButton::clicked, this, [this] { stepBy(1); });
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  // Runs last because it needs the buttons and the field or number; it sets the first enabled
  // states and the field's first text.
  refresh();
}

GlassStepper::~GlassStepper() {
  // The field loses its focus as it goes, after this part of the stepper is gone: it must not
  // store or report then.
  if (field_) {
    field_->removeEventFilter(this);
    field_->disconnect(this);
  }
  // The QPointer reads as null once the window is gone, so only a living window is touched.
  if (closingWindow_) closingWindow_->removeEventFilter(this);
}

// Steps from what the binding gives now, not from the text in the field, so an owner's change
// since the last refresh counts.
void GlassStepper::stepBy(int direction) {
  value_.set(stepped(value(), step_, direction, range_));
  refresh();
}

// The refresh replaces a typed number outside the range with the one that was stored.
void GlassStepper::store(std::int64_t candidate) {
  value_.set(limited(candidate, range_));
  refresh();
}

void GlassStepper::refresh() {
  const std::int64_t now = value();
  minus_->setEnabled(canStepDown(now, range_));
  plus_->setEnabled(canStepUp(now, range_));
  if (field_) {
    const QString text = stepperLocaleText(now);
    // setText moves the caret to the end and drops the selection and the undo history, so an
    // unchanged text is left alone.
    if (field_->text() != text) field_->setText(text);
  }
  if (number_) number_->setValue(static_cast<double>(now), valueText_(now));
  // Announces the value only when the stepper itself is the adjustable element; a typed one leaves
  // that to its field.
  if (!field_) {
    QAccessibleValueChangeEvent change(this, qlonglong(now));
    QAccessible::updateAccessibility(&change);
  }
  update();
}

void GlassStepper::storeTyped() {
  // A field that loses its focus because its window went touches no binding: a window being
  // destroyed may have let the binding's owner go already. A close stored the typed text
  // before the window was hidden (watchClosing), while the owner was still whole.
  // (A window on its way out is hidden before its focus moves, though still visible then.)
  if (!isVisible() || window()->isHidden()) return;
  // Reads with the default locale, the same one stepperLocaleText writes with, so a text shown by
  // refresh can be read back.
  const std::optional<std::int64_t> typed = typedNumber(asciiNumberText(field_->text(), QLocale()));
  if (typed)
    store(*typed);
  else
    refresh();  // not a number: the value stays and the field shows it again
}

// Tells stepKeyDirection whether there is a field, since Left and Right then belong to the caret.
// An arrow that steps counts as taken even at a bound, where the value cannot move further.
bool GlassStepper::takeKey(int key) {
  const std::optional<StepKey> arrow = stepKeyOf(key);
  if (!arrow) return false;
  const std::optional<int> direction = stepKeyDirection(*arrow, field_ != nullptr);
  if (!direction) return false;
  stepBy(*direction);
  return true;
}

void GlassStepper::keyPressEvent(QKeyEvent* event) {
  // The keypad modifier is let through because macOS sets it on the ordinary arrow keys. Other
  // combinations, such as Shift with an arrow, go on to QWidget.
  if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
    if (takeKey(event->key())) {
      event->accept();
      return;
    }
  }
  QWidget::keyPressEvent(event);
}

// Keeps the filter on one window at a time: a stepper moved to another window drops the old one at
// the next focus, and the early return spares repeated installs.
void GlassStepper::watchClosing() {
  QWidget* current = window();
  if (closingWindow_ == current) return;
  if (closingWindow_) closingWindow_->removeEventFilter(this);
  closingWindow_ = current;
  current->installEventFilter(this);
}

// Only a key that stepped is stopped here. Close and focus events pass on, because the window and
// the field still have to handle them.
bool GlassStepper::eventFilter(QObject* watched, QEvent* event) {
  // A close asked of the window (its close button, or close()) comes before the window hides
  // and before any teardown: the typed text is stored then, as a focus change would.
  if (watched == closingWindow_ && event->type() == QEvent::Close && typing_) storeTyped();
  if (watched == field_) {
    if (event->type() == QEvent::KeyPress) {
      const auto* key = static_cast<QKeyEvent*>(event);
      const bool plain =
          key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier;
      if (plain && takeKey(key->key())) return true;
    }
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
      // True only while the field has the focus, so a close with the focus elsewhere does not
      // store again what editingFinished already handled.
      typing_ = event->type() == QEvent::FocusIn;
      if (typing_) watchClosing();
      update();
    }
  }
  return QWidget::eventFilter(watched, event);
}

void GlassStepper::focusInEvent(QFocusEvent* event) {
  focused_ = true;
  update();
  QWidget::focusInEvent(event);
}

void GlassStepper::focusOutEvent(QFocusEvent* event) {
  focused_ = false;
  update();
  QWidget::focusOutEvent(event);
}

QSize GlassStepper::sizeHint() const {
  // The layout gives the width; the height is at least 22 + 2 * 2 = 26.
  return QWidget::sizeHint().expandedTo(QSize(0, kButton + 2 * kInset));
}

void GlassStepper::paintEvent(QPaintEvent*) {
  if (field_) {
    QPalette palette = field_->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, tokenColor(Ink::primary(), this));
    palette.setColor(QPalette::PlaceholderText, tokenColor(Ink::tertiary(), this));
    // Setting a palette makes the field repaint, so it is set only when a colour really differs;
    // doing it on each paint could keep the painting going.
    if (palette != field_->palette()) field_->setPalette(palette);
  }
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF box(rect());
  const QColor edge =
      focused_ || typing_
          ? faded(qColor(UiEnv::accent(this).top.resolve(UiEnv::appearance(this))), 0.7)
          : tokenColor(Surface::controlStroke(), this);
  paintInBands(painter, rect(), [&] {
    painter.setPen(Qt::NoPen);
    painter.setBrush(tokenColor(Surface::control(), this));
    painter.drawPath(capsulePath(box));
    // A 1 px pen is centred on its path, so drawn along the box itself half of it would fall
    // outside the widget; the edge uses the strokeInside rectangle instead.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(edge, 1));
    painter.drawPath(capsulePath(strokeInside(box)));
  });
}

}  // namespace crandle::ui
