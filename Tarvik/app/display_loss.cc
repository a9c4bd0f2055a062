/*
 * Puts a Qt message handler in front of the current one; it forwards each message and ends the
 * process after a warning that matches kDisplayGone.
 */
#include "Tarvik/app/display_loss.h"

#include <QString>
#include <QtGlobal>
#include <array>
#include <cstdio>
#include <cstdlib>

namespace tarvik {
namespace {

// How Qt's xcb and Wayland platforms begin the warning they give just before they call exit().
constexpr std::array<const char*, 3> kDisplayGone = {
    "The X11 connection broke",
    "The Wayland connection broke",
    "The Wayland connection experienced a fatal error",
};

// Null until the install call has returned; passOn prints to stderr itself while it is.
QtMessageHandler before = nullptr;

bool saysTheDisplayWent(const QString& text) {
  for (const char* start : kDisplayGone)
    if (text.startsWith(QLatin1String(start))) return true;
  return false;
}

void passOn(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (before) {
    before(type, context, text);
  } else {
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
  }
  if (type == QtWarningMsg && saysTheDisplayWent(text)) {
    // _Exit need not flush stdio buffers, so they are written out first.
    std::fflush(nullptr);
    std::_Exit(1);
  }
}

}  // namespace

void endAtOnceWhenTheDisplayGoes() {
  const QtMessageHandler previous = qInstallMessageHandler(passOn);
  // A second call gets passOn back as the previous handler; storing it would make passOn call
  // itself without end.
  if (previous != passOn) before = previous;
}

}  // namespace tarvik
