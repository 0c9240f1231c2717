#!/bin/sh
# Runs a command, usually ctest, in one Wine session for a whole test run:
#   wine-session.sh BUILD_DIR COMMAND [ARGS...]
# BUILD_DIR holds the build's wine-run.sh and its bin/hold_desktop.exe; DISPLAY
# must name a running X server. The command's exit status is the script's.
#
# One Wine server for the run keeps Wine's own services up from one test to
# the next: started anew for each test they cost seconds here and minutes
# under emulation. They are started before the command, with no output of
# theirs: a service started by a test would hold that test's output open, and
# ctest would wait for it to end.
#
# Wine's desktop likewise. A process that finds no desktop starts explorer and
# gives it ten seconds, which under load is not always enough; and explorer
# ends once the last window on its desktop is gone, so a process that starts
# just then finds a desktop on its way out. Either way that process gets no
# windows, and a send that cannot ask is held back. One hidden window held for
# the whole run keeps the desktop up; a try that timed out leaves explorer
# starting, so the next one finds it.
build=$(cd "$1" && pwd) || exit 2
shift
export WINEPREFIX="$build/wineprefix"
# A prefix is made, or given new settings, by a server that must end before
# the run's own starts: making it waits for its server to end, which a server
# that stays never does.
"$build/wine-run.sh" cmd /c exit </dev/null >/dev/null 2>&1
wineserver -w
wineserver -p
"$build/wine-run.sh" cmd /c exit </dev/null >/dev/null 2>&1

ready=$(mktemp -d)/desktop-ready
ready_win=$("$build/wine-run.sh" winepath -w "$ready" 2>/dev/null | tr -d '\r')
for try in 1 2 3 4 5 6; do
  rm -f "$ready"
  "$build/wine-run.sh" "$build/bin/hold_desktop.exe" "$ready_win" </dev/null >/dev/null 2>&1 &
  holder=$!
  while kill -0 "$holder" 2>/dev/null && [ ! -e "$ready" ]; do sleep 1; done
  [ -e "$ready" ] && break
done
[ -e "$ready" ] || echo "wine-session: Wine's desktop did not come up; tests that show windows may fail" >&2
rm -rf "$(dirname "$ready")"

"$@"
status=$?
wineserver -k
wait
exit $status
