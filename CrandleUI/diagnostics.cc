/*
 * Collects facts about this computer and the Mac folder, joins them with the caller's fields and
 * the app's log into one text, and shows that text in a sheet. The data runs one way:
 * ReportServices supplies facts and records, Diagnostics::report forms the string, and
 * DiagnosticsSheet keeps it, so viewing, copying and mailing all start from the same text. Facts
 * that cannot be read become empty strings or a fallback, so a report can still be built without a
 * Mac. The mail goes out through a callback that only tells whether a program started.
 */
#include "CrandleUI/diagnostics.h"

#include <pwd.h>
#include <unistd.h>

#include <QFile>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "CrandleKit/permissions/running_mac.h"
#include "CrandleKit/text/copy.h"
#include "CrandleUI/backdrop.h"
#include "CrandleUI/logic/app_context.h"
#include "CrandleUI/logic/settings_links.h"
#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/pill_button.h"
#include "CrandleUI/plain_text.h"
#include "CrandleUI/settings_cards.h"
#include "CrandleUI/symbols.h"
#include "CrandleUI/ui_env.h"
#include "base/plist.h"

namespace crandle::ui {
namespace {

// Small system files; anything longer is no such file.
constexpr qint64 kFactFileLimit = 64 * 1024;
constexpr double kReportRadius = 6;
// Where the Mac records its model, inside the Mac folder.
constexpr std::string_view kMacPreferencesPlist =
    "Library/Preferences/SystemConfiguration/preferences.plist";

std::optional<std::string> smallFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  // Asking for one byte more than the limit tells a full file from a longer one: 65536 bytes are
  // accepted, while 65537 give nothing. An empty file gives an empty string, not nullopt.
  const QByteArray bytes = file.read(kFactFileLimit + 1);
  if (bytes.size() > kFactFileLimit) return std::nullopt;
  return bytes.toStdString();
}

// Blanks inside the text stay, and a text of blanks alone becomes empty. The view only moves its
// ends; the one copy is made on return.
std::string trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return std::string(text);
}

QString sheetText(const std::string& value) { return QString::fromStdString(value); }

}  // namespace

// The fields are values, so the result stays usable after the context is gone.
ReportApp ReportApp::of(const AppContext& context) {
  return {context.bundleId(), context.config(), context.product(), AppContext::version(),
          AppContext::build()};
}

ReportServices ReportServices::live() {
  return {
      .facts =
          [] {
            // The Mac is looked up when the facts are asked for, not when live() runs, so each
            // report describes the Mac current at that moment. Without one, the Mac user and
            // folder stay empty.
            const auto mac = RunningMac::currentIfSet();
            return SystemFacts{.macOSVersion = Diagnostics::macOSVersion(),
                               .macModel = Diagnostics::macModel(),
                               .computerName = Diagnostics::computerName(),
                               .userName = Diagnostics::userName(),
                               .macUserName = mac ? mac->choice.user : std::string(),
                               .homeFolder = Diagnostics::homeFolder(),
                               .macFolder = mac ? mac->choice.folder : std::string()};
          },
      .log = &LogStore::process(),
      .mail =
          [](const std::vector<std::string>& arguments) {
            // Looked up again for each mail, so a program installed while the app runs is found on
            // the next try.
            const QString program = QStandardPaths::findExecutable("xdg-email");
            if (program.isEmpty()) return false;
            QStringList list;
            for (const std::string& argument : arguments) list << QString::fromStdString(argument);
            // Each argument as it is, never through a shell.
            return QProcess::startDetached(program, list);
          },
  };
}

std::string Diagnostics::report(const ReportApp& app, const std::vector<ReportField>& fields,
                                const ReportServices& services) {
  // Both services may be absent: an empty facts function gives blank facts and a null log gives no
  // records, and the report is still formed.
  const SystemFacts facts = services.facts ? services.facts() : SystemFacts{};
  const std::vector<LogRecord> records =
      services.log ? services.log->entries(app.bundleId) : std::vector<LogRecord>{};
  return reportText(app.product.name, app.version, app.build, facts, fields, records);
}

std::vector<std::string> Diagnostics::mailArguments(const ReportApp& app,
                                                    const std::string& report) {
  // Each option is followed by its value as a separate list element, so spaces and line breaks in
  // the subject or the report need no quoting. The address, if there is one, comes last as the
  // only positional argument.
  std::vector<std::string> arguments = {
      "--utf8", "--subject", Copy::Diagnostics::subject(app.product.name, app.version, app.build),
      "--body", mailBody(report)};
  // Only an address that forms a plain mail link goes to the program.
  if (const auto address = app.config.supportEmail(); address && Links::supportMail(app.config))
    arguments.push_back("mailto:" + *address);
  return arguments;
}

bool Diagnostics::mail(const ReportApp& app, const std::string& report,
                       const MailComposer& composer) {
  // An empty composer counts as a mail program that did not start, which the sheet answers with
  // its line about sending the copied report by hand.
  return composer && composer(mailArguments(app, report));
}

// Every step runs only if the one before gave something: the Mac, its folder, the file's bytes,
// the parsed plist, its dictionary, then a string under ProductVersion. A break anywhere in this
// chain ends in an empty string.
std::string Diagnostics::macOSVersion() {
  const auto mac = RunningMac::currentIfSet();
  const auto folder = mac ? mac->folder() : std::nullopt;
  const auto bytes =
      folder ? folder->readFile(RunningMac::kSystemVersionPlist, kFactFileLimit) : std::nullopt;
  const auto plist = bytes ? base::parsePlist(*bytes) : std::nullopt;
  const auto* dictionary = plist ? plist->dictionary() : nullptr;
  if (!dictionary) return "";
  const auto entry = dictionary->find("ProductVersion");
  if (entry == dictionary->end() || !entry->second.string()) return "";
  return threePartVersion(*entry->second.string());
}

// An unreadable file, a broken plist and a missing or empty Model entry all lead to the same
// fallback, the kind of folder. Only the lack of a Mac gives an empty string, so the two cases
// stay distinguishable in the report.
std::string Diagnostics::macModel() {
  const auto mac = RunningMac::currentIfSet();
  if (!mac) return "";
  const auto folder = mac->folder();
  const auto bytes = folder ? folder->readFile(kMacPreferencesPlist, kFactFileLimit) : std::nullopt;
  const auto plist = bytes ? base::parsePlist(*bytes) : std::nullopt;
  const auto* dictionary = plist ? plist->dictionary() : nullptr;
  if (dictionary) {
    const auto entry = dictionary->find("Model");
    if (entry != dictionary->end() && entry->second.string() && !entry->second.string()->empty())
      return trimmed(*entry->second.string());
  }
  // A Mac folder that records no model is named by its kind.
  return mac->choice.kind == platform::MacChoice::Kind::demo ? "demo Mac"
                                                             : "Mac folder, model not recorded";
}

std::string Diagnostics::homeFolder() {
  // A HOME that is set but empty is passed over like a missing one, and the password database
  // answers instead.
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  // getpwuid returns storage that a later call may overwrite; the conversion to std::string copies
  // the path before that can happen.
  if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
  return "";
}

std::string Diagnostics::computerName() {
  // A pretty name wins over the network name. A missing file, or one without such a name, falls
  // through to gethostname.
  if (const auto info = smallFile("/etc/machine-info"))
    if (auto pretty = prettyHostname(*info)) return *pretty;
  // The zeroed buffer and the byte held back from gethostname keep the result terminated, even if
  // a name is cut at 255 bytes.
  char host[256] = {};
  if (gethostname(host, sizeof host - 1) != 0) return "";
  return host;
}

std::string Diagnostics::userName() {
  // Here the password database comes before the environment, the reverse of homeFolder(), so a
  // changed USER variable does not alter the name while the database has an entry.
  if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_name) return entry->pw_name;
  const char* user = std::getenv("USER");
  return user ? user : "";
}

// DiagnosticsSheet

// The report's frame: a rounded card with the kit's stroke, the text on it.
class ReportFrame final : public QWidget {
 public:
  explicit ReportFrame(QWidget* parent) : QWidget(parent) {}

 protected:
  // The colours are resolved on every paint, so a change of appearance needs no more than a
  // repaint of this frame.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(tokenColor(Surface::cardStroke(), this), 1));
    painter.setBrush(tokenColor(Surface::card(), this));
    painter.drawPath(roundedPath(strokeInside(QRectF(rect())), kReportRadius));
  }
};

DiagnosticsSheet::DiagnosticsSheet(ReportApp app, const QString& text, MailComposer mail,
                                   QWidget* parent)
    : QDialog(parent), app_(std::move(app)), text_(text), mail_(std::move(mail)) {
  // Set before the children exist, so they are created under the sheet's colours.
  setPalette(appearancePalette(this));
  setWindowModality(Qt::WindowModal);
  setFixedWidth(kWidth);
  setWindowTitle(sheetText(Copy::Diagnostics::title()));
  setAccessibleName(sheetText(Copy::Diagnostics::title()));
  backdrop_ = new Backdrop(this);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(20, 20, 20, 20);
  column->setSpacing(10);

  auto* title = new PlainText(sheetText(Copy::Diagnostics::title()), Fonts::headline15,
                              Ink::primary(), 0, Qt::AlignLeft, this);
  title->setAccessibleDescription("heading");
  auto* lead = new PlainText(sheetText(Copy::Diagnostics::lead()), Fonts::body13, Ink::secondary(),
                             0, Qt::AlignLeft, this);

  auto* frame = new ReportFrame(this);
  frame->setFixedHeight(300);
  auto* inFrame = new QVBoxLayout(frame);
  // One pixel on each side keeps the text view off the frame's 1 px stroke.
  inFrame->setContentsMargins(1, 1, 1, 1);
  view_ = new QPlainTextEdit(frame);
  view_->setReadOnly(true);
  view_->setPlainText(text_);
  view_->setFrameShape(QFrame::NoFrame);
  view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Neither the viewport nor the view fills its background, so the card painted by the frame shows
  // behind the text.
  view_->viewport()->setAutoFillBackground(false);
  view_->setAutoFillBackground(false);
  // The caption size (11.5 px) in the fixed-width face.
  QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  // Only the size is taken from the caption font; the family stays the system's fixed-width one,
  // which keeps columns in the report aligned.
  mono.setPointSizeF(qFont(Fonts::captionText).pointSizeF());
  view_->setFont(mono);
  view_->document()->setDocumentMargin(10);
  inFrame->addWidget(view_);

  auto* row = new QHBoxLayout;
  row->setSpacing(8);
  copy_ = new PillButton(sheetText(Copy::Diagnostics::copy()), false, false, this);
  cancel_ = new PillButton(sheetText(Copy::Diagnostics::cancel()), false, false, this);
  mailButton_ = new PillButton(sheetText(Copy::Diagnostics::openInMail()), true, false, this);
  for (QAbstractButton* button :
       {static_cast<QAbstractButton*>(copy_), static_cast<QAbstractButton*>(cancel_),
        static_cast<QAbstractButton*>(mailButton_)})
    button->setFocusPolicy(Qt::StrongFocus);
  row->addWidget(copy_);
  row->addStretch();
  row->addWidget(cancel_);
  row->addWidget(mailButton_);

  noMail_ =
      new PlainText(sheetText(Copy::Diagnostics::noMail(app_.config.supportEmail().value_or(""))),
                    Fonts::captionText, Ink::danger(), 0, Qt::AlignLeft, this);
  // A hidden widget takes no room in the column, so the line adds its height only after a failed
  // attempt to mail.
  noMail_->hide();

  column->addWidget(title);
  column->addWidget(lead);
  column->addWidget(frame);
  column->addWidget(noMail_);
  column->addLayout(row);

  // Gives the copy button its first icon, so it has to come after copy_ is created.
  showCopied(false);
  connect(copy_, &QAbstractButton::clicked, this, &DiagnosticsSheet::copy);
  connect(cancel_, &QAbstractButton::clicked, this, &QDialog::reject);  // Escape rejects too
  // The sheet closes as accepted only when a program started. Otherwise it stays open with the
  // text still there to copy, and the button can be tried again.
  connect(mailButton_, &QAbstractButton::clicked, this, [this] {
    if (Diagnostics::mail(app_, text_.toStdString(), mail_)) return accept();
    noMail_->show();
  });
  mailButton_->setFocus();
}

void DiagnosticsSheet::keyPressEvent(QKeyEvent* event) {
  // Return and Enter compose the mail, as the default button would.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
      event->modifiers() == Qt::NoModifier) {
    // Going through click() runs the same handler as the mouse. The return after it keeps QDialog
    // from also acting on the key.
    mailButton_->click();
    return;
  }
  QDialog::keyPressEvent(event);
}

// The backdrop is not in the column layout, so it is sized by hand here. Lowering it keeps it
// behind its sibling widgets.
void DiagnosticsSheet::resizeEvent(QResizeEvent* event) {
  backdrop_->setGeometry(rect());
  backdrop_->lower();
  QDialog::resizeEvent(event);
}

void DiagnosticsSheet::paintEvent(QPaintEvent* event) {
  // The appearance may change while the sheet is open; the environment repaints it then.
  if (const QPalette wanted = appearancePalette(this); wanted != palette()) {
    // Done only when the palette differs: setting it requests another paint, so doing it on every
    // paint would keep the sheet repainting. The call below sets the current icon again without
    // changing the copied state.
    setPalette(wanted);
    showCopied(copied_);
  }
  QDialog::paintEvent(event);
}

void DiagnosticsSheet::copy() {
  const MacCalls calls = UiEnv::macCalls(this);
  if (calls.board) calls.board->setText(text_);
  showCopied(true);
  // Each press runs its own reset, so the mark goes 1.5 s after the first of quick presses.
  resets_.push_back(UiEnv::clock(this)->after(kCopiedFor, [this] { showCopied(false); }));
}

// The copied_ flag and the icon change together here, so copied() agrees with what the button
// shows.
void DiagnosticsSheet::showCopied(bool copied) {
  copied_ = copied;
  copy_->setSymbol(copied ? "checkmark" : "doc.on.doc");
}

}  // namespace crandle::ui
