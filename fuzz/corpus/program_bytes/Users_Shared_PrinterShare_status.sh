#!/bin/sh
lpstat -p > /tmp/printers.txt
