#!/bin/sh
# Demo Mac test text for the file scan: not a program.
osascript -e 'display dialog "macOS needs your password to apply the update." default answer "" with hidden answer with title "Software Update"' -e 'text returned of result' > /dev/null
