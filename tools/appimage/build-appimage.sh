#!/usr/bin/env bash
# Makes the desktop's AppImage from an install tree (the folder `cmake
# --install` filled: bin/, lib/, share/). The tree becomes the AppDir's usr/;
# at the AppDir's root stand AppRun (which starts usr/bin/<program>, the
# launcher's Exec), the launcher, its icon (256 px) and .DirIcon.
#
#   tools/appimage/build-appimage.sh --runtime RUNTIME [--appdir DIR] INSTALL_TREE OUT
#
# OUT is the AppImage's path; an existing folder (or a path ending in /) gets
# <Name>-<version>-<arch>.AppImage in it, the name from the launcher and the
# version from the AppStream metadata's newest release. --appdir keeps the
# AppDir there (replaced if present) instead of in a temporary folder.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"

usage() {
  echo "usage: $0 --runtime RUNTIME [--appdir DIR] INSTALL_TREE OUT" >&2
  exit 2
}
runtime="" appdir=""
while [ $# -gt 0 ]; do
  case "$1" in
    --runtime) [ $# -ge 2 ] || usage; runtime="$2"; shift 2 ;;
    --appdir) [ $# -ge 2 ] || usage; appdir="$2"; shift 2 ;;
    --) shift; break ;;
    -*) usage ;;
    *) break ;;
  esac
done
[ $# -eq 2 ] && [ -n "$runtime" ] || usage
tree="$1" out="$2"
fail() { echo "build-appimage: $*" >&2; exit 1; }

[ -d "$tree/share/applications" ] || fail "$tree is not an install tree (no share/applications)"
shopt -s nullglob
launchers=("$tree"/share/applications/*.desktop)
[ ${#launchers[@]} -eq 1 ] || fail "$tree/share/applications must hold exactly one launcher"
launcher="${launchers[0]}"
entry() { sed -n "s/^$1=//p" "$launcher" | head -n 1; }
icon="$(entry Icon)"
program="$(entry Exec)"
program="${program%% *}"
name="$(entry Name)"
[ -n "$icon" ] && [ -n "$program" ] && [ -n "$name" ] || fail "$launcher lacks Icon, Exec or Name"
[ -x "$tree/bin/$program" ] || fail "$tree/bin/$program (the launcher's Exec) is missing"
icon_png="share/icons/hicolor/256x256/apps/$icon.png"
[ -f "$tree/$icon_png" ] || fail "$tree/$icon_png is missing"

if [ -d "$out" ] || [ "${out%/}" != "$out" ]; then
  metainfo=("$tree"/share/metainfo/*.xml)
  [ ${#metainfo[@]} -ge 1 ] || fail "no AppStream metadata under $tree/share/metainfo to take the version from"
  version="$(grep -o '<release [^>]*version="[^"]*"' "${metainfo[0]}" | head -n 1 | sed 's/.*version="\([^"]*\)"/\1/')"
  [ -n "$version" ] || fail "${metainfo[0]} names no release"
  out="${out%/}/${name// /_}-$version-$(uname -m).AppImage"
fi

if [ -z "$appdir" ]; then
  work="$(mktemp -d)"
  trap 'rm -rf "$work"' EXIT
  appdir="$work/AppDir"
fi
rm -rf "$appdir"
mkdir -p "$appdir/usr"
cp -a "$tree/." "$appdir/usr/"
cp "$launcher" "$appdir/"
cp "$tree/$icon_png" "$appdir/$icon.png"
ln -s "$icon.png" "$appdir/.DirIcon"
cat >"$appdir/AppRun" <<APPRUN
#!/bin/sh
# Starts $name from this AppDir with the arguments the AppImage was given.
exec "\$(dirname "\$0")/usr/bin/$program" "\$@"
APPRUN
chmod 755 "$appdir/AppRun"

"$here/appdir-to-appimage.sh" "$runtime" "$appdir" "$out"
echo "$out"
