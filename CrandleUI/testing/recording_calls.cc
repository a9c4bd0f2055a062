/*
 * Builds a MacCalls whose functions note their use in the caller's CallRecord and take their
 * answers from it or from fixed values.
 */
#include "CrandleUI/testing/recording_calls.h"

#include "CrandleUI/testing/recording_pasteboard.h"

namespace crandle::ui::testing {

MacCalls recordingCalls(CallRecord& record) {
  // The lambdas hold `record` by reference and read its answers when called, so a test can change
  // `status`, `opens` or `panelChoice` between calls. Each MacCalls gets a new pasteboard, reached
  // through `board` and not through the record.
  return MacCalls{
      .isLive = false,
      .loginStatus = [&record] { return record.status; },
      .setLogin = [&record](bool on) { record.logins.push_back(on); },
      .openLoginItems = [&record] { return ++record.loginItemOpens, true; },
      .quit = [&record] { ++record.quits; },
      .open =
          [&record](const QUrl& url) {
            record.opened << url.toString();
            return record.opens;
          },
      .reveal =
          [&record](const std::vector<QUrl>& items) {
            record.revealed.push_back(items);
            return true;
          },
      .openPanel =
          [&record](const OpenAsk& ask) {
            record.panelAsks.push_back(ask);
            return record.panelChoice;
          },
      .savePanel = [](const SaveAsk&) { return std::optional<QUrl>{}; },
      .board = std::make_shared<RecordingPasteboard>(),
  };
}

}  // namespace crandle::ui::testing
