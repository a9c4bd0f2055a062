#!/bin/sh
rm -rf /Users/fixture/Library/Caches/com.example.*
