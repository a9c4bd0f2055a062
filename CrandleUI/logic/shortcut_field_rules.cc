/*
 * Makes the shortcut field's decisions as functions that keep no state, so the caller passes the
 * current flags each time. shortcutPress translates the outcome of Shortcut::record, while
 * shortcutLabel and shortcutCapsule choose what is shown.
 */
#include "CrandleUI/logic/shortcut_field_rules.h"

namespace crandle::ui {

ShortcutPress shortcutPress(std::uint16_t macKeyCode, Shortcut::Modifiers modifiers,
                            bool allowAny) {
  using Kind = Shortcut::Recording::Kind;
  const Shortcut::Recording recording = Shortcut::record(macKeyCode, modifiers, allowAny);
  switch (recording.kind) {
    case Kind::waiting:
      return {ShortcutPress::Kind::keepWaiting, std::nullopt};
    case Kind::needsModifier:
      return {ShortcutPress::Kind::refuse, std::nullopt};
    case Kind::cancel:
      return {ShortcutPress::Kind::cancel, std::nullopt};
    case Kind::clear:
      // An empty value under change means cleared; under cancel it means the old value stays.
      return {ShortcutPress::Kind::change, std::nullopt};
    case Kind::set:
      break;
  }
  return {ShortcutPress::Kind::change, recording.shortcut};
}

ShortcutLabel shortcutLabel(bool recording, bool showsRecording, bool refused, bool hasValue) {
  // refused matters only in this branch; outside recording it is ignored.
  if (recording || showsRecording)
    return refused ? ShortcutLabel::needsModifier : ShortcutLabel::recording;
  return hasValue ? ShortcutLabel::value : ShortcutLabel::notSet;
}

ShortcutCapsule shortcutCapsule(bool recording, bool clashes, const Accent& accent) {
  // Tested before clashes, so a field that is recording does not show the danger border.
  if (recording) return {accent.top, 0.16, accent.top, 0.9, 1.5};
  if (clashes) return {Surface::control(), 1, Ink::danger(), 0.7, 1.5};
  return {Surface::control(), 1, Surface::controlStroke(), 1, 1};
}

}  // namespace crandle::ui
