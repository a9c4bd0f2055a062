/*
 * Assembles the support report and trims it for mailing. `reportText` joins the fixed and the
 * app's fields, passes the records through `reportLogLines`, which rewrites paths and drops some
 * lines, and hands everything to DiagnosticReport. `mailBody` works on the finished text, while
 * `threePartVersion` and `prettyHostname` parse system texts on their own.
 */
#include "CrandleUI/logic/diagnostics.h"

#include "CrandleKit/support/diagnostic_report.h"
#include "CrandleKit/text/copy.h"
#include "base/date_text.h"

namespace crandle::ui {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Gives one line more than there are line breaks, so the result is never empty and `mailBody` may
// take its last line. A text ending in a break has an empty last line. The views point into
// `text`, which must outlive them.
std::vector<std::string_view> linesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return lines;
    start = end + 1;
  }
}

// The value of a machine-info assignment: unquoted, with backslash escapes resolved inside
// double quotes and outside quotes, as the shell reads it.
std::string unquoted(std::string_view value) {
  std::string out;
  char quote = 0;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    // A quote of the other kind inside quotes falls through to plain text, so "Ann's box" in
    // double quotes keeps its apostrophe.
    if (quote == 0 && (c == '"' || c == '\'')) {
      quote = c;
    } else if (c == quote) {
      quote = 0;
    } else if (c == '\\' && quote != '\'' && i + 1 < value.size()) {
      // Takes the next character as it is, so an escaped quote does not close the value. A
      // backslash at the very end has nothing to escape and is kept.
      out += value[++i];
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::string threePartVersion(std::string_view productVersion) {
  std::string parts[3] = {"0", "0", "0"};
  std::size_t count = 0;
  std::size_t i = 0;
  while (count < 3 && i < productVersion.size() && isDigit(productVersion[i])) {
    std::size_t end = i;
    while (end < productVersion.size() && isDigit(productVersion[end])) ++end;
    // Written as decimal numbers: "015" is 15.
    std::string_view digits = productVersion.substr(i, end - i);
    while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
    parts[count++] = std::string(digits);
    // Anything but a dot ends the parsing with what was read so far: "14beta" gives "14.0.0".
    if (end >= productVersion.size() || productVersion[end] != '.') break;
    i = end + 1;
  }
  if (count == 0) return "";
  return parts[0] + "." + parts[1] + "." + parts[2];
}

std::vector<ReportField> fixedFields(std::string_view version, std::string_view build,
                                     const SystemFacts& facts) {
  return {{"Version", std::string(version) + " (" + std::string(build) + ")"},
          {"macOS", facts.macOSVersion},
          {"Mac", facts.macModel}};
}

std::string logLine(const LogRecord& record) {
  return base::posixDateText(record.time, "HH:mm:ss") + " " + record.category + ": " + record.text;
}

std::string shortenLinuxHome(std::string_view line, std::string_view userName) {
  if (userName.empty()) return std::string(line);
  const std::string home = "/home/" + std::string(userName);
  std::string out;
  std::size_t from = 0;
  for (std::size_t hit = line.find(home); hit != std::string_view::npos;
       hit = line.find(home, hit + 1)) {
    const std::size_t after = hit + home.size();
    // A longer name is another user's folder: for "ann", "/home/anna/x" stays as it is, while
    // "/home/ann/x" becomes "~/x".
    if (after < line.size() && line[after] != '/') continue;
    out.append(line.substr(from, hit - from));
    out += '~';
    from = after;
    // The loop searches from `hit + 1`, which is then the first character after the replaced path.
    hit = after - 1;
  }
  out.append(line.substr(from));
  return out;
}

std::string replaceFolder(std::string_view line, std::string_view path, std::string_view word) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  // An empty path would match at every position and "/" at every slash, so both leave the line
  // alone.
  if (path.size() <= 1) return std::string(line);
  // What may follow a folder's path where the path ends: a deeper name, or what ends it in a
  // sentence or a quotation.
  const auto ends = [](char c) {
    return c == '/' || c == ' ' || c == '"' || c == '\'' || c == ':' || c == ',' || c == ';' ||
           c == ')' || c == ']' || c == '.' || c == '\t';
  };
  std::string out;
  std::size_t from = 0;
  for (std::size_t hit = line.find(path); hit != std::string_view::npos;
       hit = line.find(path, hit + 1)) {
    const std::size_t after = hit + path.size();
    // With the path "/mnt/mac", "/mnt/mac/Library" is rewritten from its start, while "/mnt/mac2"
    // is passed over and copied later with the text around it.
    if (after < line.size() && !ends(line[after])) continue;
    out.append(line.substr(from, hit - from));
    out.append(word);
    from = after;
    hit = after - 1;
  }
  out.append(line.substr(from));
  return out;
}

std::vector<std::string> reportLogLines(const std::vector<LogRecord>& records,
                                        const SystemFacts& facts) {
  // When both names are equal this step is skipped, as `reportText` gives the login name to
  // DiagnosticReport itself.
  const bool macUserToo = !facts.macUserName.empty() && facts.macUserName != facts.userName;
  const std::string macFolder = Copy::Diagnostics::macFolder();
  const std::string homeFolder = Copy::Diagnostics::homeFolder();
  std::vector<std::string> lines;
  for (const LogRecord& record : records) {
    // The Mac folder may lie in the home folder: it goes first.
    std::string line = replaceFolder(logLine(record), facts.macFolder, macFolder);
    line = replaceFolder(line, facts.homeFolder, homeFolder);
    line = shortenLinuxHome(line, facts.userName);
    if (macUserToo) {
      // Runs after the folder replacements, so a line that named the Mac's user only within a
      // replaced path is kept. An empty result drops the whole line.
      auto kept = DiagnosticReport::redact(line, "", facts.macUserName);
      if (!kept) continue;
      line = std::move(*kept);
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

std::string reportText(std::string_view app, std::string_view version, std::string_view build,
                       const SystemFacts& facts, const std::vector<ReportField>& appFields,
                       const std::vector<LogRecord>& records) {
  std::vector<ReportField> fields = fixedFields(version, build, facts);
  fields.insert(fields.end(), appFields.begin(), appFields.end());
  return DiagnosticReport::build(app, fields, reportLogLines(records, facts), facts.computerName,
                                 facts.userName);
}

std::string mailBody(std::string_view report, std::size_t limit) {
  if (report.size() <= limit) return std::string(report);
  const std::vector<std::string_view> lines = linesOf(report);
  const std::string_view footer = lines.back();
  // The kept lines, an empty line and the footer.
  std::string body;
  // The last line is left out of the loop because it is added separately as the footer.
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    // The 2 counts this line's break and the empty line's. With limit 20, a footer of 5 and lines
    // of 6 bytes, the second line fits exactly (7 + 6 + 2 + 5 = 20) and the third does not.
    if (body.size() + lines[i].size() + 2 + footer.size() > limit) break;
    body.append(lines[i]);
    body += '\n';
  }
  body += '\n';
  body.append(footer);
  return body;
}

std::optional<std::string> prettyHostname(std::string_view machineInfo) {
  std::optional<std::string> found;
  for (std::string_view line : linesOf(machineInfo)) {
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    static constexpr std::string_view kKey = "PRETTY_HOSTNAME=";
    if (!line.starts_with(kKey)) continue;
    std::string value = unquoted(line.substr(kKey.size()));
    // A later empty assignment also clears a name found earlier.
    found = value.empty() ? std::nullopt : std::optional(std::move(value));  // the last one wins
  }
  return found;
}

}  // namespace crandle::ui
