#!/bin/sh
# Installs what is needed, builds, and runs the main program.
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh
./scripts/demo.sh
