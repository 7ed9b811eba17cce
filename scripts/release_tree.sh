# SPDX-License-Identifier: LGPL-2.1-or-later
# release_tree.sh — sourced by build.sh. release_tree PREFIX prints the build tree, under
# the checkout's build/, that installs into PREFIX (an absolute path). Each prefix has a
# tree of its own, so that each install's manifest, and the uninstall that reads it,
# stay that install's: build/release for /usr/local, build/release-home-me-.local for
# /home/me/.local. A tree already configured for another prefix is never taken over.
release_tree() {
  local base=build/release
  if [ "$1" != /usr/local ]; then base=build/release$(tr / - <<<"$1"); fi
  local tree=$base number=1
  while [ -f "$tree/CMakeCache.txt" ] &&
    [ "$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$tree/CMakeCache.txt")" != "$1" ]; do
    number=$((number + 1))
    tree=$base-$number
  done
  echo "$tree"
}
