#!/usr/bin/env bash
# SPDX-License-Identifier: LGPL-2.1-or-later
# Installs a build tree configured for the default prefix as scripts/build.sh does,
# into the real system folders (/usr/local and Fcitx's own addon directory), then
# starts fcitx5 as a desktop session starts it, with no setting that points at the
# addon, and types into it; then uninstalls, which removes the addon's link from
# Fcitx's directory too. Around that: an install that finds another install's library
# where the link goes refuses before it writes anything, and an uninstall leaves a
# file that has taken the link's place since. It runs in a private mount namespace
# over scratch layers of those two folders, so the machine is left as it was (an
# install of its own there, as scripts/build.sh leaves it, included: that is checked),
# and removes the install manifest it made, which names the real system paths. It
# needs root and mount namespaces (Linux); elsewhere it is skipped.
# Usage: system_install_test.sh <build dir> <unsanitized addon library or ""> <python3 with PyGObject>
set -euo pipefail
build=$(realpath "$1")
plain=$2
python=$3
here=$(dirname "$(realpath "$0")")
skip=77

fcitx_dir=$(pkg-config --variable=libdir Fcitx5Core)/fcitx5
link=$fcitx_dir/marigold-tinkle.so
library=/usr/local/lib/fcitx5/marigold-tinkle.so

if [ "${TINKLE_IN_MOUNT_NAMESPACE:-}" != 1 ]; then
  prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")
  if [ "$prefix" != /usr/local ]; then echo "the tree is configured for $prefix, not /usr/local"; exit $skip; fi
  if [ "$(id -u)" -ne 0 ]; then echo "needs root"; exit $skip; fi
  if ! refused=$(unshare --mount --propagation private true 2>&1); then
    echo "needs a private mount namespace: $refused"
    exit $skip
  fi
  # What the machine has where the install writes, which must be the same afterwards.
  machine() { ls -ld --time-style=full-iso "$link" "$library" 2>&1 || true; cksum "$library" 2>&1 || true; }
  before=$(machine)
  status=0
  TINKLE_IN_MOUNT_NAMESPACE=1 unshare --mount --propagation private bash "$0" "$@" || status=$?
  after=$(machine)
  if [ "$after" != "$before" ]; then
    echo "the machine's own install changed:"
    echo "$before"
    echo "became"
    echo "$after"
    status=1
  fi
  exit $status
fi

scratch=$(mktemp -d)
trap 'umount -l /usr/local "$fcitx_dir" 2>/dev/null || true; rm -rf "$scratch" "$build/install_manifest.txt"' EXIT
# Writes to $1 land in a scratch layer over it, seen only inside this namespace.
overlay() {
  local name
  name=$(basename "$1")
  mkdir -p "$scratch/$name/upper" "$scratch/$name/work"
  mount -t overlay overlay -o "lowerdir=$1,upperdir=$scratch/$name/upper,workdir=$scratch/$name/work" "$1" ||
    { echo "cannot put a scratch layer over $1"; exit $skip; }
}
overlay /usr/local
overlay "$fcitx_dir"

status=0
fail() { echo "$1"; status=1; }
# Puts a file of another install where the link goes, in place of whatever stands
# there (nothing, or the machine's own install), and never writes through a link.
foreign_file_at_link() {
  rm -f "$link"
  echo "$1" >"$link"
}

foreign_file_at_link "another install's library"
if cmake --install "$build" >"$scratch/refused.log" 2>&1; then fail "installed over another install's library"; fi
grep -q "is another install of" "$scratch/refused.log" || fail "refused without saying why: $(cat "$scratch/refused.log")"
written=$(find "$scratch/local/upper" -mindepth 1)
[ -z "$written" ] || fail "a refused install wrote: $written"
rm "$link"

cmake --install "$build" >/dev/null
[ "$(readlink "$link")" = "$library" ] || fail "no link to $library in $fcitx_dir"
# The daemon cannot load a sanitized library; use the plain build of the same sources.
if [ -n "$plain" ]; then cp "$plain" "$library"; fi
"$python" "$here/installed_addon_test.py" || status=1

cmake --build "$build" --target uninstall >/dev/null
for file in "$link" "$library" /usr/local/share/marigold-tinkle; do
  if [ -e "$file" ] || [ -L "$file" ]; then fail "left after uninstall: $file"; fi
done

cmake --install "$build" >/dev/null
foreign_file_at_link "a package's library"
cmake --build "$build" --target uninstall >"$scratch/uninstall.log" 2>&1 || fail "uninstall failed: $(cat "$scratch/uninstall.log")"
[ "$(cat "$link")" = "a package's library" ] || fail "uninstall removed a file that took the link's place"
grep -q "$link: left in place" "$scratch/uninstall.log" || fail "uninstall did not say it left $link"
[ ! -e "$library" ] || fail "left after uninstall: $library"
exit $status
