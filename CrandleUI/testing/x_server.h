#ifndef TARVIK_CRANDLEUI_TESTING_X_SERVER_H_
#define TARVIK_CRANDLEUI_TESTING_X_SERVER_H_

// An X server of the test's own (Xvfb, 1024 × 768), on a display it picks itself, and the
// environment that starts a program on the xcb platform against it. Stopped when dropped.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

namespace crandle::ui::testing {

class XServer {
 public:
  // Starts Xvfb; the display stays empty when it is missing or does not start.
  XServer();
  ~XServer();

  const QString& display() const { return display_; }
  // The test's environment with the xcb platform, this display and an X11 session.
  QProcessEnvironment programEnvironment() const;

 private:
  QProcess process_;
  QString display_;
};

}  // namespace crandle::ui::testing

#endif  // TARVIK_CRANDLEUI_TESTING_X_SERVER_H_
