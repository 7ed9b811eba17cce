#!/usr/bin/env bash
# SPDX-License-Identifier: LGPL-2.1-or-later
# Installs the Debian packages the build and the tests need. Idempotent: it runs
# apt-get only when a package is missing, and apt-get update only then.
set -euo pipefail
source "$(dirname "$0")/root.sh"

packages=(
  cmake g++ make pkg-config
  libsqlite3-dev libjson-c-dev libpango1.0-dev libcanberra-dev
  libasound2-dev  # to silence ALSA's error output on machines without a sound card
  libfcitx5core-dev libfcitx5config-dev libfcitx5utils-dev fcitx5-modules fcitx5-modules-dev
  fcitx5 fonts-arphic-uming
  libgtest-dev libgmock-dev libbenchmark-dev
  libchewing3-dev  # the peer engine the typing benchmarks compare with
  libchewing3-data  # its Taiwan phrase dictionary: readings and word frequencies for the model
  # The zhuyin word-pair model (bigram.db, phrase_index.bin) for the model's bigrams, and
  # the tool that dumps those Berkeley DB files as text. ibus-libzhuyin rather than
  # fcitx5-zhuyin, which ships the same files but adds an input method to Fcitx itself.
  ibus-libzhuyin db5.3-util
  fonts-dejavu-core
  python3 python3-gi dbus-daemon  # the real-client test: a DBus client of the daemon on a private bus
  libglib2.0-bin  # gdbus: the daemon test asks the daemon for the addon's configuration
  xvfb xdotool fcitx5-frontend-gtk3 gir1.2-gtk-3.0  # ... and a GtkEntry under a headless X server
  rime-essay rime-data-terra-pinyin libcangjie2-data opencc libopencc1.1
  clang-14 libclang-rt-14-dev clang-format-14  # the clang and fuzz builds in CI; the format check
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  if ! as_root=$(root_prefix); then
    echo "Missing Debian packages: ${missing[*]}" >&2
    echo "Installing them needs root, and sudo is not installed; as root, run:" >&2
    echo "  apt-get update && apt-get install --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
  echo "Installing the missing Debian packages${as_root:+ (through $as_root)}: ${missing[*]}"
  # env, since sudo does not pass the caller's environment on.
  $as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  $as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}" </dev/null
fi
