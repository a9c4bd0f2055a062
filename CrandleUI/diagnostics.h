#ifndef TARVIK_CRANDLEUI_DIAGNOSTICS_H_
#define TARVIK_CRANDLEUI_DIAGNOSTICS_H_

// The support report of a family app and the sheet that shows it. The report carries the app's
// version, the version of the Mac looked at, this machine's model, the app's own lines and its
// own log since it started (from the process's LogStore, never the system journal), with the
// lines that name this computer or its people left out. The sheet shows everything the mail
// would carry, copies it, or hands it to the desktop's mail program; nothing is sent by the
// app. Main thread only.

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CrandleKit/config/owner_config.h"
#include "CrandleKit/store/log_store.h"
#include "CrandleUI/logic/clock.h"
#include "CrandleUI/logic/diagnostics.h"
#include "CrandleUI/pill_button.h"
#include "CrandleUI/plain_text.h"

class QAbstractButton;
class QPlainTextEdit;

namespace crandle::ui {

class AppContext;
class Backdrop;

// Who the report is about: the context's identity with the bundle's version and build.
struct ReportApp {
  std::string bundleId;
  OwnerConfig config;
  Product product;
  std::string version;
  std::string build;

  static ReportApp of(const AppContext& context);
};

// Hands the arguments of one mail to the mail program; whether one started.
using MailComposer = std::function<bool(const std::vector<std::string>& arguments)>;

// What a report is made from, live or as a test gives it.
struct ReportServices {
  std::function<SystemFacts()> facts;
  const LogStore* log = nullptr;
  MailComposer mail;

  // The system's own facts (the Mac looked at for the version and the model; the pretty
  // host name of /etc/machine-info, else the host name; the login name), the process's log,
  // and xdg-email when it is installed (none starts without it).
  static ReportServices live();
};

struct Diagnostics {
  Diagnostics() = delete;

  // The report text, built now.
  static std::string report(const ReportApp& app, const std::vector<ReportField>& fields,
                            const ReportServices& services);
  // xdg-email's arguments: the subject, the report as the body (cut to what one argument may
  // carry) and, when the app has a support address that forms a mail link, that address as a
  // mailto URI (which no option can be read from).
  static std::vector<std::string> mailArguments(const ReportApp& app, const std::string& report);
  // Whether a mail program started.
  static bool mail(const ReportApp& app, const std::string& report, const MailComposer& composer);

  // The live facts, one by one.
  static std::string macOSVersion();
  // The model the Mac looked at records (its SystemConfiguration preferences), else the kind
  // of Mac folder; "" without a Mac.
  static std::string macModel();
  // This computer's home folder of the login user.
  static std::string homeFolder();
  static std::string computerName();
  static std::string userName();
};

// The window-modal sheet, 520 px wide, in the kit's look: on the backdrop the title, the lead,
// the report (selectable plain text on a rounded card) and the row of pill buttons Copy,
// Cancel (Escape) and Open in Mail (prominent; Return), in the colours of its environment's
// appearance (appearancePalette), light or dark. Copy writes the environment's pasteboard and
// shows a check mark for 1.5 s on the environment's clock. Where no mail program starts, the
// sheet stays open and says so, with the address to send the copied report to.
class DiagnosticsSheet final : public QDialog {
 public:
  static constexpr int kWidth = 520;
  static constexpr double kCopiedFor = 1.5;

  DiagnosticsSheet(ReportApp app, const QString& text, MailComposer mail,
                   QWidget* parent = nullptr);

  bool copied() const { return copied_; }
  const QString& text() const { return text_; }
  PillButton* copyButton() const { return copy_; }
  PillButton* cancelButton() const { return cancel_; }
  PillButton* mailButton() const { return mailButton_; }
  QPlainTextEdit* reportView() const { return view_; }
  // Hidden until no mail program started.
  PlainText* noMailLine() const { return noMail_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void copy();
  void showCopied(bool copied);

  ReportApp app_;
  QString text_;
  MailComposer mail_;
  bool copied_ = false;
  std::vector<std::unique_ptr<ClockTicket>> resets_;
  Backdrop* backdrop_;
  PillButton* copy_;
  PillButton* cancel_;
  PillButton* mailButton_;
  QPlainTextEdit* view_;
  PlainText* noMail_;
};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_DIAGNOSTICS_H_
