#ifndef TARVIK_TARVIK_APP_FIRST_WINDOW_MARK_H_
#define TARVIK_TARVIK_APP_FIRST_WINDOW_MARK_H_

// For the start-up benchmark: when the environment variable TARVIK_FIRST_WINDOW_FILE names a
// file, the moment the program's first window is exposed is written to it once, as nanoseconds
// of the realtime clock. Without the variable nothing is watched.

class QApplication;

namespace tarvik {

inline constexpr const char* kFirstWindowVariable = "TARVIK_FIRST_WINDOW_FILE";

void watchFirstWindow(QApplication& application);

}  // namespace tarvik

#endif  // TARVIK_TARVIK_APP_FIRST_WINDOW_MARK_H_
