#ifndef TARVIK_PLATFORM_FINDER_FINDER_SCRIPTS_H_
#define TARVIK_PLATFORM_FINDER_FINDER_SCRIPTS_H_

// The scripts through which the removal tool asks the Finder to move items, and the one shell
// script that puts root-owned items back as root. The Finder trash sends them to the script
// runner and the runner's stand-in accepts exactly these texts, so both take them from here.
// Each text is its lines joined by line feeds, with none after the last line.

#include <string>
#include <string_view>

namespace platform {

// The AppleScript that has the Finder move every path of its arguments that exists to the
// Trash, printing the new path of each moved item on a line of its own.
const std::string& finderDeleteScript();

// The AppleScript that has the Finder move the items of arguments 2 onward into the folder of
// argument 1, printing nothing.
const std::string& finderMoveScript();

// The AppleScript that runs argument 2 as a shell script with administrator rights after the
// prompt of argument 1, as `/bin/sh -c SCRIPT rimvale-putback ARGUMENTS...` with arguments 3
// onward, and answers the shell's output.
const std::string& finderPutBackScript();

// The shell script, run as root, that puts items back from a user's Trash. Parameters: the
// holding folder for its staging folder, the owner id every item must have, the Trash folder
// (a physical path), the uid that must own it, then a triple per item: inode, name in the
// Trash, original path. It prints "ok N" or "no N" for the Nth triple and exits 0; 1, printing
// nothing, when the Trash folder is not that user's or no staging folder can be made. An item
// moves only when it is no link and its inode and owner are the given ones; the original path
// is never replaced, and an item that cannot go back returns to the Trash under a free name.
const std::string& putBackShell();

// `shellText` as this system's `stat` reads it: the BSD form "/usr/bin/stat -f " becomes GNU's
// "/usr/bin/stat -c " (the formats %i and %u mean the same in both).
std::string withGnuStat(std::string_view shellText);

}  // namespace platform

#endif  // TARVIK_PLATFORM_FINDER_FINDER_SCRIPTS_H_
