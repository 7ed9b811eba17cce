# SPDX-License-Identifier: LGPL-2.1-or-later
# packages.sh — sourced by the set-up scripts. find_missing [--tests] sets `missing`, the
# Debian packages that building, installing and running the input method need (with
# --tests, also those that only the tests and the benchmarks need) and that are not
# installed, and `with_recommends`, Fcitx 5 itself or those of its recommendations that
# are missing; `all_missing` is both. say_root_commands prints what root runs to install
# them. Fcitx 5 comes as Debian gives it to a user, with what its package recommends (the
# configuration tool, the GTK and Qt frontends, im-config); everything else comes
# without recommends.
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
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev
  libchewing3-dev  # the peer engine the typing benchmarks compare with
  fonts-dejavu-core  # the Latin font the font-coverage tests expect
  python3 python3-gi dbus-daemon  # the real-client test: a DBus client of the daemon on a private bus
  libglib2.0-bin  # gdbus: the daemon test asks the daemon for the addon's configuration
  xvfb xdotool fcitx5-frontend-gtk3 gir1.2-gtk-3.0  # ... and a GtkEntry under a headless X server
  clang-14 libclang-rt-14-dev clang-format-14  # the clang and fuzz builds; the format check
)

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }

find_missing() {
  local wanted=("${packages[@]}") p
  if [ "${1:-}" = --tests ]; then wanted+=("${test_packages[@]}"); fi
  missing=()
  for p in "${wanted[@]}"; do
    installed "$p" || missing+=("$p")
  done

  # Fcitx 5 itself, or, where it is installed already, the first choice of each of its
  # recommendations of which no choice is installed.
  with_recommends=()
  if ! installed fcitx5; then
    with_recommends=(fcitx5)
  else
    local recommended choices alternatives alternative name first satisfied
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
}

say_root_commands() {
  echo "  apt-get update"
  if ((${#missing[@]})); then echo "  apt-get install --no-install-recommends ${missing[*]}"; fi
  if ((${#with_recommends[@]})); then echo "  apt-get install ${with_recommends[*]}"; fi
}
