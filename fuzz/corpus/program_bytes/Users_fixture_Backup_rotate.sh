#!/bin/sh
find /Volumes/Second/Backup -mtime +30 -delete
