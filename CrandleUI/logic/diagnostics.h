#ifndef TARVIK_CRANDLEUI_LOGIC_DIAGNOSTICS_H_
#define TARVIK_CRANDLEUI_LOGIC_DIAGNOSTICS_H_

// The support report of a family app: its fixed fields, the form of one log line, the people's
// names taken out of the log lines, and the mail body within what one program argument may
// carry. The facts of the system come in as values, so nothing here reads the machine.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "CrandleKit/store/log_store.h"

namespace crandle::ui {

using ReportField = std::pair<std::string, std::string>;

// What the report says of the system, and the names it must leave out.
struct SystemFacts {
  std::string macOSVersion;  // major.minor.patch; "" when unknown
  std::string macModel;      // "" when unknown
  std::string computerName;  // "" when the host has none
  std::string userName;      // the login name
  std::string macUserName;   // the user of the Mac looked at; "" when none
  std::string homeFolder;    // this computer's home folder of the login user; "" when unknown
  std::string macFolder;     // where the Mac looked at lies on this computer; "" when none
};

// "15.1" as "15.1.0", "14" as "14.0.0"; "" for a text that does not start with decimal numbers
// split by dots.
std::string threePartVersion(std::string_view productVersion);

// ("Version", version + " (" + build + ")"), ("macOS", …), ("Mac", model).
std::vector<ReportField> fixedFields(std::string_view version, std::string_view build,
                                     const SystemFacts& facts);

// "HH:mm:ss <category>: <text>", the time in the host's time zone; the level is not written.
std::string logLine(const LogRecord& record);

// "/home/<user>" followed by "/" or the end of the line becomes "~".
std::string shortenLinuxHome(std::string_view line, std::string_view userName);

// Each occurrence of the folder `path` (followed by "/", the end of the line or a character
// that ends a path in a sentence) becomes `word`; an empty or root path changes nothing.
std::string replaceFolder(std::string_view line, std::string_view path, std::string_view word);

// The log lines as the report may carry them, oldest first: the Mac folder's place and then the
// home folder written as words (Copy.Diagnostics), a remaining "/home/<user>" shortened, and
// without the lines that name the Mac's user (when that is another name); the report's own
// redaction of the computer and the login user follows in DiagnosticReport.
std::vector<std::string> reportLogLines(const std::vector<LogRecord>& records,
                                        const SystemFacts& facts);

// The whole report: the fixed fields, then `appFields`, then the log lines.
std::string reportText(std::string_view app, std::string_view version, std::string_view build,
                       const SystemFacts& facts, const std::vector<ReportField>& appFields,
                       const std::vector<LogRecord>& records);

// The longest one argument of a program may be on Linux.
inline constexpr std::size_t kMailBodyLimit = 128 * 1024 - 1;

// The report as a mail body of at most `limit` bytes: whole when it fits, else the leading
// lines that fit together with the report's last line (its footer).
std::string mailBody(std::string_view report, std::size_t limit = kMailBodyLimit);

// PRETTY_HOSTNAME of an /etc/machine-info text, unquoted; nothing when it is absent or empty.
std::optional<std::string> prettyHostname(std::string_view machineInfo);

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_LOGIC_DIAGNOSTICS_H_
