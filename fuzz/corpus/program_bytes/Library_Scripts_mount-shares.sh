#!/bin/sh
/sbin/mount_smbfs //guest@fileserver/Public /Volumes/Public
