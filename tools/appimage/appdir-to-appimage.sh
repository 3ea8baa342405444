#!/usr/bin/env bash
# Makes an AppImage (type 2) of an AppDir: the runtime, then the AppDir as a
# squashfs image (Debian's mksquashfs, zstd, every file owned by root).
#
#   tools/appimage/appdir-to-appimage.sh RUNTIME APPDIR OUT
set -euo pipefail

if [ $# -ne 3 ]; then
  echo "usage: $0 RUNTIME APPDIR OUT" >&2
  exit 2
fi
runtime="$1" appdir="$2" out="$3"

[ -f "$appdir/AppRun" ] || { echo "$appdir has no AppRun" >&2; exit 1; }
# The format's mark in the runtime's ELF header: "AI" and 2 at bytes 8 to 10.
if [ "$(od -An -tx1 -j8 -N3 "$runtime" | tr -d ' \n')" != "414902" ]; then
  echo "$runtime is not an AppImage runtime (no AI 2 mark at byte 8)" >&2
  exit 1
fi
command -v mksquashfs >/dev/null || { echo "mksquashfs is missing (run scripts/setup)" >&2; exit 1; }

# Built beside the output and renamed over it, so a reader never sees half an image.
out_dir="$(dirname "$out")"
mkdir -p "$out_dir"
work="$(mktemp -d "$out_dir/.appimage-XXXXXX")"
trap 'rm -rf "$work"' EXIT
mksquashfs "$appdir" "$work/payload.squashfs" -root-owned -noappend -no-xattrs -comp zstd -quiet -no-progress \
  >/dev/null
cat "$runtime" "$work/payload.squashfs" >"$work/image"
chmod 755 "$work/image"
mv -f "$work/image" "$out"
