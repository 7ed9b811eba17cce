# SPDX-License-Identifier: LGPL-2.1-or-later
# root.sh — sourced by the set-up scripts. find_root WHAT sets as_root to what runs a
# command as root: nothing for root, "sudo" where sudo lets this user run commands as
# root. It asks sudo there and then (for the password where there is a terminal; without
# one sudo may not ask), so a script learns before any work whether it may do WHAT.
# Where it may not, find_root fails and no_root says why.
find_root() {
  as_root=""
  if [ "$(id -u)" -eq 0 ]; then return 0; fi
  if ! command -v sudo >/dev/null 2>&1; then
    no_root="sudo is not installed"
    return 1
  fi
  if has_terminal; then
    echo "$1 needs root: asking sudo now, before any work." >&2
    sudo true || { no_root="sudo refused"; return 1; }
    keep_sudo_fresh
  else
    sudo -n true || { no_root="sudo refused (with no terminal, sudo may not ask for a password)"; return 1; }
  fi
  as_root=sudo
}

has_terminal() { { : </dev/tty; } 2>/dev/null; }

# The password given at the start must last until the install at the end, however long
# the build takes: sudo's timestamp is renewed every minute while the script runs.
keep_sudo_fresh() {
  local script=$$
  { while sleep 60 && kill -0 "$script"; do sudo -n -v || break; done; } </dev/null >/dev/null 2>&1 &
}
