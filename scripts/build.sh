#!/usr/bin/env bash
# The one set-up command on a fresh Debian 12 machine: installs the Debian packages,
# builds everything in Release (the addon, the phrase tool and the language data),
# installs it into PREFIX (default /usr/local; through sudo when not root) and says
# how to enable the input methods in Fcitx 5.
set -euo pipefail
cd "$(dirname "$0")/.."
prefix=${PREFIX:-/usr/local}

bash scripts/install-deps.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DTINKLE_BUILD_TESTS=OFF -DCMAKE_INSTALL_PREFIX="$prefix"
cmake --build build/release -j "$(nproc)"

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
$sudo cmake --install build/release

addon_dir=$(cmake -L -N build/release | sed -n 's/^TINKLE_FCITX_ADDON_DIR:PATH=//p')
cat <<MESSAGE

marigold-tinkle is installed:
  addon library      $addon_dir/marigold-tinkle.so
  Fcitx data files   $prefix/share/fcitx5/addon, $prefix/share/fcitx5/inputmethod
  language data      $prefix/share/marigold-tinkle/data
  phrase tool        $prefix/bin/quillmark-phrases

To type with it:
  1. Restart Fcitx 5 so it loads the addon:  fcitx5 -r -d
  2. Open the Fcitx 5 configuration (fcitx5-configtool, or "Configure" in the Fcitx tray
     menu), and under "Input Method" add 翠鳥注音 (marigold-tinkle-bopomofo),
     翠鳥倉頡 (marigold-tinkle-cangjie) and 翠鳥簡易 (marigold-tinkle-simplex).
  3. Switch input methods with Ctrl+Space; within one, a Shift tap or Ctrl+\\ toggles
     between Chinese and English.
MESSAGE
if [ "$prefix" != /usr/local ]; then
  cat <<MESSAGE
With PREFIX=$prefix, Fcitx 5 finds the data files only when the session has
  XDG_DATA_DIRS=$prefix/share:\${XDG_DATA_DIRS:-/usr/local/share:/usr/share}
  MARIGOLD_TINKLE_DATA_DIR=$prefix/share/marigold-tinkle/data
in its environment (for example in ~/.config/environment.d/marigold-tinkle.conf).
MESSAGE
fi
