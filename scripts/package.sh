#!/bin/sh
# Builds the Debian package build/pellar_<version>_<arch>.deb: installs what
# is needed, builds the programs in Release with Debian's hardening flags in
# build-release/ (no tests, no benchmarks), and lets CPack pack what
# `cmake --install` puts under /usr. Install it with
#   sudo apt install ./build/pellar_*.deb
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
# Debian's flags for a package: fortified functions, stack protector,
# read-only relocations and immediate binding.
DEB_BUILD_MAINT_OPTIONS="hardening=+all"
export DEB_BUILD_MAINT_OPTIONS
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DPELLAR_BUILD_TESTS=OFF -DPELLAR_BUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)"
cmake --build build-release -j "$(nproc)"
mkdir -p build
(cd build-release && cpack -G DEB -B "$(pwd)/../build" >/dev/null)
rm -rf build/_CPack_Packages
ls build/pellar_*.deb
