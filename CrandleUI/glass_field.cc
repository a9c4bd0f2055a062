/*
 * Builds a one-line text field from a transparent line edit, a clear button and a box painted
 * behind them. Text changes start in the editor, whose signal shows or hides the button and is
 * passed on as the field's own. Focus runs both ways: an event filter on the editor writes focus
 * changes to the FocusFlag, and the flag's signal moves the keyboard focus and repaints the
 * border. Colours are resolved again at each paint, so they follow the current appearance.
 */
#include "CrandleUI/glass_field.h"

#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <cmath>

#include "CrandleKit/text/copy.h"
#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/symbols.h"
#include "CrandleUI/ui_env.h"

namespace crandle::ui {
namespace {

constexpr double kRadius = 8;
constexpr int kGap = 8;
constexpr int kSymbolBox = 13;
constexpr int kClearBox = 14;
// QLineEdit draws its text this far inside its own edge even without a frame.
constexpr int kEditorInset = 2;

// The "xmark.circle.fill" button without chrome; it never takes focus.
class ClearTextButton final : public QAbstractButton {
 public:
  explicit ClearTextButton(QWidget* parent) : QAbstractButton(parent) {
    // Clicking the button leaves the keyboard focus in the editor, so typing can go on after
    // clearing.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    setFixedSize(kClearBox, kClearBox);
    setAccessibleName(QString::fromStdString(Copy::Shortcuts::clear()));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    drawSymbol(painter, "xmark.circle.fill", QRectF(1, 1, 12, 12),
               tokenColor(Ink::tertiary(), this));
  }
};

// Secure fields share the body font with plain ones; only the monospaced kind takes the system's
// fixed-pitch face.
QFont fieldFont(GlassField::Kind kind) {
  if (kind != GlassField::Kind::monospaced) return qFont(Fonts::body13);
  QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  fixed.setPixelSize(13);
  return fixed;
}

}  // namespace

void FieldEditor::cut() {
  if (echoMode() == QLineEdit::Normal) QLineEdit::cut();
}

void FieldEditor::keyPressEvent(QKeyEvent* event) {
  // QLineEdit::cut is not virtual, so the base class's key handling would not reach the cut()
  // above. The key is stopped here and accepted, so it does not travel on to the parent.
  if (echoMode() != QLineEdit::Normal && event->matches(QKeySequence::Cut)) {
    event->accept();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void FocusFlag::set(bool value) {
  // Ends the loop between flag and view: set(true) leads to follow(), which moves the focus, and
  // the resulting FocusIn calls set(true) again. The value is stored before the signal goes out,
  // so that second call returns here.
  if (value == value_) return;
  value_ = value;
  emit changed(value);
}

GlassField::GlassField(const QString& prompt, const QString& text,
                       std::optional<std::string> symbol, Kind kind, FocusFlag* focus,
                       std::function<void()> onSubmit, QWidget* parent)
    : QWidget(parent),
      kind_(kind),
      symbol_(std::move(symbol)),
      editor_(new FieldEditor(text, this)),
      clear_(new ClearTextButton(this)),
      focus_(focus ? focus : new FocusFlag(this)) {
  editor_->setFrame(false);
  editor_->setAttribute(Qt::WA_MacShowFocusRect, false);
  editor_->setPlaceholderText(prompt);
  editor_->setAccessibleName(prompt);
  editor_->setFont(fieldFont(kind));
  if (kind == Kind::secure) {
    editor_->setEchoMode(QLineEdit::Password);
    editor_->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData |
                                 Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
  }
  // Focus events go to the editor, not to this widget, so they have to be watched from outside.
  editor_->installEventFilter(this);
  recolour();

  auto* row = new QHBoxLayout(this);
  // Takes the editor's inner inset off the padding so that the text itself starts where intended.
  // Without a symbol the margin is 10 - 2 = 8 and the text starts at 10; with one it is 8 + 13 + 8
  // = 29 and the text starts at 31.
  const int leading = kPadding - kEditorInset + (symbol_ ? kSymbolBox + kGap : 0);
  row->setContentsMargins(leading, 0, kPadding, 0);
  row->setSpacing(kGap);
  row->addWidget(editor_, 1);
  row->addWidget(clear_, 0, Qt::AlignVCenter);
  // The initial text was set before textChanged is connected below, so the button's first state is
  // set by hand.
  clear_->setVisible(!text.isEmpty());
  setMinimumHeight(kMinimumHeight);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

  connect(editor_, &QLineEdit::textChanged, this, [this](const QString& now) {
    clear_->setVisible(!now.isEmpty());
    emit textChanged(now);
  });
  // Clearing emits textChanged like any edit, which hides the button and tells the field's
  // listeners.
  connect(clear_, &QAbstractButton::clicked, editor_, &QLineEdit::clear);
  connect(editor_, &QLineEdit::returnPressed, this, [submit = std::move(onSubmit)] {
    if (submit) submit();
  });
  connect(focus_, &FocusFlag::changed, this, [this](bool on) { follow(on); });
}

// The editor is a child, deleted by ~QWidget after focus_ and the other members are gone. Taking
// the filter off first keeps its last events from reaching this object.
GlassField::~GlassField() { editor_->removeEventFilter(this); }

GlassField::GlassField(const QString& prompt, const QString& text, const QString& label,
                       std::function<void()> onSubmit, QWidget* parent)
    : GlassField(prompt, text, std::nullopt, Kind::plain, nullptr, std::move(onSubmit), parent) {
  // Replaces the prompt, which the main constructor set as the accessible name.
  editor_->setAccessibleName(label);
}

// Raises only the height: a hint of 90 by 22 becomes 90 by 28.
QSize GlassField::sizeHint() const {
  return QWidget::sizeHint().expandedTo(QSize(0, kMinimumHeight));
}

QSize GlassField::minimumSizeHint() const {
  return QWidget::minimumSizeHint().expandedTo(QSize(0, kMinimumHeight));
}

// When the editor's own focus event set the flag, neither branch applies, but the border must
// still be repainted.
void GlassField::follow(bool focused) {
  if (focused && !editor_->hasFocus()) editor_->setFocus(Qt::OtherFocusReason);
  if (!focused && editor_->hasFocus()) editor_->clearFocus();
  update();
}

bool GlassField::eventFilter(QObject* watched, QEvent* event) {
  // focus_ turns null if the caller's flag is destroyed. The event is only observed and still
  // reaches the editor.
  if (watched == editor_ && focus_) {
    if (event->type() == QEvent::FocusIn) focus_->set(true);
    if (event->type() == QEvent::FocusOut) focus_->set(false);
  }
  return QWidget::eventFilter(watched, event);
}

void GlassField::recolour() {
  QPalette palette = editor_->palette();
  palette.setColor(QPalette::Base, Qt::transparent);
  palette.setColor(QPalette::Text, tokenColor(Ink::primary(), this));
  palette.setColor(QPalette::PlaceholderText, tokenColor(Ink::tertiary(), this));
  // Runs from paintEvent, and setting a palette asks for another repaint; the comparison keeps
  // painting from triggering itself without end.
  if (palette != editor_->palette()) editor_->setPalette(palette);
}

void GlassField::paintEvent(QPaintEvent*) {
  recolour();
  const QRectF box(rect());
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const bool focused = focus_ && focus_->value();
  const double line = focused ? 1.5 : 1;
  const QColor stroke =
      focused ? faded(qColor(UiEnv::accent(this).top.resolve(UiEnv::appearance(this))), 0.8)
              : tokenColor(Surface::controlStroke(), this);
  // A stroke is centred on its path, so moving the path in by half the line keeps it inside the
  // box. Focused, that is 0.75 with a radius of 7.25, so the outer edge keeps the radius of 8.
  const double inset = line / 2;
  paintInBands(painter, rect(), [&] {
    painter.setPen(Qt::NoPen);
    painter.setBrush(tokenColor(Surface::control(), this));
    painter.drawPath(roundedPath(box, kRadius));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(stroke, line));
    painter.drawPath(roundedPath(box.adjusted(inset, inset, -inset, -inset), kRadius - inset));
  });
  if (symbol_) {
    const QRectF symbolBox(kPadding, (height() - kSymbolBox) / 2.0, kSymbolBox, kSymbolBox);
    drawSymbol(painter, *symbol_, symbolBox, tokenColor(Ink::tertiary(), this));
  }
}

}  // namespace crandle::ui
