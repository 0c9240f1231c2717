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
# One display and one Wine server for the whole run, which keeps Wine's own
# services up from one test to the next: started anew for each test they cost
# minutes here. They are started before the tests, with no output of theirs:
# a service started by a test would hold that test's output open, and ctest
# would wait for it to end.
Xvfb :77 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
export DISPLAY=:77
for second in $(seq 60); do [ -e /tmp/.X11-unix/X77 ] && break; sleep 1; done
WINEPREFIX=$tree/build/win32/wineprefix wineserver -p
"$tree/build/win32/wine-run.sh" cmd /c exit </dev/null >/dev/null 2>&1
# Wine's desktop likewise: a process that finds none starts explorer and gives
# it ten seconds, which under emulation is not always enough, and then has no
# windows. One hidden window held for the whole run keeps the desktop up; a
# try that timed out leaves explorer starting, so the next one finds it.
ready=/tmp/postwarden-desktop-ready
for try in 1 2 3 4 5 6; do
  rm -f "$ready"
  "$tree/build/win32/wine-run.sh" "$tree/build/win32/bin/hold_desktop.exe" 'Z:\tmp\postwarden-desktop-ready' \
    </dev/null >/dev/null 2>&1 &
  holder=$!
  while kill -0 "$holder" 2>/dev/null && [ ! -e "$ready" ]; do sleep 1; done
  [ -e "$ready" ] && break
done
[ -e "$ready" ] || echo "postwarden-guest: Wine's desktop did not come up; tests that show windows may fail"
# Under emulation a test can take many minutes: what runs is shown every few
# minutes, so a wait can be told from a hang.
( while sleep 300; do echo "postwarden-guest: running:"; ps -eo etime=,time=,args= | grep -E '\.exe|ctest' | grep -v grep; done ) &
# shellcheck disable=SC2086
{ ctest --preset win32 $args; echo $? > "$run/status"; } 2>&1 | tee "$run/ctest.log"
WINEPREFIX=$tree/build/win32/wineprefix wineserver -k
exit "$(cat "$run/status")"
