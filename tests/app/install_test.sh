#!/usr/bin/env bash
# Installs the build into a scratch prefix as `cmake --install` does for a user and checks what
# a desktop needs: the program, a valid desktop entry that opens pictures with it, and its icon.
# Usage: install_test.sh BUILD_FOLDER
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() {
  echo "$*" >&2
  exit 1
}
[ -x "$prefix/bin/lustrowidy" ] || fail "bin/lustrowidy is not installed"
[ -x "$prefix/bin/lustrowidy-cli" ] || fail "bin/lustrowidy-cli is not installed"
entry="$prefix/share/applications/lustrowidy.desktop"
[ -f "$entry" ] || fail "the desktop entry is not installed"
grep -qx 'Exec=lustrowidy %f' "$entry" || fail "the desktop entry does not pass the file"
for type in bmp png jpeg tiff webp; do
  grep -q "^MimeType=.*image/$type;" "$entry" || fail "the desktop entry does not offer $type pictures"
done
grep -qx 'Icon=lustrowidy' "$entry" || fail "the desktop entry names no icon"
grep -qx 'Exec=lustrowidy --studio %f' "$entry" || fail "the desktop entry offers no print studio"
for size in 16 32 48 256; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/lustrowidy.png"
  [ -s "$icon" ] || fail "no ${size}x${size} icon"
  [ "$(head -c 8 "$icon" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "$icon is no PNG"
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$entry"
else
  echo "desktop-file-validate is not installed (Debian package desktop-file-utils): not validated"
fi
echo "installed and checked under $prefix"
