#!/usr/bin/env bash
# The Google Benchmark suite as the Windows x64 build runs it, under Wine:
# Google Benchmark is built once with the MinGW-w64 toolchain (this machine's
# own copy is for Linux only), then the `win64-bench` preset's
# postwarden_bench.exe runs in that build's Wine prefix. Arguments go to the
# benchmark (--benchmark_filter=..., --benchmark_repetitions=...).
# It downloads and builds, so the test command leaves it out.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

gbench_version=1.7.1
# Debian's source package of it; the checksum is the one in Debian's
# benchmark_1.7.1-1.dsc.
gbench_url=http://deb.debian.org/debian/pool/main/b/benchmark/benchmark_${gbench_version}.orig.tar.gz
gbench_sha256=6430e4092653380d9dc4ccb45a1e2dc9259d581f4866dc0759713126056bc1d7
gbench_work=$root/build/gbench-mingw64
gbench_prefix=$gbench_work/install
gbench_done=$gbench_prefix/.built-$gbench_version

jobs=${JOBS:-2}

build_gbench() {
  echo "=== Google Benchmark $gbench_version for MinGW-w64 x64" >&2
  rm -rf "$gbench_work"
  mkdir -p "$gbench_work"
  local archive=$gbench_work/benchmark-$gbench_version.tar.gz
  curl -fsSL --retry 3 -o "$archive.part" "$gbench_url"
  local sum
  sum=$(sha256sum "$archive.part" | cut -d' ' -f1)
  if [ "$sum" != "$gbench_sha256" ]; then
    rm -f "$archive.part"
    echo "bench-wine: $gbench_url has SHA-256 $sum, not $gbench_sha256; refusing it" >&2
    exit 1
  fi
  mv "$archive.part" "$archive"
  tar -xzf "$archive" -C "$gbench_work"
  cmake -S "$gbench_work/benchmark-$gbench_version" -B "$gbench_work/build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-x86_64.cmake" \
        -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$gbench_prefix" \
        -DBUILD_SHARED_LIBS=OFF \
        -DBENCHMARK_ENABLE_TESTING=OFF \
        -DBENCHMARK_ENABLE_GTEST_TESTS=OFF \
        -DBENCHMARK_ENABLE_WERROR=OFF \
        -DBENCHMARK_INSTALL_DOCS=OFF >"$gbench_work/configure.log" 2>&1 ||
    { tail -n 40 "$gbench_work/configure.log" >&2; exit 1; }
  cmake --build "$gbench_work/build" -j "$jobs" >"$gbench_work/build.log" 2>&1 ||
    { tail -n 40 "$gbench_work/build.log" >&2; exit 1; }
  cmake --install "$gbench_work/build" >"$gbench_work/install.log" 2>&1 ||
    { tail -n 40 "$gbench_work/install.log" >&2; exit 1; }
  touch "$gbench_done"
}

[ -f "$gbench_done" ] || build_gbench

echo "=== win64-bench: configure and build postwarden_bench" >&2
cmake --preset win64-bench >/dev/null
cmake --build --preset win64-bench --target postwarden_bench -j "$jobs" >&2
build=$root/build/win64-bench
exe=$build/bin/postwarden_bench.exe

# Everything links statically: the program may import only what every Wine
# prefix (and every Windows) has.
imports=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p')
for dll in $imports; do
  case "${dll,,}" in
    kernel32.dll | user32.dll | gdi32.dll | advapi32.dll | shell32.dll | shlwapi.dll | ole32.dll | oleaut32.dll | \
      comctl32.dll | comdlg32.dll | msvcrt.dll | ws2_32.dll | api-ms-win-*.dll) ;;
    *)
      echo "bench-wine: postwarden_bench.exe needs $dll, which the Wine prefix does not have" >&2
      exit 1
      ;;
  esac
done

echo "=== postwarden_bench.exe under Wine" >&2
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$build/wine-run.sh" "$exe" "$@"
fi
exec "$build/wine-run.sh" "$exe" "$@"
