#ifndef TARVIK_CRANDLEUI_TESTING_RECORDING_CALLS_H_
#define TARVIK_CRANDLEUI_TESTING_RECORDING_CALLS_H_

// A recording form of MacCalls for tests: every call is kept, nothing reaches the system.

#include <QStringList>
#include <memory>

#include "CrandleUI/mac_calls.h"

namespace crandle::ui::testing {

struct CallRecord {
  QStringList opened;  // links given to `open`, as written
  std::vector<std::vector<QUrl>> revealed;
  std::vector<OpenAsk> panelAsks;  // what `openPanel` was asked
  std::vector<QUrl> panelChoice;   // what `openPanel` answers
  std::vector<bool> logins;
  int quits = 0;
  int loginItemOpens = 0;
  LoginStatus status = LoginStatus::off;
  bool opens = true;  // what `open` answers
};

// Calls with `isLive` false that write into `record`, which must outlive them.
MacCalls recordingCalls(CallRecord& record);

}  // namespace crandle::ui::testing

#endif  // TARVIK_CRANDLEUI_TESTING_RECORDING_CALLS_H_
