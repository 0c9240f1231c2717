#!/bin/sh
# Runs the x86 build's tests inside the guest, on the host's tree, in a copy
# of the prepared Wine prefix that ends with the guest. The log and the
# status go to the run folder on the host.
tree=$1
run=$tree/build/x86-vm/run
mkdir -p "$tree/build/win32/wineprefix"
mount --bind /var/lib/postwarden/wineprefix "$tree/build/win32/wineprefix"
cd "$tree" || exit 1
# Wine names files in the system's character set: without UTF-8 the demo's
# signature files, named in Japanese, cannot be read or written.
export LANG=C.UTF-8
args=$(cat "$run/ctest-args" 2>/dev/null)
echo "postwarden-guest: $(nproc) processors, $(free -m | awk '/^Mem:/ {print $2}') MB"
Xvfb :77 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
export DISPLAY=:77
for second in $(seq 60); do [ -e /tmp/.X11-unix/X77 ] && break; sleep 1; done
# Under emulation a test can take many minutes: what runs is shown every few
# minutes, so a wait can be told from a hang.
( while sleep 300; do echo "postwarden-guest: running:"; ps -eo etime=,time=,args= | grep -E '\.exe|ctest' | grep -v grep; done ) &
# shellcheck disable=SC2086
{ sh "$tree/scripts/wine-session.sh" "$tree/build/win32" ctest --preset win32 $args; echo $? > "$run/status"; } 2>&1 |
  tee "$run/ctest.log"
exit "$(cat "$run/status")"
