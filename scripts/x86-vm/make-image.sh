#!/usr/bin/env bash
# Makes the i386 Debian system the x86 build's tests run in: a disk image with
# 32-bit Wine, Xvfb, the Japanese fonts the forms use and CMake, and the 686
# kernel with its initial RAM disk beside it, booted by qemu-system-i386.
#   make-image.sh OUT_DIR
# The i386 packages' maintainer scripts run through qemu-user, registered
# with binfmt_misc for i386 programs, since this kernel cannot run them.
set -euo pipefail
out=$1
here=$(cd "$(dirname "$0")" && pwd)

if ! arch-test i386 >/dev/null 2>&1; then
  mountpoint -q /proc/sys/fs/binfmt_misc || mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc
  if [ ! -e /proc/sys/fs/binfmt_misc/qemu-i386 ]; then
    printf '%s' ':qemu-i386:M::\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00:\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:/usr/bin/qemu-i386-static:F' \
      > /proc/sys/fs/binfmt_misc/register
  fi
  arch-test i386
fi

rootfs=$out/rootfs
rm -rf "$rootfs" "$out/disk.img"
mkdir -p "$out"
packages=$(grep -v '^#' "$here/packages.txt" | tr -s ' \n' ',' | sed 's/^,//; s/,$//')
mmdebstrap --mode=root --arch=i386 --variant=minbase --include="$packages" \
  --essential-hook="mkdir -p \"\$1/etc/initramfs-tools\" && cp -r '$here/initramfs/.' \"\$1/etc/initramfs-tools/\"" \
  --customize-hook="install -m 755 '$here/init.sh' \"\$1/sbin/postwarden-init\"" \
  --customize-hook='chroot "$1" fc-cache -s' \
  --customize-hook='rm -rf "$1"/var/cache/apt/archives/*.deb "$1"/var/lib/apt/lists/*' \
  bookworm "$rootfs" \
  "deb http://deb.debian.org/debian bookworm main" \
  "deb http://deb.debian.org/debian bookworm-updates main" \
  "deb http://deb.debian.org/debian-security bookworm-security main"

cp "$rootfs"/boot/vmlinuz-* "$out/vmlinuz"
cp "$rootfs"/boot/initrd.img-* "$out/initrd.img"
# Room for the Wine prefix and the run's own files beside the system.
size_mb=$(( $(du -sm "$rootfs" | cut -f1) + 1536 ))
mke2fs -q -t ext4 -L root -d "$rootfs" "$out/disk.img" "${size_mb}M"
rm -rf "$rootfs"
