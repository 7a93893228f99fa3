#!/bin/sh
# Installs what is needed, builds, and starts the address book in the current
# folder (the group tables and the log live in the working directory; the
# settings file lies next to the program).
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "marbelt is built ($root/build/app/marbelt) but there is no display to show it on."
  echo "Start it on a desktop, or without one under a virtual display:"
  echo "  sudo apt-get install -y xvfb && xvfb-run -s '-screen 0 1280x900x24' $root/build/app/marbelt"
  exit 0
fi
exec "$root/build/app/marbelt"
