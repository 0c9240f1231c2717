#!/usr/bin/env bash
# The x86 build's tests, run in a small emulated i386 Debian system: this
# machine's kernel cannot run 32-bit programs and has no KVM, so the 686
# kernel boots under qemu-system-i386 (TCG) and runs 32-bit Wine there.
#   scripts/test-x86.sh [CTEST OPTION...]     e.g. -R e2e_send
# Builds the win32 preset, boots the system with this tree shared over 9p at
# its own path, runs `ctest --preset win32` inside and exits with ctest's
# status. The log is build/x86-vm/run/ctest.log; the tests' own files are in
# build/win32/Testing.
#
# The system (kernel, initial RAM disk, and a disk image holding a prepared
# Wine prefix) is made once per machine and recipe and kept outside the clone,
# in /var/cache/postwarden-x86-vm/RECIPE-HASH/ (POSTWARDEN_X86_CACHE names
# another folder), so other clones and CI's reuse it. Test runs boot it with
# its disk in snapshot mode: nothing a run does reaches the kept system.
set -euo pipefail
cd "$(dirname "$0")/.."
tree=$PWD
recipe=$tree/scripts/x86-vm
cache=${POSTWARDEN_X86_CACHE:-/var/cache/postwarden-x86-vm}
bash scripts/setup.sh x86

# Configured first: the system's Wine prefix is prepared with the build's
# wine-run.sh, which the system does not wait for the build to be made.
cmake --preset win32 >/dev/null

boot() {  # SYSTEM_DIR JOB SNAPSHOT(on|off)
  timeout "${POSTWARDEN_X86_TIMEOUT:-5400}" qemu-system-i386 \
    -M pc -cpu max,-smap -m 2048 -smp 2 -accel tcg,thread=multi \
    -nographic -no-reboot -nic none \
    -kernel "$1/vmlinuz" -initrd "$1/initrd.img" \
    -append "root=/dev/vda rw console=ttyS0 panic=1 quiet loglevel=3 init=/sbin/postwarden-init postwarden.share=$tree postwarden.job=$2" \
    -drive "file=$1/disk.img,if=virtio,format=raw,snapshot=$3" \
    -virtfs "local,path=$tree,mount_tag=tree,security_model=none,id=tree" </dev/null
}

# Makes the system into a new folder beside the kept ones, which is renamed
# into place only once complete: a run stopped halfway leaves a folder that
# no run uses, and the next run that makes the system removes it.
make_system() {  # HASH
  local partial start
  rm -rf "$cache/$1".partial.*
  partial=$(mktemp -d "$cache/$1.partial.XXXXXX")
  echo "=== x86: making the i386 system (once per machine and recipe) in $cache"
  start=$SECONDS
  bash "$recipe/make-image.sh" "$partial"
  echo "=== x86: preparing its Wine prefix"
  mkdir -p "$tree/build/x86-vm"
  rm -f "$tree/build/x86-vm/prepare-status"
  boot "$partial" prepare off || true
  if [ "$(cat "$tree/build/x86-vm/prepare-status" 2>/dev/null)" != 0 ]; then
    echo "test-x86: the guest could not prepare its Wine prefix" >&2
    rm -rf "$partial"
    return 1
  fi
  echo "$1" > "$partial/recipe.sha256"
  chmod 755 "$partial"
  rm -rf "${cache:?}/$1"
  mv -T "$partial" "$cache/$1"
  echo "=== x86: system made in $((SECONDS - start)) s"
}

# Systems of other recipes go once a new one is made, unless a run is using
# them (its lock is held).
prune_others() {  # HASH
  local entry name
  for entry in "$cache"/*; do
    name=${entry##*/}
    name=${name%%.partial.*}
    case $name in "$1" | locks) continue ;; esac
    (
      flock -n -x 8 || exit 0
      echo "=== x86: removing the system of an old recipe: $entry"
      rm -rf "$entry"
    ) 8>"$cache/locks/$name"
  done
}

# The recipe: every file of scripts/x86-vm but the test run's own script, and
# the Wine prefix's settings, which the prepared prefix holds.
hash=$( { (cd "$recipe" && find . -type f ! -name guest-test.sh | LC_ALL=C sort | xargs sha256sum)
          sha256sum < scripts/wine-run.sh.in; } | sha256sum | cut -c1-16)
if ! mkdir -p "$cache/locks" 2>/dev/null || [ ! -w "$cache/locks" ]; then
  echo "test-x86: cannot write to $cache; set POSTWARDEN_X86_CACHE to a folder of yours" >&2
  exit 1
fi
system=$cache/$hash

# A run holds its system's lock shared while it uses it; making the system
# holds it exclusive, so two runs at once make it once, and neither uses it
# half-made.
exec 9>"$cache/locks/$hash"
made=
while :; do
  flock -s 9
  [ -f "$system/recipe.sha256" ] && break
  flock -x 9
  if [ ! -f "$system/recipe.sha256" ]; then
    make_system "$hash"
    made=1
  fi
done
[ -z "$made" ] || prune_others "$hash"
# Clones from before the system was kept outside them hold one of their own.
rm -f "$tree/build/x86-vm"/{disk.img,vmlinuz,initrd.img,recipe.sha256}

cmake --build --preset win32 -j "$(nproc)"

run=$tree/build/x86-vm/run
rm -rf "$run"
mkdir -p "$run"
printf '%s ' "$@" > "$run/ctest-args"
echo "=== x86: tests inside the i386 system ($system)"
start=$SECONDS
boot "$system" test on || true
echo "=== x86: run took $((SECONDS - start)) s"
# The guest's console output may be cut short or garbled; the log on the
# share is whole, and its summary is what a reader of this output looks for.
if [ -f "$run/ctest.log" ]; then
  echo "=== x86: ctest's summary (build/x86-vm/run/ctest.log)"
  if grep -q 'tests passed, .* tests failed out of' "$run/ctest.log"; then
    sed -n '/tests passed, .* tests failed out of/,$p' "$run/ctest.log" | tr -d '\r'
  else
    tail -n 20 "$run/ctest.log" | tr -d '\r'
  fi
fi
if [ ! -f "$run/status" ]; then
  echo "test-x86: the guest ended without a test status" >&2
  exit 1
fi
exit "$(cat "$run/status")"
