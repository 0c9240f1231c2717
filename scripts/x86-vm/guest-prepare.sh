#!/bin/sh
# Run once inside the new guest, its disk kept: makes the Wine prefix the
# tests start from, so that each run does not spend minutes on it.
tree=$1
prefix=/var/lib/postwarden/wineprefix
mkdir -p "$prefix" "$tree/build/win32/wineprefix"
mount --bind "$prefix" "$tree/build/win32/wineprefix"
"$tree/build/win32/wine-run.sh" --prepare-prefix
status=$?
umount "$tree/build/win32/wineprefix"
echo $status > "$tree/build/x86-vm/prepare-status"
exit $status
