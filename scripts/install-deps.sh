#!/bin/sh
# Installs the Debian 12 packages the project builds and tests with.
# libcrypto++-dev is for the table cipher (AES, RIPEMD-256), which is next.
# poppler-utils (pdftotext) reads the printed pages back in the tests.
# python3-vobject checks our vCards against another program's reader.
# libqt6svg6 brings the SVG icon engine that draws the program's own pictures.
# dpkg-dev, file, librsvg2-bin (the icon's PNGs), lintian, desktop-file-utils,
# appstream and man-db build and check the Debian package (scripts/package.sh
# and its test).
# LibreOffice Writer, for letters, is optional and not installed here.
set -eu
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
PACKAGES="build-essential cmake ninja-build ccache pkg-config
  liblzo2-dev zlib1g-dev liblzma-dev libcrypto++-dev libicu-dev
  nlohmann-json3-dev
  libgtest-dev libgmock-dev libbenchmark-dev libsqlite3-dev
  qt6-base-dev qt6-translations-l10n libqt6svg6 fonts-liberation
  poppler-utils python3-vobject
  dpkg-dev file librsvg2-bin lintian desktop-file-utils appstream man-db"
# Skip the package lists when everything is there already.
missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -q
  # shellcheck disable=SC2086
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $missing
fi
