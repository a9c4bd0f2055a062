#ifndef TARVIK_CRANDLEUI_ALERT_WINDOW_H_
#define TARVIK_CRANDLEUI_ALERT_WINDOW_H_

// A family app's message that stands on its own, with no window of the app to sit on (a
// refusal at start): a glass window 440 px wide with a warning badge, the title, the message
// (plain text, wrapped) and one prominent button, which holds the focus. The button, Escape
// and the desktop's close all close it; so does the time given, so that a script that started
// the program is never held up by it for long. Main thread only.

#include <QString>
#include <functional>

namespace crandle::ui {

class GlassWindow;

struct AlertText {
  QString title;
  QString message;
  QString button;
};

class AlertWindow final {
 public:
  static constexpr int kWidth = 440;

  explicit AlertWindow(AlertText text);
  ~AlertWindow();

  AlertWindow(const AlertWindow&) = delete;
  AlertWindow& operator=(const AlertWindow&) = delete;

  // Shows the window and returns once it closed, by a person or after `closesAfter` seconds.
  void run(double closesAfter);
  // Shows the window until `ended` holds, asked every `every` seconds (true), or a person
  // closes it (false). True at once, with no window, when `ended` holds already.
  bool runUntil(const std::function<bool()>& ended, double every);

 private:
  AlertText text_;
};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_ALERT_WINDOW_H_
