#!/usr/bin/env bash
# SPDX-License-Identifier: LGPL-2.1-or-later
# Installs the Debian packages that building, installing and running the input method
# need; with --tests, also those that only the tests and the benchmarks need
# (packages.sh lists them). Idempotent: it runs apt-get only when a package is
# missing, and apt-get update only then.
# Usage: install-deps.sh [--tests]
set -euo pipefail
source "$(dirname "$0")/root.sh"
source "$(dirname "$0")/packages.sh"

find_missing "${1:-}"
if ((${#all_missing[@]})); then
  if ! find_root "Installing the missing Debian packages"; then
    {
      echo "Missing Debian packages: ${all_missing[*]}"
      echo "Installing them needs root, and $no_root; as root, run:"
      say_root_commands
    } >&2
    exit 1
  fi
  echo "Installing the missing Debian packages${as_root:+ (through $as_root)}: ${all_missing[*]}"
  # env, since sudo does not pass the caller's environment on.
  apt_get() { $as_root env DEBIAN_FRONTEND=noninteractive apt-get "$@" </dev/null; }
  apt_get update -qq
  if ((${#with_recommends[@]})); then apt_get install -y "${with_recommends[@]}"; fi
  if ((${#missing[@]})); then apt_get install -y --no-install-recommends "${missing[@]}"; fi
fi
