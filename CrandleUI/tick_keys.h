#ifndef TARVIK_CRANDLEUI_TICK_KEYS_H_
#define TARVIK_CRANDLEUI_TICK_KEYS_H_

// The keys of the kit's tick lists: Return and the keypad's Enter open, Space ticks, Down and
// Up move the choice. With Control, Alt or Meta held a key is none of them (it keeps its
// standard handling); Shift, Caps Lock and the keypad flag do not count.

#include <QKeyEvent>
#include <optional>

namespace crandle::ui {

enum class TickKey { open, tick, down, up };

std::optional<TickKey> tickKeyOf(const QKeyEvent& event);

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_TICK_KEYS_H_
