#!/usr/bin/env bash
# Every test: native, sanitizers, both Windows builds, the export checks, the
# x64 tests under Wine and the x86 tests under Wine in an emulated i386 system.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

jobs=$(nproc)
for preset in native asan win64 win32; do
  echo "=== $preset: configure and build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
done

status=0
for preset in native asan; do
  echo "=== $preset: tests"
  ctest --preset "$preset" -j "$jobs" || status=1
done
echo "=== win32: export and import tables"
ctest --preset win32 -L binary || status=1
echo "=== win64: tests under Wine"
# One display, one Wine server and one desktop for every Wine process of the run.
xvfb-run -a -s "-screen 0 1280x1024x24" sh scripts/wine-session.sh build/win64 ctest --preset win64 || status=1
echo "=== win32: tests under Wine in the emulated i386 system"
# 32-bit Wine runs here only under emulation; the export and import tables'
# tests run again there, which costs seconds.
bash scripts/test-x86.sh || status=1
exit $status
