#ifndef TARVIK_TARVIK_APP_START_MESSAGES_H_
#define TARVIK_TARVIK_APP_START_MESSAGES_H_

// Qt's messages while its platform loads. A start that cannot open windows (no platform plugin
// could start, a display that cannot be reached) makes Qt print several lines of its own before
// its fatal one; held back, they give way to the program's one line that says what it needs.
// A start that succeeds passes them on as Qt would have printed them. Main thread only.

#include <string>

namespace tarvik {

// Holds Qt's messages from now on. A fatal one ends the program with `status` after printing
// `failureLine` and a newline on standard error, and nothing of what was held.
void holdStartMessages(std::string failureLine, int status);

// Passes the held messages on to the handler that was installed before, in their order, and
// gives the messages back to it.
void passStartMessagesOn();

}  // namespace tarvik

#endif  // TARVIK_TARVIK_APP_START_MESSAGES_H_
