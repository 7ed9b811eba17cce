#!/usr/bin/env bash
# SPDX-License-Identifier: LGPL-2.1-or-later
# Installs the Debian packages that building, installing and running the input method
# need; with --tests, also those that only the tests and the benchmarks need.
# Idempotent: it runs apt-get only when a package is missing, and apt-get update only
# then. Fcitx 5 comes as Debian gives it to a user, with what its package recommends
# (the configuration tool, the GTK and Qt frontends, im-config); everything else comes
# without recommends.
# Usage: install-deps.sh [--tests]
set -euo pipefail
source "$(dirname "$0")/root.sh"

packages=(
  cmake g++ make pkg-config
  libsqlite3-dev libjson-c-dev libpango1.0-dev libcanberra-dev
  libasound2-dev  # to silence ALSA's error output on machines without a sound card
  libfcitx5core-dev libfcitx5config-dev libfcitx5utils-dev fcitx5-modules fcitx5-modules-dev
  fonts-arphic-uming  # a font that draws Traditional Chinese, or every candidate is filtered out
  # The language data is generated from these at build time (data/SOURCES.md).
  libchewing3-data  # a Taiwan phrase dictionary: readings and word frequencies for the model
  # The zhuyin word-pair model (bigram.db, phrase_index.bin) for the model's bigrams, and
  # the tool that dumps those Berkeley DB files as text. ibus-libzhuyin rather than
  # fcitx5-zhuyin, which ships the same files but adds an input method to Fcitx itself.
  ibus-libzhuyin db5.3-util
  rime-essay rime-data-terra-pinyin libcangjie2-data opencc libopencc1.1
)
if [ "${1:-}" = --tests ]; then
  packages+=(
    libgtest-dev libgmock-dev libbenchmark-dev
    libchewing3-dev  # the peer engine the typing benchmarks compare with
    fonts-dejavu-core  # the Latin font the font-coverage tests expect
    python3 python3-gi dbus-daemon  # the real-client test: a DBus client of the daemon on a private bus
    libglib2.0-bin  # gdbus: the daemon test asks the daemon for the addon's configuration
    xvfb xdotool fcitx5-frontend-gtk3 gir1.2-gtk-3.0  # ... and a GtkEntry under a headless X server
    clang-14 libclang-rt-14-dev clang-format-14  # the clang and fuzz builds; the format check
  )
fi

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }

missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done

# Fcitx 5 itself, or, where it is installed already, the first choice of each of its
# recommendations of which no choice is installed.
with_recommends=()
if ! installed fcitx5; then
  with_recommends=(fcitx5)
else
  IFS=, read -ra recommended <<<"$(dpkg-query -W -f='${Recommends}' fcitx5)"
  for choices in "${recommended[@]}"; do
    first=""
    satisfied=false
    IFS='|' read -ra alternatives <<<"$choices"
    for alternative in "${alternatives[@]}"; do
      name=$(sed 's/([^)]*)//; s/:.*//; s/[[:space:]]//g' <<<"$alternative")
      first=${first:-$name}
      if installed "$name"; then satisfied=true; fi
    done
    if ! $satisfied && [ -n "$first" ]; then with_recommends+=("$first"); fi
  done
fi

all_missing=("${missing[@]}" "${with_recommends[@]}")
if ((${#all_missing[@]})); then
  if ! find_root "Installing the missing Debian packages"; then
    echo "Missing Debian packages: ${all_missing[*]}" >&2
    echo "Installing them needs root, and $no_root; as root, run:" >&2
    echo "  apt-get update" >&2
    if ((${#missing[@]})); then echo "  apt-get install --no-install-recommends ${missing[*]}" >&2; fi
    if ((${#with_recommends[@]})); then echo "  apt-get install ${with_recommends[*]}" >&2; fi
    exit 1
  fi
  echo "Installing the missing Debian packages${as_root:+ (through $as_root)}: ${all_missing[*]}"
  # env, since sudo does not pass the caller's environment on.
  apt_get() { $as_root env DEBIAN_FRONTEND=noninteractive apt-get "$@" </dev/null; }
  apt_get update -qq
  if ((${#with_recommends[@]})); then apt_get install -y "${with_recommends[@]}"; fi
  if ((${#missing[@]})); then apt_get install -y --no-install-recommends "${missing[@]}"; fi
fi
