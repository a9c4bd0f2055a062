#!/bin/sh
# Nightly copy of the documents.
rsync -a ~/Documents/ /Volumes/Second/Backup/
/bin/sh ./rotate.sh
