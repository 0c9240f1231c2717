#!/usr/bin/env bash
# Makes the release from the commit that is checked out: the x86 and x64 DLLs,
# stripped, each in a zip with the user's guide and the licence, their debug
# files and SHA256SUMS, all in dist/.
#
# Everything is built twice, from copies of the commit in two differently named
# folders, and both builds must give the same bytes; otherwise nothing is
# written to dist/ and the script fails.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
bash scripts/setup.sh

commit=$(git rev-parse HEAD)
if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
  echo "release: the working tree has uncommitted changes; the release is made from $commit without them" >&2
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/postwarden-release.XXXXXX")
trap 'rm -rf "$work"' EXIT

declare -A toolchain=([x86]=i686 [x64]=x86_64)
jobs=$(( $(nproc) < 2 ? $(nproc) : 2 ))

guide_files=(docs/guide/ja.md docs/guide/en.md)
shot_files=(docs/screenshots/*.png)

# build_tree SOURCE-FOLDER OUT-FOLDER: the packages of one copy of the commit.
build_tree() {
  local src=$1 out=$2
  mkdir -p "$out"
  for arch in x86 x64; do
    local tc=${toolchain[$arch]} build="$out/build-$arch"
    echo "=== release: $arch in $src"
    cmake -S "$src" -B "$build" -G Ninja \
          -DCMAKE_TOOLCHAIN_FILE="$src/cmake/mingw-$tc.cmake" \
          -DCMAKE_BUILD_TYPE=Release -DPOSTWARDEN_RELEASE=ON -DPOSTWARDEN_RUN_TESTS=OFF >/dev/null
    cmake --build "$build" --target postwarden_plugin -j "$jobs" >"$out/build-$arch.log" 2>&1 ||
      { tail -n 40 "$out/build-$arch.log"; return 1; }
    version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")

    local name="Postwarden-$version-$arch" stage="$out/stage-$arch"
    mkdir -p "$stage" "$out/dist/debug-$arch"
    cp "$build/bin/Postwarden.dll" "$stage/Postwarden.dll"
    # The symbols go to a file of their own, which the stripped DLL names.
    # Rewriting a PE file stamps it with the time unless told a fixed one.
    ( cd "$stage" && export SOURCE_DATE_EPOCH=0 &&
      "$tc-w64-mingw32-objcopy" --only-keep-debug Postwarden.dll Postwarden.dll.debug &&
      "$tc-w64-mingw32-strip" --strip-all Postwarden.dll &&
      "$tc-w64-mingw32-objcopy" --add-gnu-debuglink=Postwarden.dll.debug Postwarden.dll )
    mv "$stage/Postwarden.dll.debug" "$out/dist/debug-$arch/Postwarden.dll.debug"

    local entries=("Postwarden.dll=$stage/Postwarden.dll" "LICENSE.txt=$src/LICENSE")
    local f
    for f in "${guide_files[@]}" "${shot_files[@]}"; do entries+=("$f=$src/$f"); done
    python3 "$src/scripts/make_zip.py" "$out/dist/$name.zip" "$name" "${entries[@]}"
    cp "$stage/Postwarden.dll" "$out/$name.dll"
  done
  ( cd "$out/dist" && sha256sum Postwarden-*.zip > SHA256SUMS )
}

# Two copies of the commit at different depths under different names: no path
# of either may reach the binaries.
mkdir -p "$work/a/postwarden" "$work/bb/second/copy-of-postwarden"
git archive "$commit" | tar -x -C "$work/a/postwarden"
git archive "$commit" | tar -x -C "$work/bb/second/copy-of-postwarden"
build_tree "$work/a/postwarden" "$work/a/out"
build_tree "$work/bb/second/copy-of-postwarden" "$work/bb/out"

echo "=== release: comparing the two builds"
same=1
for rel in $(cd "$work/a/out" && ls Postwarden-*.dll && find dist -type f | sort); do
  if cmp -s "$work/a/out/$rel" "$work/bb/out/$rel"; then
    echo "  identical: $rel"
  else
    echo "  DIFFERENT: $rel" >&2
    same=0
  fi
done
[ "$same" = 1 ] || { echo "release: the two builds differ; dist/ is left as it was" >&2; exit 1; }

echo "=== release: checking the DLLs"
for arch in x86 x64; do
  tc=${toolchain[$arch]}
  dll="$work/a/out/Postwarden-$version-$arch.dll"
  cmake -DOBJDUMP="$tc-w64-mingw32-objdump" -DDLL="$dll" -P "$root/tests/e2e/check_exports.cmake"
  cmake -DOBJDUMP="$tc-w64-mingw32-objdump" -DDLL="$dll" -P "$root/tests/e2e/check_imports.cmake"
  python3 "$root/scripts/check_version.py" "$dll" "$version"
done

rm -rf dist
cp -r "$work/a/out/dist" dist
echo "=== release: $commit"
for arch in x86 x64; do
  printf '  %-32s DLL %8d bytes (unstripped %d), zip %8d bytes\n' "Postwarden-$version-$arch" \
    "$(stat -c %s "$work/a/out/Postwarden-$version-$arch.dll")" \
    "$(stat -c %s "$work/a/out/build-$arch/bin/Postwarden.dll")" \
    "$(stat -c %s "dist/Postwarden-$version-$arch.zip")"
done
cat dist/SHA256SUMS
