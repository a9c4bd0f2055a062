/*
 * Holds the AppleScript and shell texts as tables of lines and hands each out as one joined
 * string. Each text is built on the first request and kept for the life of the program, so the
 * returned references stay valid. The put-back shell text is data for the put-back AppleScript,
 * which receives it as an argument, and its stat calls can be rewritten to the GNU form.
 */
#include "platform/finder/finder_scripts.h"

#include <span>

namespace platform {
namespace {

// The `try` skips a path whose alias cannot be made, so one missing item does not stop the rest.
// The Finder may answer a single item instead of a list; it is wrapped so that the loop over the
// results handles both.
constexpr std::string_view kDeleteLines[] = {
    R"~(on run argv)~",
    R"~(    set theItems to {})~",
    R"~(    repeat with p in argv)~",
    R"~(        try)~",
    R"~(            set end of theItems to (POSIX file (contents of p)) as alias)~",
    R"~(        end try)~",
    R"~(    end repeat)~",
    R"~(    with timeout of 900 seconds)~",
    R"~(        tell application "Finder" to set moved to delete theItems)~",
    R"~(    end timeout)~",
    R"~(    if class of moved is not list then set moved to {moved})~",
    R"~(    set out to "")~",
    R"~(    repeat with x in moved)~",
    R"~(        set out to out & POSIX path of (x as alias) & linefeed)~",
    R"~(    end repeat)~",
    R"~(    return out)~",
    R"~(end run)~",
};

// The word after the script becomes $0 of `sh -c`, so argument 3 arrives as $1. `quoted form`
// keeps spaces and quotes inside an argument from splitting it.
constexpr std::string_view kPutBackLines[] = {
    R"~(on run argv)~",
    R"~(    set cmd to "/bin/sh -c " & quoted form of (item 2 of argv) & " rimvale-putback")~",
    R"~(    repeat with i from 3 to count of argv)~",
    R"~(        set cmd to cmd & " " & quoted form of (item i of argv))~",
    R"~(    end repeat)~",
    R"~(    with timeout of 900 seconds)~",
    R"~(        return do shell script cmd with prompt (item 1 of argv) with administrator privileges without altering line endings)~",
    R"~(    end timeout)~",
    R"~(end run)~",
};

// The destination is resolved outside the `try`, so a missing one fails the whole script, while
// missing items are skipped.
constexpr std::string_view kMoveLines[] = {
    R"~(on run argv)~",
    R"~(    set dest to (POSIX file (item 1 of argv)) as alias)~",
    R"~(    set theItems to {})~",
    R"~(    repeat with i from 2 to count of argv)~",
    R"~(        try)~",
    R"~(            set end of theItems to (POSIX file (item i of argv)) as alias)~",
    R"~(        end try)~",
    R"~(    end repeat)~",
    R"~(    with timeout of 900 seconds)~",
    R"~(        tell application "Finder" to move theItems to dest)~",
    R"~(    end timeout)~",
    R"~(    return "")~",
    R"~(end run)~",
};

// Each item is moved into the staging folder before its inode and owner are checked, so the check
// and the final move concern the same held entry. `mv -n` may leave an existing target alone
// without an error, hence the tests of what exists after each move. A refused item goes back as
// "a.txt", or as "a.txt 2", then "a.txt 3", while names are taken. `n` rises before the name
// check, so the answers stay in step with the triples: 7 arguments are 4 settings and one triple,
// answered as number 1. The final rmdir removes only an empty folder, so it cannot delete an item
// still held.
constexpr std::string_view kPutBackShellLines[] = {
    R"~(set -u)~",
    R"~(parent=$1 owner=$2 trash=$3 user=$4)~",
    R"~(shift 4)~",
    R"~(cd -P -- "$trash" 2>/dev/null || exit 1)~",
    R"~([ "$(/bin/pwd -P)" = "$trash" ] && [ "$(/usr/bin/stat -f %u .)" = "$user" ] || exit 1)~",
    R"~(S=$(/usr/bin/mktemp -d "$parent/rimvale-putback.XXXXXX") || exit 1)~",
    R"~(n=0)~",
    R"~(while [ $# -ge 3 ]; do)~",
    R"~(  id=$1 name=$2 to=$3)~",
    R"~(  shift 3)~",
    R"~(  n=$((n + 1)))~",
    R"~(  held="$S/$n")~",
    R"~(  case "$name" in */* | . | .. | "") echo "no $n"; continue ;; esac)~",
    R"~(  if /bin/mv -n -- "./$name" "$held" 2>/dev/null && { [ -e "$held" ] || [ -L "$held" ]; }; then)~",
    R"~(    if [ ! -L "$held" ] && [ "$(/usr/bin/stat -f '%i %u' "$held")" = "$id $owner" ] && [ ! -e "$to" ] && [ ! -L "$to" ] \)~",
    R"~(      && /bin/mv -n -- "$held" "$to" 2>/dev/null && [ ! -e "$held" ] && [ ! -L "$held" ]; then)~",
    R"~(      echo "ok $n")~",
    R"~(      continue)~",
    R"~(    fi)~",
    R"~(    back="./$name" k=2)~",
    R"~(    while [ -e "$back" ] || [ -L "$back" ]; do back="./$name $k"; k=$((k + 1)); done)~",
    R"~(    /bin/mv -n -- "$held" "$back" 2>/dev/null)~",
    R"~(  fi)~",
    R"~(  echo "no $n")~",
    R"~(done)~",
    R"~(/bin/rmdir "$S" 2>/dev/null)~",
    R"~(exit 0)~",
};
std::string joinLines(std::span<const std::string_view> lines) {
  std::string text;
  for (const std::string_view line : lines) {
    // The separator goes before every line but the first: "a" and "b" give "a\nb", with no line
    // feed at the end.
    if (!text.empty()) text += '\n';
    text += line;
  }
  return text;
}

}  // namespace

const std::string& finderDeleteScript() {
  static const std::string text = joinLines(kDeleteLines);
  return text;
}

const std::string& finderMoveScript() {
  static const std::string text = joinLines(kMoveLines);
  return text;
}

const std::string& finderPutBackScript() {
  static const std::string text = joinLines(kPutBackLines);
  return text;
}

const std::string& putBackShell() {
  static const std::string text = joinLines(kPutBackShellLines);
  return text;
}

std::string withGnuStat(std::string_view shellText) {
  constexpr std::string_view bsd = "/usr/bin/stat -f ";
  constexpr std::string_view gnu = "/usr/bin/stat -c ";
  std::string text(shellText);
  // The search resumes after the text just put in, so each match is replaced once and the loop
  // ends. "/usr/bin/stat -f %u ." becomes "/usr/bin/stat -c %u .".
  for (std::size_t at = text.find(bsd); at != std::string::npos;
       at = text.find(bsd, at + gnu.size()))
    text.replace(at, bsd.size(), gnu);
  return text;
}

}  // namespace platform
