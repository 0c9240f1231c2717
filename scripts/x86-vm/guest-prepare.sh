#!/bin/sh
# Run once inside the new guest, its disk kept: makes the Wine prefix the
# tests start from, so that each run does not spend minutes on it. It is
# made at this tree's path and kept with the system for every clone's runs.
tree=$1
prefix=/var/lib/postwarden/wineprefix
mkdir -p "$prefix" "$tree/build/win32/wineprefix"
mount --bind "$prefix" "$tree/build/win32/wineprefix"
"$tree/build/win32/wine-run.sh" --prepare-prefix
status=$?
# The prefix is kept and used from other clones, at other paths: a path of
# this one in its registry would point nowhere there.
win=$(printf 'Z:%s' "$tree" | sed 's|/|\\\\|g')
if [ $status = 0 ] && grep -l -F -e "$tree" -e "$win" "$prefix"/*.reg; then
  echo "guest-prepare: the Wine prefix names this clone's path" >&2
  status=1
fi
umount "$tree/build/win32/wineprefix"
echo $status > "$tree/build/x86-vm/prepare-status"
exit $status
