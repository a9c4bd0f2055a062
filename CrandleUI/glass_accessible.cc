/*
 * Gives assistive tools an interface for each kind of drawn glass control, by two routes. Controls
 * that can be told apart by type are matched in one factory, which Qt asks the first time an
 * interface for an object is wanted. Widgets with no type of their own get an interface registered
 * directly, replacing any earlier one. The interfaces hold no copy of a control's state: they read
 * it from the widget on each query and send actions back through the control's own methods. A
 * picker's chips are not widgets, so the picker's interface registers theirs and must delete them.
 */
#include "CrandleUI/glass_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QPointer>
#include <vector>

#include "CrandleUI/chip_picker.h"
#include "CrandleUI/glass_slider.h"
#include "CrandleUI/plain_text.h"
#include "CrandleUI/rolling_number.h"
#include "CrandleUI/section_label.h"

namespace crandle::ui {
namespace {

class HeadingAccessible final : public QAccessibleWidget {
 public:
  explicit HeadingAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Heading) {}

  // An accessible name set on the widget wins. Only when the name is empty does a label's own text
  // stand in for it; a widget that is no QLabel then keeps the empty name, and other kinds of text
  // pass through unchanged.
  QString text(QAccessible::Text kind) const override {
    const QString text = QAccessibleWidget::text(kind);
    if (kind != QAccessible::Name || !text.isEmpty()) return text;
    const auto* label = qobject_cast<const QLabel*>(widget());
    return label ? label->text() : text;
  }
};

class HiddenAccessible final : public QAccessibleWidget {
 public:
  explicit HiddenAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::NoRole) {}
  int childCount() const override { return 0; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  // Keeps the base state and sets invisible on top of it, so the widget is reported as unseen even
  // while it is shown on screen.
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.invisible = true;
    return state;
  }
};

// A widget and what it holds, read as one text.
class OneTextAccessible final : public QAccessibleWidget {
 public:
  explicit OneTextAccessible(QWidget* widget)
      : QAccessibleWidget(widget, QAccessible::StaticText) {}
  int childCount() const override { return 0; }
  QAccessibleInterface* child(int) const override { return nullptr; }
};

// A drawn text (PlainText, RollingNumber), read as the text it shows, its accessible name.
class DrawnTextAccessible final : public QAccessibleWidget {
 public:
  explicit DrawnTextAccessible(QWidget* widget)
      : QAccessibleWidget(widget, QAccessible::StaticText) {}
};

class SectionLabelAccessible final : public QAccessibleWidget {
 public:
  explicit SectionLabelAccessible(SectionLabel* label)
      : QAccessibleWidget(label, QAccessible::Heading) {}
};

// One chip of a picker: it has no widget of its own.
class ChipAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  // The index is the chip's whole identity: label, rectangle and selection are looked up by it on
  // each query, so a chip shows whatever option now stands at that place.
  ChipAccessible(ChipPicker* picker, std::size_t index) : picker_(picker), index_(index) {}

  // False once the picker is gone or has too few options: with 3 options left, the chip of index 3
  // is invalid and the one of index 2 still valid. The methods that index the options or
  // rectangles check this first.
  bool isValid() const override { return picker_ && index_ < picker_->options().size(); }
  // With no QObject behind it, Qt's interface cache cannot drop the chip when some object dies;
  // ~ChipPickerAccessible does that instead.
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return pickerFace()->window(); }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override { return pickerFace(); }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }

  QString text(QAccessible::Text kind) const override {
    if (!isValid() || kind != QAccessible::Name) return {};
    return picker_->options()[index_].label;
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    if (!isValid()) return {};
    // Rounds outwards to whole pixels, so the reported area covers the whole chip: a left edge of
    // 10.4 and a width of 20.3 give 10 to 31, a width of 21.
    const QRect local = picker_->chipRects()[index_].toAlignedRect();
    return QRect(picker_->mapToGlobal(local.topLeft()), local.size());
  }
  QAccessible::Role role() const override { return QAccessible::Button; }
  QAccessible::State state() const override {
    QAccessible::State state;
    if (!isValid()) return state;
    state.invisible = !picker_->isVisible();
    state.selectable = true;
    state.selected = picker_->selectedIndex() == index_;
    state.focusable = true;
    // The keyboard focus belongs to the picker as a whole, so the selected chip reports it on the
    // picker's behalf.
    state.focused = state.selected && picker_->hasFocus();
    return state;
  }

  QStringList actionNames() const override { return {pressAction()}; }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }
  void doAction(const QString& name) override {
    // Goes through the picker's own choose; an unknown action name or an invalid chip changes
    // nothing.
    if (isValid() && name == pressAction()) picker_->choose(index_);
  }

  // Qt finds the action interface through this cast alone. The plain QAccessibleInterface base
  // offers none, so without it the chip could not be pressed.
  void* interface_cast(QAccessible::InterfaceType type) override {
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                : nullptr;
  }

 private:
  // Asks Qt for the picker's registered interface rather than keeping a pointer to it, and gives
  // null once the picker is destroyed.
  QAccessibleInterface* pickerFace() const {
    return picker_ ? QAccessible::queryAccessibleInterface(picker_.data()) : nullptr;
  }

  QPointer<ChipPicker> picker_;
  std::size_t index_;
};

// The picker's face lives as long as the picker; its chips' faces as long as it.
class ChipPickerAccessible final : public QAccessibleWidget {
 public:
  explicit ChipPickerAccessible(ChipPicker* picker)
      : QAccessibleWidget(picker, QAccessible::Grouping) {}
  // The chips were registered by id and have no object to tie their lifetime to, so they are
  // removed here.
  ~ChipPickerAccessible() override {
    for (const QAccessible::Id id : chips_) QAccessible::deleteAccessibleInterface(id);
  }

  int childCount() const override { return static_cast<int>(picker().options().size()); }
  // Chips are made on demand and in order, which keeps chips_[i] the id of the chip with index i.
  // Asking first for child 2 registers 0, 1 and 2; asking again returns the same interfaces.
  QAccessibleInterface* child(int index) const override {
    if (index < 0 || index >= childCount()) return nullptr;
    while (chips_.size() <= std::size_t(index))
      chips_.push_back(
          QAccessible::registerAccessibleInterface(new ChipAccessible(&picker(), chips_.size())));
    return QAccessible::accessibleInterface(chips_[index]);
  }
  // Comparing pointers works because child() hands out the same registered interface each time;
  // the search may register chips on its way.
  int indexOfChild(const QAccessibleInterface* child) const override {
    for (int i = 0; i < childCount(); ++i)
      if (this->child(i) == child) return i;
    return -1;
  }
  // The point is in screen coordinates, as are the chips' rectangles. A point in a gap between
  // chips finds no child.
  QAccessibleInterface* childAt(int x, int y) const override {
    for (int i = 0; i < childCount(); ++i)
      if (child(i)->rect().contains(x, y)) return child(i);
    return nullptr;
  }

 private:
  ChipPicker& picker() const { return *static_cast<ChipPicker*>(widget()); }

  // Mutable because the const child() fills it on first use.
  mutable std::vector<QAccessible::Id> chips_;
};

// The track: its value is the caller's text, its increment and decrement one step.
class SliderAccessible final : public QAccessibleWidget, public QAccessibleValueInterface {
 public:
  explicit SliderAccessible(GlassSlider* slider) : QAccessibleWidget(slider, QAccessible::Slider) {}

  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Value) return slider().valueText();
    return QAccessibleWidget::text(kind);
  }
  int childCount() const override { return 0; }
  QAccessibleInterface* child(int) const override { return nullptr; }

  QStringList actionNames() const override { return {increaseAction(), decreaseAction()}; }
  // Both actions take the same path as the arrow keys, so they also notify the slider's owner.
  void doAction(const QString& name) override {
    if (name == increaseAction()) slider().step(1);
    if (name == decreaseAction()) slider().step(-1);
  }

  QVariant currentValue() const override { return slider().value(); }
  // The number from the assistive tool is snapped to the track by enter() before it is taken.
  void setCurrentValue(const QVariant& value) override { slider().enter(value.toDouble()); }
  QVariant maximumValue() const override { return slider().track().upper; }
  QVariant minimumValue() const override { return slider().track().lower; }
  QVariant minimumStepSize() const override { return slider().track().step; }

  // The value interface has to be named here; other types, the action interface among them, are
  // answered by the base.
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

 private:
  GlassSlider& slider() const { return *static_cast<GlassSlider*>(widget()); }
};

// Matches by C++ type and ignores the class name Qt passes in. Returning null leaves the object to
// the other factories and to Qt's defaults.
QAccessibleInterface* glassAccessible(const QString&, QObject* object) {
  if (auto* label = dynamic_cast<SectionLabel*>(object)) return new SectionLabelAccessible(label);
  if (auto* picker = dynamic_cast<ChipPicker*>(object)) return new ChipPickerAccessible(picker);
  if (auto* slider = dynamic_cast<GlassSlider*>(object)) return new SliderAccessible(slider);
  if (dynamic_cast<PlainText*>(object) || dynamic_cast<RollingNumber*>(object))
    return new DrawnTextAccessible(static_cast<QWidget*>(object));
  return nullptr;
}

// Registers `made` for `widget`, in place of any interface made for it before.
void registerFor(QWidget* widget, QAccessibleInterface* made) {
  // The query may itself create an interface through a factory. Removing what it finds leaves
  // `made` as the one registered for the widget.
  if (QAccessibleInterface* before = QAccessible::queryAccessibleInterface(widget))
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(before));
  QAccessible::registerAccessibleInterface(made);
}

}  // namespace

// The static's initialiser runs on the first call only, so each control's constructor can call
// this freely.
void installGlassAccessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(glassAccessible);
    return true;
  }();
  (void)installed;
}

// The three marks replace one another: the last one called on a widget decides how it is read.
void markAsHeading(QWidget* widget) { registerFor(widget, new HeadingAccessible(widget)); }

void hideFromAccessibility(QWidget* widget) { registerFor(widget, new HiddenAccessible(widget)); }

void markAsOneText(QWidget* widget) { registerFor(widget, new OneTextAccessible(widget)); }

}  // namespace crandle::ui
