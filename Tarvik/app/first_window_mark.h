#ifndef TARVIK_TARVIK_APP_FIRST_WINDOW_MARK_H_
#define TARVIK_TARVIK_APP_FIRST_WINDOW_MARK_H_

// For the start-up benchmark: when the environment variable TARVIK_FIRST_WINDOW_FILE names a
// file, the moment the program's first window has painted and sent its first frame is written
// to it once, after the phases the launch went through before it: one line "<phase>
// <nanoseconds>" each, in order, then "window <nanoseconds>", all on the realtime clock. The file
// appears whole (written beside it, then renamed). Without the variable nothing is watched or
// noted.

class QApplication;

namespace tarvik {

inline constexpr const char* kFirstWindowVariable = "TARVIK_FIRST_WINDOW_FILE";

void watchFirstWindow(QApplication& application);

// Notes that the launch has just finished `phase` (a name without blanks); phases after the
// first window are not written. Main thread only.
void markLaunchPhase(const char* phase);

}  // namespace tarvik

#endif  // TARVIK_TARVIK_APP_FIRST_WINDOW_MARK_H_
