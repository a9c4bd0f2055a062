#ifndef TARVIK_CRANDLEUI_FILE_DIALOGS_H_
#define TARVIK_CRANDLEUI_FILE_DIALOGS_H_

// The open and save dialogs of MacCalls: a QFileDialog set up from its DialogSetup and run
// modally. Main thread only.

#include <QFileDialog>
#include <QUrl>
#include <optional>
#include <vector>

#include "CrandleUI/logic/dialog_setup.h"

namespace crandle::ui {

void applyDialogSetup(QFileDialog& dialog, const DialogSetup& setup);

// The chosen items in the dialog's order; empty when cancelled.
std::vector<QUrl> runOpenDialog(const OpenAsk& ask);
// Nothing when cancelled.
std::optional<QUrl> runSaveDialog(const SaveAsk& ask);

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_FILE_DIALOGS_H_
