#!/usr/bin/env bash
# SPDX-License-Identifier: LGPL-2.1-or-later
# Installs a build tree into a scratch prefix and uninstalls it again: every file
# lands under the prefix (the addon in <libdir>/fcitx5, like every Fcitx addon), and
# the uninstall target removes what was installed and nothing else, or, without the
# rights, nothing at all.
# Usage: install_test.sh <build dir>
set -euo pipefail
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch" "$build/install_manifest.txt"' EXIT
prefix=$scratch/prefix
other=$prefix/share/fcitx5/addon/other-addon.conf
mkdir -p "$(dirname "$other")"
echo "[Addon]" >"$other"

status=0
fail() { echo "$1"; status=1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
libdir=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:PATH=//p' "$build/CMakeCache.txt")
for file in "$libdir/fcitx5/marigold-tinkle.so" share/fcitx5/addon/marigold-tinkle.conf \
  share/fcitx5/inputmethod/marigold-tinkle-bopomofo.conf bin/quillmark-phrases \
  share/doc/marigold-tinkle/LICENSE share/doc/marigold-tinkle/LICENSES/LGPL-2.1-or-later.txt; do
  [ -f "$prefix/$file" ] || fail "not installed: $file"
done
while IFS= read -r file; do
  case "$file" in "$prefix"/*) ;; *) fail "installed outside the prefix: $file" ;; esac
done <"$build/install_manifest.txt"

# Without the right to write the prefix, the uninstall removes nothing and says why.
# Its folders are made read-only; root, for whom that alone changes nothing, gives up
# the capability to override it.
without_rights() {
  if [ "$(id -u)" -eq 0 ]; then
    setpriv --bounding-set -dac_override "$@"
  else
    "$@"
  fi
}
installed=$(find "$prefix" | sort)
find "$prefix" -type d -exec chmod a-w {} +
if without_rights cmake -P "$build/uninstall.cmake" >"$scratch/denied.log" 2>&1; then
  fail "uninstalled without the right to write the prefix"
fi
find "$prefix" -type d -exec chmod u+w {} +
[ "$(find "$prefix" | sort)" = "$installed" ] || fail "an uninstall without the rights removed files"
said=$(tr -s ' \n' ' ' <"$scratch/denied.log")
case "$said" in
  *"permission denied"*"run the uninstall as root, or through sudo"*"sudo cmake --build"*) ;;
  *) fail "a denied uninstall did not say why: $said" ;;
esac

cmake --build "$build" --target uninstall >/dev/null
left=$(find "$prefix" -type f ! -path "$other")
[ -z "$left" ] || fail "left after uninstall: $left"
[ -f "$other" ] || fail "uninstall removed a file it had not installed"
for folder in share/marigold-tinkle share/doc/marigold-tinkle; do
  [ ! -e "$prefix/$folder" ] || fail "left after uninstall: $folder"
done
exit $status
