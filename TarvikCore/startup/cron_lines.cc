/*
 * Turns the user's crontab into startup items. `crontabOf` finds the tab file and splits it into
 * lines; `readCronItems` goes over the inventory's lines, lets `readCronLine` make an item of each
 * job line and gives repeats paths of their own. Within a line, the words tell settings from jobs
 * and give the arguments, while the command text itself goes to `cronCommandOf` with its blanks
 * untouched, as they can matter to the code. Secrets are masked last, after the steps that need
 * the line as it stands.
 */
#include "TarvikCore/startup/cron_lines.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>

#include "TarvikCore/startup/finishing.h"
#include "TarvikCore/startup/job_facts.h"
#include "TarvikCore/startup/owner_finding.h"
#include "TarvikCore/startup/program_reading.h"
#include "TarvikCore/startup/secret_masking.h"
#include "base/text.h"
#include "base/utf8.h"

namespace tarvik {
namespace {

using rimvale::ItemPath;
using Parts = std::vector<std::string>;

// In "0 5 * * 1 /bin/x" the command begins at the sixth word.
constexpr std::size_t kScheduleFields = 5;

// A last line without a line end still counts, and a line end at the very end adds no empty line:
// "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (line.ends_with('\r')) line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

std::string joinedWithSpaces(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) {
    if (!text.empty()) text += " ";
    text += word;
  }
  return text;
}

// The text of `line` after its first `fields` blank-separated fields and the blanks after them.
std::string_view afterFields(std::string_view line, std::size_t fields) {
  const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
  std::size_t at = 0;
  // One pass more than there are fields: the last one skips only the blanks before the rest. For
  // "@daily  run  x" and one field the result is "run  x", its inner blanks kept.
  for (std::size_t field = 0; field <= fields; ++field) {
    while (at < line.size() && isBlank(line[at])) ++at;
    if (field == fields) break;
    while (at < line.size() && !isBlank(line[at])) ++at;
  }
  return line.substr(at);
}

}  // namespace

// `into` moves from code to input at the first unescaped "%" and never back, so "mail a%hi%b"
// gives the code "mail a" and the input "hi\nb".
CronCommand cronCommandOf(std::string_view command) {
  CronCommand read;
  std::string* into = &read.code;
  for (std::size_t at = 0; at < command.size();) {
    // When nothing special is left, npos becomes the size, so the rest is copied and the loop
    // ends.
    const std::size_t special = std::min(command.find_first_of("\\%", at), command.size());
    into->append(command.substr(at, special - at));
    if (special == command.size()) break;
    at = special + 1;
    if (command[special] == '\\') {
      // A backslash keeps the character after it from ending anything; it is dropped only
      // before a "%".
      if (at == command.size() || command[at] != '%') *into += '\\';
      // Taking the next character here keeps it from being looked at again: in "\\%" the second
      // backslash is used up, so the "%" after it does end the code.
      if (at < command.size()) *into += command[at++];
    } else if (into == &read.code) {
      into = &read.input;
    } else {
      *into += '\n';
    }
  }
  return read;
}

Crontab crontabOf(const rimvale::FileSystem& fs, const rimvale::Roots& roots,
                  const std::function<bool(const ItemPath&)>& refused) {
  const ItemPath base = roots.users.parent();
  const std::string user = roots.home.name();
  Crontab crontab;
  for (const ItemPath& tabs : {base.appending(Parts{"usr", "lib", "cron", "tabs"}),
                               base.appending(Parts{"private", "var", "at", "tabs"})}) {
    const ItemPath file = tabs.appending(user);
    // One byte past the limit tells a file that goes on.
    auto bytes = fs.contents(file, kCrontabLimit + 1);
    if (!bytes) {
      // Only the first refusal is kept, and the other place is still tried.
      if (!crontab.refused && refused && refused(file)) crontab.refused = file;
      continue;
    }
    if (bytes->size() > kCrontabLimit) {
      bytes->resize(kCrontabLimit);
      crontab.cut = file;
    }
    crontab.lines = linesOf(base::repairUtf8(*bytes));
    // The cut can fall inside a line, and half a command must not be read as a whole one.
    if (crontab.cut && !crontab.lines.empty()) crontab.lines.pop_back();
    // The first file that can be read wins, so two ways to one folder do not give its lines twice.
    return crontab;
  }
  return crontab;
}

std::vector<std::string> splitOnBlanks(std::string_view text) {
  std::vector<std::string> pieces;
  std::string piece;
  for (const char c : text) {
    if (c != ' ' && c != '\t') {
      piece += c;
    } else if (!piece.empty()) {
      pieces.push_back(std::move(piece));
      piece.clear();
    }
  }
  if (!piece.empty()) pieces.push_back(std::move(piece));
  return pieces;
}

// The byte is cast to unsigned first, as a negative char would otherwise set the high bits of the
// hash too. Sixteen hexadecimal digits and the closing zero fill the 17 characters.
std::string cronLineID(std::string_view line) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (const char c : line) {
    hash ^= static_cast<std::uint8_t>(c);
    hash *= 0x100000001b3ULL;
  }
  char text[17];
  std::snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(hash));
  return text;
}

std::optional<StartupItem> readCronLine(const Inventory& inventory, std::string_view line) {
  const std::string trimmed = base::trimmingWhitespace(line);
  if (trimmed.empty() || trimmed.starts_with("#")) return std::nullopt;
  const std::vector<std::string> words = splitOnBlanks(trimmed);
  const bool special = trimmed.starts_with("@");
  if (words.size() == 1) return std::nullopt;
  // Only the first word is looked at, so "0 5 * * * X=1 run" is still a job.
  if (!special && words.front().find('=') != std::string::npos) return std::nullopt;
  const std::size_t skipped = special ? 1 : kScheduleFields;
  // From here on there is at least one command word.
  if (words.size() <= skipped) return std::nullopt;
  const std::vector<std::string> command(words.begin() + static_cast<std::ptrdiff_t>(skipped),
                                         words.end());

  StartupItem item = newItem(StartupItem::Kind::cron, ItemPath("/cron/" + cronLineID(trimmed)),
                             base::Date::distantPast());
  item.arguments = command;
  // Cron hands the code to the shell as its "-c" text and the input to what that runs.
  const CronCommand run = cronCommandOf(afterFields(trimmed, skipped));
  const std::vector<std::string> code = splitOnBlanks(run.code);
  // Words are taken from the code alone, so text after an unescaped "%" is never taken for a
  // program's arguments. A bare name such as "ls" is not read as a program.
  if (!code.empty() && (code.front().starts_with("/") || code.front().starts_with("~")))
    readProgram(inventory, item, code, std::nullopt);
  item.owner = findOwner(inventory, item, nullptr, {});
  readInlineCode(inventory, item, run.code);
  if (!run.input.empty()) readInlineText(inventory, item, base::bytesOf(run.input), "input");
  if (item.program) finishItem(inventory, item);
  // What is kept of the line has its secrets masked; the id and the program come from the line
  // as it is.
  const std::string shown = maskingSecrets(joinedWithSpaces(command));
  item.label = shown;
  // Split from the masked text, replacing the plain words set above, so that label and arguments
  // hide the same secrets.
  item.arguments = splitOnBlanks(shown);
  return item;
}

StartupRead readCronItems(const Inventory& inventory) {
  StartupRead read;
  std::vector<StartupItem>& items = read.items;
  std::map<std::string, int> copies;  // by path
  for (const std::string& line : inventory.crontab) {
    auto item = readCronLine(inventory, line);
    if (!item) continue;
    // Counted by the path before "#n" is added, so three equal lines get the path as it is, then
    // with "#2" and "#3". Lines that differ only in the blanks around them count as equal, since
    // the id is that of the trimmed line.
    const int copy = ++copies[item->path.string()];
    if (copy > 1) item->path = ItemPath(item->path.string() + "#" + std::to_string(copy));
    items.push_back(std::move(*item));
  }
  if (inventory.crontabCut) {
    StartupItem rest =
        newItem(StartupItem::Kind::cron, *inventory.crontabCut, base::Date::distantPast());
    rest.unreadable = true;
    rest.facts.push_back(Reason{.kind = Reason::Kind::couldNotRead,
                                .evidence = inventory.crontabCut->string(),
                                .file = "rest"});
    items.push_back(std::move(rest));
  }
  if (inventory.crontabRefused)
    read.unopened.push_back(UnopenedPlace{.path = *inventory.crontabRefused,
                                          .why = UnopenedPlace::Why::refused,
                                          .holds = UnopenedPlace::Holds::crontab});
  return read;
}

}  // namespace tarvik
