#!/usr/bin/env bash
# SPDX-License-Identifier: LGPL-2.1-or-later
# The set-up scripts for a user who is not root and whom sudo refuses: they stop before
# any work, naming what root must run or another prefix, and never reach apt-get or
# cmake. And each prefix builds in a tree of its own. Runs a copy of the scripts, with
# stand-ins for sudo, apt-get, cmake and dpkg-query, without a terminal; as root, as nobody.
# Usage: setup_scripts_test.sh <source dir>
set -euo pipefail
skip=77

# Runs a command as a user who is not root, with no controlling terminal.
as_user() {
  if [ "$(id -u)" -eq 0 ]; then
    setsid -w setpriv --reuid=nobody --regid=nogroup --clear-groups "$@"
  else
    setsid -w "$@"
  fi
}

# The scripts run from a scratch folder, which that user must be able to enter. Where
# the temporary directory is closed to other users (a private TMPDIR, as root has with
# libpam-tmpdir), the scratch folder goes under /tmp instead.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
chmod 755 "$scratch"
if ! as_user test -x "$scratch"; then
  rm -rf "$scratch"
  scratch=$(TMPDIR=/tmp mktemp -d)
  chmod 755 "$scratch"
  if ! as_user test -x "$scratch"; then
    echo "user nobody cannot enter the temporary directory ${TMPDIR:-/tmp}, nor /tmp"
    exit $skip
  fi
fi
checkout=$scratch/checkout
mkdir -p "$checkout" "$scratch/bin" "$scratch/nothing-installed" "$scratch/mine" "$scratch/locked"
cp -r "$1/scripts" "$checkout/"
chmod 555 "$scratch/locked"

stand_in() {
  printf '#!/bin/sh\n%s\n' "$2" >"$scratch/$1"
  chmod 755 "$scratch/$1"
}
stand_in bin/sudo 'echo "$*" >>"${0%/bin/sudo}/sudo.log"; echo "sudo: a password is required" >&2; exit 1'
stand_in bin/apt-get 'echo "apt-get $*" >>"${0%/bin/apt-get}/ran.log"; exit 1'
stand_in bin/cmake 'echo "cmake $*" >>"${0%/bin/cmake}/ran.log"; exit 1'
stand_in nothing-installed/dpkg-query 'exit 1'
touch "$scratch/sudo.log" "$scratch/ran.log"
chmod 666 "$scratch/sudo.log" "$scratch/ran.log"
if [ "$(id -u)" -eq 0 ]; then chown nobody "$scratch/mine"; fi

status=0
fail() { echo "$1"; status=1; }

# name|stand-ins first on PATH|command, then a pattern its error output must match.
cases=(
  "build.sh into a prefix the user cannot write|bin|env PREFIX=$scratch/locked bash scripts/build.sh"
  "Installing into $scratch/locked needs root, and sudo refused*choose a prefix you can write"
  "build.sh into a prefix the user cannot write, with packages missing|nothing-installed:$scratch/bin|env PREFIX=$scratch/locked bash scripts/build.sh"
  "Missing Debian packages: *as does installing into $scratch/locked, and sudo refused*Run this as root*apt-get update*apt-get install fcitx5*choose a prefix you can write"
  "build.sh with packages missing|nothing-installed:$scratch/bin|env PREFIX=$scratch/mine bash scripts/build.sh"
  "Missing Debian packages: *sudo refused*as root, run:*apt-get update*apt-get install --no-install-recommends *cmake*apt-get install fcitx5"
  "test.sh with packages missing|nothing-installed:$scratch/bin|bash scripts/test.sh"
  "Missing Debian packages: *libgtest-dev*sudo refused*as root, run:*apt-get install"
)
for ((i = 0; i < ${#cases[@]}; i += 2)); do
  IFS='|' read -r name path command <<<"${cases[i]}"
  : >"$scratch/sudo.log"
  if (cd "$checkout" && as_user env PATH="$scratch/$path:$PATH" $command) >/dev/null 2>"$scratch/said.log"; then
    fail "$name: went on although sudo refused"
  fi
  said=$(tr -s ' \n' ' ' <"$scratch/said.log")
  [[ $said == *${cases[i + 1]}* ]] || fail "$name: said \"$said\""
  [ "$(cat "$scratch/sudo.log")" = "-n true" ] || fail "$name: asked sudo \"$(cat "$scratch/sudo.log")\""
  [ ! -s "$scratch/ran.log" ] || fail "$name: ran $(cat "$scratch/ran.log")"
  [ ! -e "$checkout/build" ] || fail "$name: made a build tree"
done

# A sudo that lets the user through is taken.
stand_in bin/sudo 'exit 0'
taken=$(as_user env PATH="$scratch/bin:$PATH" bash -c 'source "$1/scripts/root.sh" && find_root x && echo "$as_root"' \
  - "$checkout") || true
[ "$taken" = sudo ] || fail "a sudo that lets the user through was not taken: \"$taken\""

# One tree per prefix, the same one each time; a tree made for another prefix is left alone.
source "$checkout/scripts/release_tree.sh"
cd "$scratch"
mkdir -p build/release-a-b
echo "CMAKE_INSTALL_PREFIX:PATH=/a-b" >build/release-a-b/CMakeCache.txt
for expected in /usr/local=build/release /home/me/.local=build/release-home-me-.local \
  /a-b=build/release-a-b /a/b=build/release-a-b-2; do
  tree=$(release_tree "${expected%%=*}")
  [ "$tree" = "${expected#*=}" ] || fail "tree for ${expected%%=*}: $tree"
done

exit $status
