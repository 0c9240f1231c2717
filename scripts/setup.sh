#!/usr/bin/env bash
# Installs what the build and the tests need, only what is missing.
# With "fuzz", also clang and its fuzzer runtime for the fuzz preset; with "x86",
# what the x86 tests' emulated i386 system is made and run with.
set -euo pipefail

need=()
have() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
for pkg in cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev googletest libxml2-dev libxml2-utils libbenchmark-dev time valgrind \
           g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix \
           binutils-mingw-w64-x86-64 binutils-mingw-w64-i686 \
           wine wine64 xvfb xauth fonts-ipafont-gothic util-linux python3; do
  have "$pkg" || need+=("$pkg")
done
if [ "${1:-}" = x86 ]; then
  for pkg in qemu-system-x86 qemu-user-static mmdebstrap arch-test e2fsprogs; do
    have "$pkg" || need+=("$pkg")
  done
fi
if [ "${1:-}" = fuzz ]; then
  for pkg in clang libclang-rt-14-dev; do
    have "$pkg" || need+=("$pkg")
  done
fi
if [ ${#need[@]} -gt 0 ]; then
  echo "setup: installing ${need[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q "${need[@]}"
fi
