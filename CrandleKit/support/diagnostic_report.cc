/*
 * Turns an app's facts and log into one text for support. A Redactor made from the two names takes
 * one log line at a time: it shortens the home path first, then searches the result for either
 * name and drops the line on a match. build() uses one Redactor for the whole log and keeps the
 * newest survivors, while redact() puts a single line through the same rules.
 */
#include "CrandleKit/support/diagnostic_report.h"

#include <deque>

#include "CrandleKit/text/copy.h"
#include "base/regex.h"

namespace crandle {
namespace {

// Each character of `name` that could mean something in a pattern, escaped on its own.
std::string literalPattern(std::string_view name) {
  std::string pattern;
  for (const char c : name) {
    // Bytes from 0x80 up are parts of UTF-8 characters, which a backslash would split, so they
    // stay as they are. "a.b" becomes "a\.b", where the dot matches only a dot.
    const auto byte = static_cast<unsigned char>(c);
    const bool plain = byte >= 0x80 || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
                       (c >= 'A' && c <= 'Z') || c == '_';
    if (!plain) pattern += '\\';
    pattern += c;
  }
  return pattern;
}

// The whole-word, any-case search for one name; nothing for an empty name.
std::optional<base::Regex> wordSearch(std::string_view name) {
  // An empty name would leave the bare pattern "\b\b", which matches at the edge of any word and
  // would drop nearly every line.
  if (name.empty()) return std::nullopt;
  return base::Regex("(?i)\\b" + literalPattern(name) + "\\b");
}

std::string shortenedHome(std::string_view line, std::string_view userName) {
  if (userName.empty()) return std::string(line);
  const std::string home = "/Users/" + std::string(userName);
  std::string out;
  std::size_t from = 0;
  for (std::size_t at = line.find(home); at != std::string_view::npos; at = line.find(home, from)) {
    const std::size_t end = at + home.size();
    out += line.substr(from, at - from);
    // For the user "ann", "/Users/ann/x" becomes "~/x", but "/Users/anna" stays whole, as the name
    // runs on after the match.
    out += (end == line.size() || line[end] == '/') ? "~" : home;
    from = end;
  }
  out += line.substr(from);
  return out;
}

// userName is a view, so the caller's text must outlive the Redactor.
struct Redactor {
  std::string_view userName;
  std::optional<base::Regex> computer;
  std::optional<base::Regex> user;

  Redactor(std::string_view computerName, std::string_view user_)
      : userName(user_), computer(wordSearch(computerName)), user(wordSearch(user_)) {}

  std::optional<std::string> operator()(std::string_view line) const {
    // Shortening has to come before the search: "/Users/ann/x" names the user, "~/x" no longer
    // does, so the line can stay.
    std::string shortened = shortenedHome(line, userName);
    for (const auto* search : {&computer, &user}) {
      if (*search && (*search)->firstMatch(shortened)) return std::nullopt;
    }
    return shortened;
  }
};

}  // namespace

std::optional<std::string> DiagnosticReport::redact(std::string_view line,
                                                    std::string_view computerName,
                                                    std::string_view userName) {
  return Redactor(computerName, userName)(line);
}

std::string DiagnosticReport::build(std::string_view app,
                                    const std::vector<std::pair<std::string, std::string>>& fields,
                                    const std::vector<std::string>& lines,
                                    std::string_view computerName, std::string_view userName) {
  std::string report = std::string(app) + " report";
  for (const auto& [label, value] : fields) report += "\n" + label + ": " + value;
  report += "\n";
  const Redactor redactor(computerName, userName);
  std::deque<std::string> kept;
  for (const std::string& line : lines) {
    auto redacted = redactor(line);
    if (!redacted) continue;
    kept.push_back(*std::move(redacted));
    // The cap counts survivors, not input: of 250 lines with 10 dropped, the last 200 of the other
    // 240 stay.
    if (kept.size() > cap) kept.pop_front();
  }
  for (const std::string& line : kept) report += "\n" + line;
  if (!kept.empty()) report += "\n";
  return report + "\n" + Copy::Diagnostics::footer(app);
}

}  // namespace crandle
