/*
 * Composes the text of a desktop autostart entry and reads such a text back to tell whether it is
 * switched on; it touches no file itself. The program and its arguments pass through two layers of
 * escaping, the quoting of Exec and then that of string values, while the name needs only the
 * second.
 */
#include "CrandleUI/logic/autostart_entry.h"

namespace crandle::ui {
namespace {

constexpr std::string_view kGroup = "[Desktop Entry]";

// A string value of a desktop entry: backslashes and control characters escaped.
std::string stringValue(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  // Also drops a carriage return, so lines ending in CR LF compare equal to the plain keys and
  // values.
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
    text.remove_suffix(1);
  return text;
}

}  // namespace

std::string autostartFolder(const std::optional<std::string>& configHome, const std::string& home) {
  // An empty or relative configHome is ignored: "conf" leads to the .config folder under home.
  if (configHome && configHome->starts_with('/')) return *configHome + "/autostart";
  return home + "/.config/autostart";
}

std::string execArgument(std::string_view argument) {
  std::string quoted = "\"";
  for (const char c : argument) {
    // These four characters need a backslash inside double quotes, and a percent sign is doubled
    // because a single one starts a field code in Exec.
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    if (c == '%') quoted += '%';
    quoted += c;
  }
  quoted += '"';
  // String escaping comes last because a reader undoes it first. One backslash in the argument
  // becomes two by quoting and four here.
  return stringValue(quoted);
}

std::string autostartEntry(std::string_view name, std::string_view program,
                           const std::vector<std::string>& arguments) {
  std::string exec = execArgument(program);
  for (const std::string& argument : arguments) exec += " " + execArgument(argument);
  return std::string(kGroup) + "\nType=Application\nName=" + stringValue(name) + "\nExec=" + exec +
         "\n";
}

LoginStatus entryStatus(std::string_view text) {
  bool inGroup = false;
  bool sawGroup = false;
  bool on = true;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = trimmed(text.substr(0, end));
    // The last line may lack a newline; npos + 1 would wrap to 0, remove nothing and loop forever.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.starts_with('[')) {
      // Any other header ends the group, so keys of later groups are not read.
      inGroup = line == kGroup;
      sawGroup = sawGroup || inGroup;
      continue;
    }
    const std::size_t equals = line.find('=');
    if (!inGroup || equals == std::string_view::npos) continue;
    const std::string_view key = trimmed(line.substr(0, equals));
    const std::string_view value = trimmed(line.substr(equals + 1));
    // on only ever goes from true to false, so a later line cannot switch the entry back on. The
    // comparison is exact: "True" changes nothing.
    if (key == "Hidden" && value == "true") on = false;
    if (key == "X-GNOME-Autostart-enabled" && value == "false") on = false;
  }
  // A text without the group, an empty one included, counts as off.
  return sawGroup && on ? LoginStatus::on : LoginStatus::off;
}

}  // namespace crandle::ui
