#!/bin/sh
# The guest's first and only process: mounts the host's tree over 9p at the
# path it has on the host, so the build's absolute paths hold, runs the job
# the kernel command line names from that tree, and powers off.
PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
export PATH
mountpoint -q /proc || mount -t proc proc /proc
mountpoint -q /sys || mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev 2>/dev/null
mkdir -p /dev/pts /dev/shm
mount -t devpts devpts /dev/pts
mount -t tmpfs tmpfs /dev/shm
mount -t tmpfs tmpfs /run
mount -t tmpfs tmpfs /tmp
mount -o remount,rw /
ip link set lo up 2>/dev/null
share= job=
for word in $(cat /proc/cmdline); do
  case "$word" in
    postwarden.share=*) share=${word#postwarden.share=} ;;
    postwarden.job=*) job=${word#postwarden.job=} ;;
  esac
done
# Without a cache, pages Wine maps from a program on the share can read as
# zeros (a call into the import thunks then faults at address zero); the
# tree does not change on the host while the guest runs.
modprobe 9pnet_virtio
modprobe 9p
mkdir -p "$share"
if mount -t 9p -o trans=virtio,version=9p2000.L,msize=524288,access=any,cache=loose tree "$share"; then
  HOME=/root sh "$share/scripts/x86-vm/guest-$job.sh" "$share"
  echo "postwarden-guest: job $job ended with status $?"
else
  echo "postwarden-guest: the host's tree could not be mounted at $share"
fi
sync
# Read-only before power-off, so a kept disk (the prepare job's) is left
# clean, with no journal to replay.
umount "$share" 2>/dev/null
# The kept disk holds nothing of the clone that made it, not even its path.
rmdir -p "$share" 2>/dev/null
mount -o remount,ro /
echo o > /proc/sysrq-trigger
sleep 60
