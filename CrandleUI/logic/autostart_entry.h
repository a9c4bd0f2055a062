#ifndef TARVIK_CRANDLEUI_LOGIC_AUTOSTART_ENTRY_H_
#define TARVIK_CRANDLEUI_LOGIC_AUTOSTART_ENTRY_H_

// The login item as an XDG autostart entry: where the entries live, the text of an entry that
// starts a program, and whether an entry's text says it is on. Pure functions.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace crandle::ui {

// The three states of opening at login. `needsApproval` never occurs on Linux.
enum class LoginStatus { on, off, needsApproval };

// $XDG_CONFIG_HOME/autostart, with <home>/.config when the variable is unset, empty or not an
// absolute path.
std::string autostartFolder(const std::optional<std::string>& configHome, const std::string& home);

// One argument of an Exec line as the Desktop Entry Specification reads it: in double quotes,
// with '"', '`', '$' and '\' escaped by a backslash and '%' doubled, then written as a string
// value (backslashes doubled again, line breaks and tabs escaped). A path with blanks or
// quotes stays one argument and can never become another command.
std::string execArgument(std::string_view argument);

// The entry that starts `program` with `arguments`: Type=Application, Name= `name` (line
// breaks escaped) and Exec= the quoted arguments.
std::string autostartEntry(std::string_view name, std::string_view program,
                           const std::vector<std::string>& arguments);

// On when the text has a [Desktop Entry] group whose Hidden is not true and whose
// X-GNOME-Autostart-enabled is not false.
LoginStatus entryStatus(std::string_view text);

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_LOGIC_AUTOSTART_ENTRY_H_
