/*
 * Queues Qt's messages in a static state and replays them once the start has succeeded.
 * holdStartMessages installs hold, which copies each message or, on a fatal one, prints the
 * failure line and exits; passStartMessagesOn puts the earlier handler back and empties the queue.
 */
#include "Tarvik/app/start_messages.h"

#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace tarvik {
namespace {

// A message as Qt gave it, with copies of the texts its context points to.
struct HeldMessage {
  QtMsgType type;
  std::string file;
  int line;
  std::string function;
  std::string category;
  QString text;
};

struct HeldStart {
  QtMessageHandler before = nullptr;
  std::string failureLine;
  int status = 1;
  std::vector<HeldMessage> messages;
};

HeldStart& heldStart() {
  static HeldStart state;
  return state;
}

// Qt leaves these pointers null in builds without message context.
std::string copied(const char* text) { return text ? std::string(text) : std::string(); }

void hold(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  HeldStart& state = heldStart();
  if (type == QtFatalMsg) {
    std::fprintf(stderr, "%s\n", state.failureLine.c_str());
    // Ends the process at once, without static destructors or exit handlers, and before Qt can
    // abort.
    std::_Exit(state.status);
  }
  state.messages.push_back({.type = type,
                            .file = copied(context.file),
                            .line = context.line,
                            .function = copied(context.function),
                            .category = copied(context.category),
                            .text = text});
}

}  // namespace

void holdStartMessages(std::string failureLine, int status) {
  HeldStart& state = heldStart();
  state.failureLine = std::move(failureLine);
  state.status = status;
  const QtMessageHandler previous = qInstallMessageHandler(hold);
  // On a repeated call the previous handler is hold itself; saving it would make the replay queue
  // its messages again.
  if (previous != hold) state.before = previous;
}

void passStartMessagesOn() {
  HeldStart& state = heldStart();
  // Restored first, so a message logged during the replay is not held.
  qInstallMessageHandler(state.before);
  for (const HeldMessage& message : std::exchange(state.messages, {})) {
    const QMessageLogContext context(message.file.c_str(), message.line, message.function.c_str(),
                                     message.category.c_str());
    if (state.before) {
      state.before(message.type, context, message.text);
    } else {
      std::fprintf(stderr, "%s\n",
                   qPrintable(qFormatLogMessage(message.type, context, message.text)));
    }
  }
}

}  // namespace tarvik
