# SPDX-License-Identifier: LGPL-2.1-or-later
# root.sh — sourced by the set-up scripts. root_prefix prints what runs a command as
# root: nothing for root, "sudo" where sudo is installed; it fails where neither is
# the case, so a script can say what it needs before doing any work.
root_prefix() {
  if [ "$(id -u)" -eq 0 ]; then return 0; fi
  if command -v sudo >/dev/null 2>&1; then
    echo sudo
    return 0
  fi
  return 1
}
