#!/usr/bin/env bash
# The x86 build's tests, run in a small emulated i386 Debian system: this
# machine's kernel cannot run 32-bit programs and has no KVM, so the 686
# kernel boots under qemu-system-i386 (TCG) and runs 32-bit Wine there.
#   scripts/test-x86.sh [CTEST OPTION...]     e.g. -R e2e_send
# Builds the win32 preset, makes the system's image under build/x86-vm once
# (again when its recipe in scripts/x86-vm changes), boots it with this tree
# shared over 9p at its own path, runs `ctest --preset win32` inside and
# exits with ctest's status. The log is build/x86-vm/run/ctest.log; the
# tests' own files are in build/win32/Testing.
set -euo pipefail
cd "$(dirname "$0")/.."
tree=$PWD
vm=$tree/build/x86-vm
recipe=$tree/scripts/x86-vm
bash scripts/setup.sh x86

cmake --preset win32 >/dev/null
cmake --build --preset win32 -j "$(nproc)"

boot() {  # JOB SNAPSHOT(on|off)
  timeout "${POSTWARDEN_X86_TIMEOUT:-5400}" qemu-system-i386 \
    -M pc -cpu max,-smap -m 2048 -smp 2 -accel tcg,thread=multi \
    -nographic -no-reboot -nic none \
    -kernel "$vm/vmlinuz" -initrd "$vm/initrd.img" \
    -append "root=/dev/vda rw console=ttyS0 panic=1 quiet loglevel=3 init=/sbin/postwarden-init postwarden.share=$tree postwarden.job=$1" \
    -drive "file=$vm/disk.img,if=virtio,format=raw,snapshot=$2" \
    -virtfs "local,path=$tree,mount_tag=tree,security_model=none,id=tree" </dev/null
}

# The recipe: every file of scripts/x86-vm but the test run's own script.
hash=$(cd "$recipe" && find . -type f ! -name guest-test.sh | LC_ALL=C sort | xargs sha256sum | sha256sum | cut -d' ' -f1)
if [ "$(cat "$vm/recipe.sha256" 2>/dev/null)" != "$hash" ] || [ ! -f "$vm/disk.img" ]; then
  echo "=== x86: making the i386 system (once per recipe)"
  rm -f "$vm/recipe.sha256"
  start=$SECONDS
  bash "$recipe/make-image.sh" "$vm"
  echo "=== x86: preparing its Wine prefix"
  rm -f "$vm/prepare-status"
  boot prepare off || true
  if [ "$(cat "$vm/prepare-status" 2>/dev/null)" != 0 ]; then
    echo "test-x86: the guest could not prepare its Wine prefix" >&2
    exit 1
  fi
  echo "$hash" > "$vm/recipe.sha256"
  echo "=== x86: system made in $((SECONDS - start)) s"
fi

run=$vm/run
rm -rf "$run"
mkdir -p "$run"
printf '%s ' "$@" > "$run/ctest-args"
echo "=== x86: tests inside the i386 system"
start=$SECONDS
boot test on || true
echo "=== x86: run took $((SECONDS - start)) s"
if [ ! -f "$run/status" ]; then
  echo "test-x86: the guest ended without a test status" >&2
  exit 1
fi
exit "$(cat "$run/status")"
