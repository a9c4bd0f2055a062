#ifndef TARVIK_CRANDLEUI_LOGIC_FIELD_RULES_H_
#define TARVIK_CRANDLEUI_LOGIC_FIELD_RULES_H_

// The rules of the kit's text fields that hold without Qt: which focus flag a field follows,
// and what the find field does with Escape and Down.

namespace crandle::ui {

// A field follows the caller's focus flag when it was handed one, else a flag of its own.
enum class FocusSource { caller, own };
constexpr FocusSource focusSource(bool callerGaveFlag) {
  return callerGaveFlag ? FocusSource::caller : FocusSource::own;
}

enum class FindKey { escape, down };

// What the find field does with a key. Handing focus to the list clears the field's focus
// flag and, when there is a list, sets the list's. `passOn` leaves the key unhandled, for the
// field's parents to see.
enum class FindKeyAction { clearText, handToList, passOn };

FindKeyAction findKeyAction(FindKey key, bool textEmpty, bool hasList);

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_LOGIC_FIELD_RULES_H_
