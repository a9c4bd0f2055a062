#include "CrandleUI/ui_env.h"

#include <QHash>
#include <QObject>

#include "CrandleUI/live_clock.h"
#include "CrandleUI/logic/motion.h"
#include "CrandleUI/system_look.h"

namespace crandle::ui {
namespace {

constexpr const char* kEnvName = "crandle.ui.env";

// What one widget sets for its subtree; an absent field is inherited.
struct EnvValues {
  std::optional<Accent> accent;
  std::optional<bool> offscreen;
  std::optional<std::optional<bool>> reduceMotionOverride;
  std::optional<std::optional<SettingsOpener>> showSettings;
  std::optional<std::optional<AppearanceMatch>> appearance;
  std::shared_ptr<Clock> clock;
  std::optional<MacCalls> macCalls;
  std::optional<bool> settingsGlass;
  std::optional<bool> showsShortcutRecording;
};

class EnvHolder;

// Each widget's holder by its widget. Every paint looks values up through the parents, so a
// lookup must not search children. Never destroyed: holders may outlive static objects.
QHash<const QWidget*, EnvHolder*>& holders() {
  static auto* holders = new QHash<const QWidget*, EnvHolder*>;
  return *holders;
}

// Carries a widget's EnvValues as a child object, so they go with the widget.
class EnvHolder final : public QObject {
 public:
  explicit EnvHolder(QWidget* owner) : QObject(owner), owner_(owner) {
    setObjectName(kEnvName);
    holders().insert(owner, this);
  }
  ~EnvHolder() override { holders().remove(owner_); }

  EnvValues values;

 private:
  const QWidget* owner_;
};

EnvHolder* holderOf(const QWidget* widget) { return holders().value(widget); }

EnvValues& valuesOf(QWidget* widget) {
  EnvHolder* holder = holderOf(widget);
  if (!holder) holder = new EnvHolder(widget);
  return holder->values;
}

// The nearest value that `field` picks from a widget's values, walking up the parents.
template <class Pick>
auto nearest(const QWidget* widget, Pick field) -> decltype(field(std::declval<EnvValues&>())) {
  for (const QWidget* at = widget; at; at = at->parentWidget())
    if (EnvHolder* holder = holderOf(at))
      if (auto value = field(holder->values)) return value;
  return {};
}

// A value set on `widget` repaints the whole of its window: pieces drawn from a widget's look
// outside it (a card's shadow lies on the card's parent) change with it.
void repaintSubtree(QWidget* widget) {
  QWidget* window = widget->window();
  window->update();
  for (QWidget* child : window->findChildren<QWidget*>()) child->update();
}

}  // namespace

void UiEnv::setAccent(QWidget* widget, const Accent& accent) {
  valuesOf(widget).accent = accent;
  repaintSubtree(widget);
}

Accent UiEnv::accent(const QWidget* widget) {
  return nearest(widget, [](EnvValues& v) { return v.accent; }).value_or(Accent::standard());
}

void UiEnv::setOffscreen(QWidget* widget, bool offscreen) {
  valuesOf(widget).offscreen = offscreen;
  repaintSubtree(widget);
}

bool UiEnv::offscreen(const QWidget* widget) {
  return nearest(widget, [](EnvValues& v) { return v.offscreen; }).value_or(false);
}

void UiEnv::setShowsShortcutRecording(QWidget* widget, bool shows) {
  valuesOf(widget).showsShortcutRecording = shows;
  repaintSubtree(widget);
}

bool UiEnv::showsShortcutRecording(const QWidget* widget) {
  return nearest(widget, [](EnvValues& v) { return v.showsShortcutRecording; }).value_or(false);
}

void UiEnv::setReduceMotionOverride(QWidget* widget, std::optional<bool> reduce) {
  valuesOf(widget).reduceMotionOverride = reduce;
  repaintSubtree(widget);
}

std::optional<bool> UiEnv::reduceMotionOverride(const QWidget* widget) {
  return nearest(widget, [](EnvValues& v) { return v.reduceMotionOverride; })
      .value_or(std::nullopt);
}

bool UiEnv::reduceMotion(const QWidget* widget) {
  return ui::reduceMotion(SystemLook::current().reduceMotion(), reduceMotionOverride(widget));
}

void UiEnv::setShowSettings(QWidget* widget, std::optional<SettingsOpener> opener) {
  valuesOf(widget).showSettings = std::move(opener);
}

std::optional<SettingsOpener> UiEnv::showSettings(const QWidget* widget) {
  return nearest(widget, [](EnvValues& v) { return v.showSettings; }).value_or(std::nullopt);
}

void UiEnv::setAppearance(QWidget* widget, std::optional<AppearanceMatch> appearance) {
  valuesOf(widget).appearance = appearance;
  repaintSubtree(widget);
}

AppearanceMatch UiEnv::appearance(const QWidget* widget) {
  const auto set = nearest(widget, [](EnvValues& v) { return v.appearance; });
  if (set && *set) return **set;
  return SystemLook::current().appearance();
}

void UiEnv::setClock(QWidget* widget, std::shared_ptr<Clock> clock) {
  valuesOf(widget).clock = std::move(clock);
}

std::shared_ptr<Clock> UiEnv::clock(const QWidget* widget) {
  if (auto clock = nearest(widget, [](EnvValues& v) { return v.clock; })) return clock;
  return LiveClock::shared();
}

void UiEnv::setMacCalls(QWidget* widget, MacCalls calls) {
  valuesOf(widget).macCalls = std::move(calls);
}

MacCalls UiEnv::macCalls(const QWidget* widget) {
  return nearest(widget, [](EnvValues& v) { return v.macCalls; }).value_or(MacCalls::live());
}

void UiEnv::setSettingsGlass(QWidget* widget, bool glass) {
  valuesOf(widget).settingsGlass = glass;
  repaintSubtree(widget);
}

bool UiEnv::settingsGlass(const QWidget* widget) {
  return nearest(widget, [](EnvValues& v) { return v.settingsGlass; }).value_or(false);
}

}  // namespace crandle::ui
