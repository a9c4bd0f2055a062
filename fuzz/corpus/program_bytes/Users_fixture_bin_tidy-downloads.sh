#!/bin/zsh
find ~/Downloads -mtime +30 -delete
