#ifndef TARVIK_CRANDLEKIT_LISTS_TICK_STATE_H_
#define TARVIK_CRANDLEKIT_LISTS_TICK_STATE_H_

namespace crandle {

// What a tick box shows; `mixed` stands for a group of which only some members are ticked
// (the code that draws the group decides which state it shows).
enum class TickState { on, off, mixed };

// A plain yes or no: true is `on`, false is `off`.
constexpr TickState tickState(bool ticked) { return ticked ? TickState::on : TickState::off; }

}  // namespace crandle

#endif  // TARVIK_CRANDLEKIT_LISTS_TICK_STATE_H_
