#ifndef TARVIK_TARVIK_SCREENS_ITEMS_WINDOW_ENV_H_
#define TARVIK_TARVIK_SCREENS_ITEMS_WINDOW_ENV_H_

// What a window over the model writes into the environment of everything inside it, the kit's
// pieces and its backdrop included: the application's accent, its ink as the tint (the
// palette's highlight and link colours, which Qt's own controls draw with), and the model's
// system calls in the kit's form. Main thread only.

#include <QWidget>
#include <memory>

#include "CrandleUI/mac_calls.h"

namespace tarvik {
class SharedModel;
}

namespace tarvik::screens {

void writeWindowEnv(QWidget* window, const std::shared_ptr<SharedModel>& model);

// The kit's system calls over the model's: opening links and the Login Items settings go
// through the model's calls (its recording form under tests); what the model has no call for
// (the login entry, quitting, showing host files, the dialogs, the clipboard) stays the kit's
// live form. Calls after the model is gone do nothing.
crandle::ui::MacCalls modelMacCalls(const std::weak_ptr<SharedModel>& model);

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_ITEMS_WINDOW_ENV_H_
