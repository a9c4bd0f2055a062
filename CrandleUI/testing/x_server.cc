#include "CrandleUI/testing/x_server.h"

#include <QStandardPaths>

#include "CrandleUI/testing/screenshot.h"

namespace crandle::ui::testing {

XServer::XServer() {
  const QString program = QStandardPaths::findExecutable("Xvfb");
  if (program.isEmpty()) return;
  // -noreset: the server would otherwise reset when its last client leaves, and a program
  // connecting in that moment is refused.
  process_.start(
      program, {"-displayfd", "1", "-noreset", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
  if (!waitFor([&] { return process_.canReadLine(); }, 10)) return;
  display_ = ":" + QString::fromUtf8(process_.readLine()).trimmed();
}

XServer::~XServer() {
  process_.terminate();
  process_.waitForFinished(5000);
}

QProcessEnvironment XServer::programEnvironment() const {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "xcb");
  environment.insert("DISPLAY", display_);
  environment.insert("XDG_SESSION_TYPE", "x11");
  environment.remove("WAYLAND_DISPLAY");
  return environment;
}

}  // namespace crandle::ui::testing
