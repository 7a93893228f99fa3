#!/bin/sh
# Installs what is needed, builds, and starts the address book in the current
# folder (the group tables and the log live in the working directory; the
# settings file and the language files lie next to the program).
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
# First start, as an installer would prepare it: the language files next to
# the program, and a settings file that names the German one.
bin="$root/build/app"
for language in "$root"/app/lang/*.lng; do
  cp -f "$language" "$bin/"
done
if [ ! -e "$bin/Dovrin.ini" ]; then
  printf '[Dovrin]\r\nSprache=Deutsch.lng\r\n' > "$bin/Dovrin.ini"
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "marbelt is built ($bin/marbelt) but there is no display to show it on."
  echo "Start it on a desktop, or without one under a virtual display:"
  echo "  sudo apt-get install -y xvfb && xvfb-run -s '-screen 0 1280x900x24' $bin/marbelt"
  exit 0
fi
exec "$bin/marbelt"
