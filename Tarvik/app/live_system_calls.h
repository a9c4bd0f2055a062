#ifndef TARVIK_TARVIK_APP_LIVE_SYSTEM_CALLS_H_
#define TARVIK_TARVIK_APP_LIVE_SYSTEM_CALLS_H_

// The model's live system calls: the family kit's MacCalls, the desktop's notifications
// through one `Notices`, and TarvikHelper for the chosen Mac. Main thread.

#include <optional>
#include <string>
#include <string_view>

#include "CrandleKit/permissions/running_mac.h"
#include "CrandleUI/mac_calls.h"
#include "Tarvik/model/main_loop.h"
#include "Tarvik/model/notices.h"
#include "Tarvik/model/system_calls.h"
#include "platform/mac_choice.h"

namespace tarvik {

// `calls`, `notices` and `loop` must outlive what this returns. Links, files and chosen items
// pass between the model's Mac paths and the host's paths of the Mac folder of `running` (as
// the launch read it, so that making the calls reads nothing of the Mac); a chosen item outside
// the Mac folder is left out, since nothing outside it can be read.
SystemCalls liveSystemCalls(const crandle::RunningMac& running, const crandle::ui::MacCalls& calls,
                            Notices& notices, MainLoop& loop);

// The Mac path of a host path inside the Mac folder; nothing for one outside it.
std::optional<std::string> macPathOfHost(const platform::MacChoice& mac, std::string_view host);
// The Mac path of a host item that the user chose (picked or dropped) inside the Mac folder,
// with every link on its way followed inside the Mac, as a file chooser of the Mac answers it
// (a scan passes over a link it is given); the path as chosen when that fails, nothing for an
// item outside the Mac folder.
std::optional<std::string> chosenMacPath(const platform::MacChoice& mac, std::string_view host);

}  // namespace tarvik

#endif  // TARVIK_TARVIK_APP_LIVE_SYSTEM_CALLS_H_
