#ifndef TARVIK_TARVIKCORE_STARTUP_CRON_LINES_H_
#define TARVIK_TARVIKCORE_STARTUP_CRON_LINES_H_

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "RimvaleCore/files/file_system.h"
#include "RimvaleCore/files/item_path.h"
#include "RimvaleCore/files/roots.h"
#include "TarvikCore/startup/inventory.h"
#include "TarvikCore/startup/startup_item.h"
#include "TarvikCore/startup/unopened_place.h"

namespace tarvik {

// The most bytes of a crontab read; far beyond any real one.
inline constexpr std::size_t kCrontabLimit = 16 * 1024 * 1024;

// The user's crontab as read.
struct Crontab {
  std::vector<std::string> lines;
  // The tab file, when it goes on past kCrontabLimit: its lines after the limit were not read
  // (the one cut at the limit is left out).
  std::optional<rimvale::ItemPath> cut = std::nullopt;
  // The first tab file that the Mac refuses, tried before the one read or when none was (on a
  // Mac the two places are one folder, reached through a link).
  std::optional<rimvale::ItemPath> refused = std::nullopt;
};

// The user's crontab: the tab file named after the home folder's user in usr/lib/cron/tabs,
// else in private/var/at/tabs, below the Mac's base, read as text (ill-formed UTF-8 repaired,
// line ends "\n" or "\r\n"). No lines when neither can be read. `refused`, when given, tells
// whether the Mac refuses a tab file that could not be read.
Crontab crontabOf(const rimvale::FileSystem& fs, const rimvale::Roots& roots,
                  const std::function<bool(const rimvale::ItemPath&)>& refused = {});

// The pieces of a text between spaces and tabs, empty pieces dropped.
std::vector<std::string> splitOnBlanks(std::string_view text);

// The 64-bit FNV-1a hash of the bytes of `line`, in lower-case hexadecimal without leading
// zeros; callers pass the trimmed line.
std::string cronLineID(std::string_view line);

// A crontab line's command as cron runs it: `code`, what the shell is given to run, is the
// command up to the first "%" that no backslash escapes; `input`, what the code is given to
// read, is the rest, each further such "%" a line end. A backslash escapes the character after
// it: "\%" is a "%" in either, and any other backslash is kept with what follows it.
struct CronCommand {
  std::string code;
  std::string input;
};
CronCommand cronCommandOf(std::string_view command);

// The item of one crontab line: its command words (after five schedule fields, or after one
// "@" word) as arguments and, joined with spaces, as label; path "/cron/" and the id of the
// trimmed line. The command is read as the shell code it is (`readInlineCode`), its input as
// text named "input"; a code whose first word names a path is read as a program and finished.
// Nothing for empty lines, comments, settings (NAME=value) and lines without a command.
std::optional<StartupItem> readCronLine(const Inventory& inventory, std::string_view line);

// The items of the inventory's crontab lines, in order. A line that comes again is an item of
// its own: its n-th copy has "#n" after its path. A crontab read only in part (`crontabCut`)
// ends with an `unreadable` item at the tab file's path whose `couldNotRead` fact says the rest
// was not read. A tab file the Mac refused (`crontabRefused`) is an unopened place.
StartupRead readCronItems(const Inventory& inventory);

}  // namespace tarvik

#endif  // TARVIK_TARVIKCORE_STARTUP_CRON_LINES_H_
