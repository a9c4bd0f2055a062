#ifndef TARVIK_CRANDLEUI_LOGIC_SHORTCUT_FIELD_RULES_H_
#define TARVIK_CRANDLEUI_LOGIC_SHORTCUT_FIELD_RULES_H_

// The decisions of the shortcut field without its widget: what one key press does while it
// records, which label and capsule it shows, and when its clear button shows. The field
// never writes a value itself: it hands each new value (or none) to its caller.

#include <optional>

#include "CrandleKit/keys/shortcut.h"
#include "CrandleUI/logic/tokens.h"

namespace crandle::ui {

// What a key press while recording leads to.
struct ShortcutPress {
  enum class Kind {
    keepWaiting,  // a modifier key alone
    refuse,       // needs a modifier: ask for one, beep, keep recording
    cancel,       // stop, value unchanged
    change,       // hand `value` (none: cleared) to the caller, then stop
  };
  Kind kind;
  std::optional<Shortcut> value;

  friend bool operator==(const ShortcutPress&, const ShortcutPress&) = default;
};
ShortcutPress shortcutPress(std::uint16_t macKeyCode, Shortcut::Modifiers modifiers, bool allowAny);

// The label: asking for a modifier or for the keys while recording (or shown as recording),
// else "Not set", else the value.
enum class ShortcutLabel { needsModifier, recording, notSet, value };
ShortcutLabel shortcutLabel(bool recording, bool showsRecording, bool refused, bool hasValue);

// The capsule: its fill and border with their opacities and the border's width.
struct ShortcutCapsule {
  TwoTone fill;
  double fillOpacity;
  TwoTone border;
  double borderOpacity;
  double borderWidth;
};
ShortcutCapsule shortcutCapsule(bool recording, bool clashes, const Accent& accent);

// The clear button shows on hover over a field with a value, never while it records.
inline bool showsClearButton(bool hasValue, bool recording, bool hover) {
  return hasValue && !recording && hover;
}

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_LOGIC_SHORTCUT_FIELD_RULES_H_
