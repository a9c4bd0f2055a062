#ifndef TARVIK_CRANDLEKIT_SUPPORT_DIAGNOSTIC_REPORT_H_
#define TARVIK_CRANDLEKIT_SUPPORT_DIAGNOSTIC_REPORT_H_

// The plain-text report a user can send to support: a title, facts about the app and the Mac,
// and the app's own log lines, with the home path shortened and every line that names this Mac
// or this user left out. Pure text work; safe on any thread.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace crandle {

class DiagnosticReport {
 public:
  DiagnosticReport() = delete;

  // Log lines kept at most.
  static constexpr std::size_t cap = 200;

  // The lines of the report joined with "\n", no line feed at the end: "<app> report", one
  // "label: value" line per fact, "", the log lines that survive `redact` (the last `cap` of
  // them), "" when any survived, and the footer. `lines` are oldest first.
  static std::string build(std::string_view app,
                           const std::vector<std::pair<std::string, std::string>>& fields,
                           const std::vector<std::string>& lines, std::string_view computerName,
                           std::string_view userName);

  // The line as it goes into the report, or nothing when it names the computer or the user.
  // "/Users/<user>" becomes "~" where the name ends the text or a "/" follows it; then a line
  // that holds either name as a whole word, in any letter case, is left out. Empty names are
  // not looked for.
  static std::optional<std::string> redact(std::string_view line, std::string_view computerName,
                                           std::string_view userName);
};

}  // namespace crandle

#endif  // TARVIK_CRANDLEKIT_SUPPORT_DIAGNOSTIC_REPORT_H_
