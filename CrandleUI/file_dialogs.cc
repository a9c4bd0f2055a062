/*
 * Copies a DialogSetup onto a QFileDialog and runs it. Both run functions build a fresh dialog,
 * derive the setup from the ask, block in exec() and return the chosen addresses, or an empty
 * result on cancel.
 */
#include "CrandleUI/file_dialogs.h"

namespace crandle::ui {
namespace {

QFileDialog::FileMode fileModeOf(DialogSetup::Mode mode) {
  switch (mode) {
    case DialogSetup::Mode::directory:
      return QFileDialog::Directory;
    case DialogSetup::Mode::existingFiles:
      return QFileDialog::ExistingFiles;
    case DialogSetup::Mode::saveFile:
      return QFileDialog::AnyFile;
    case DialogSetup::Mode::existingFile:
      // Leaves the switch for the return below, which also serves as the fallback.
      break;
  }
  return QFileDialog::ExistingFile;
}

}  // namespace

void applyDialogSetup(QFileDialog& dialog, const DialogSetup& setup) {
  const bool saving = setup.mode == DialogSetup::Mode::saveFile;
  dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(fileModeOf(setup.mode));
  dialog.setOption(QFileDialog::ShowDirsOnly, setup.mode == DialogSetup::Mode::directory);
  dialog.setOption(QFileDialog::ReadOnly, setup.readOnly);
  // Without filters the dialog keeps its defaults. Repeated types are dropped so that the filter
  // list shows each one once.
  if (!setup.mimeFilters.empty()) {
    QStringList filters;
    for (const std::string& mime : setup.mimeFilters) filters << QString::fromStdString(mime);
    filters.removeDuplicates();
    dialog.setMimeTypeFilters(filters);
  }
  // Optional fields left unset keep Qt's own directory, title and label.
  if (setup.directory) dialog.setDirectory(QString::fromStdString(*setup.directory));
  if (setup.title) dialog.setWindowTitle(QString::fromStdString(*setup.title));
  if (setup.acceptLabel)
    dialog.setLabelText(QFileDialog::Accept, QString::fromStdString(*setup.acceptLabel));
  // Comes after the directory is set, so that a bare name is taken within it.
  if (setup.proposedName) dialog.selectFile(QString::fromStdString(*setup.proposedName));
}

std::vector<QUrl> runOpenDialog(const OpenAsk& ask) {
  QFileDialog dialog;
  applyDialogSetup(dialog, dialogSetup(ask));
  if (dialog.exec() != QDialog::Accepted) return {};
  const QList<QUrl> chosen = dialog.selectedUrls();
  return {chosen.begin(), chosen.end()};
}

std::optional<QUrl> runSaveDialog(const SaveAsk& ask) {
  QFileDialog dialog;
  applyDialogSetup(dialog, dialogSetup(ask));
  // An accepted dialog without an address counts as cancelled, which also guards the first()
  // below.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedUrls().isEmpty()) return std::nullopt;
  return dialog.selectedUrls().first();
}

}  // namespace crandle::ui
