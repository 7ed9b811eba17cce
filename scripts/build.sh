#!/usr/bin/env bash
# SPDX-License-Identifier: LGPL-2.1-or-later
# The one set-up command on a fresh Debian 12 machine: installs the Debian packages,
# builds everything in Release (the addon, the phrase tool and the language data),
# installs it all under PREFIX (default /usr/local; through sudo when the prefix is not
# writable) and says how to enable the input methods in Fcitx 5. Under the default
# prefix the addon library is also linked into Fcitx's own addon directory, so the
# daemon loads it with no further setting. Each prefix builds in a tree of its own
# (release_tree.sh), whose uninstall target removes that install alone.
set -euo pipefail
prefix=${PREFIX:-/usr/local}
# A relative prefix is the caller's, and a trailing slash names the same prefix.
case $prefix in /*) ;; *) prefix=$PWD/$prefix ;; esac
while [ "$prefix" != / ] && [ "${prefix%/}" != "$prefix" ]; do prefix=${prefix%/}; done
cd "$(dirname "$0")/.."
source scripts/root.sh
source scripts/packages.sh
source scripts/release_tree.sh
tree=$(release_tree "$prefix")

# Whether installing needs root is known now; say so before the build, not after it.
# Under /usr/local the install also writes the link in Fcitx's directory under /usr/lib.
existing=$prefix
while [ ! -d "$existing" ]; do existing=$(dirname "$existing"); done
as_root=""
if { [ ! -w "$existing" ] || { [ "$prefix" = /usr/local ] && [ ! -w /usr/lib ]; }; } &&
  ! find_root "Installing into $prefix"; then
  find_missing
  {
    if ((${#all_missing[@]})); then
      # Root is needed twice over: one message names both ways out.
      echo "Missing Debian packages: ${all_missing[*]}"
      echo "Installing them needs root, as does installing into $prefix, and $no_root."
      echo "Run this as root, which does both; or have root run"
      say_root_commands
      echo "and then choose a prefix you can write: PREFIX=\$HOME/.local bash scripts/build.sh"
    else
      echo "Installing into $prefix needs root, and $no_root. Run this as root,"
      echo "or choose a prefix you can write: PREFIX=\$HOME/.local bash scripts/build.sh"
    fi
  } >&2
  exit 1
fi

bash scripts/install-deps.sh
cmake -S . -B "$tree" -DCMAKE_BUILD_TYPE=Release -DTINKLE_BUILD_TESTS=OFF -DCMAKE_INSTALL_PREFIX="$prefix"
cmake --build "$tree" -j "$(nproc)"
$as_root cmake --install "$tree"

data_dir=$prefix/share/marigold-tinkle/data
libdir=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:PATH=//p' "$tree/CMakeCache.txt")
addon_dir=$prefix/$libdir/fcitx5
daemon_addon_dir=$(pkg-config --variable=libdir Fcitx5Core)/fcitx5
library_line="$addon_dir/marigold-tinkle.so"
linked=false
if [ "$addon_dir" != "$daemon_addon_dir" ] &&
  [ "$(readlink "$daemon_addon_dir/marigold-tinkle.so" 2>/dev/null)" = "$addon_dir/marigold-tinkle.so" ]; then
  linked=true
  library_line="$library_line
  linked from        $daemon_addon_dir/marigold-tinkle.so (where Fcitx 5 loads addons)"
fi
cat <<MESSAGE

marigold-tinkle is installed:
  addon library      $library_line
  Fcitx data files   $prefix/share/fcitx5/addon, $prefix/share/fcitx5/inputmethod
  language data      $data_dir
  phrase tool        $prefix/bin/quillmark-phrases
  licences           $prefix/share/doc/marigold-tinkle
To remove it again:  ${as_root:+$as_root }cmake --build $(printf %q "$PWD/$tree") --target uninstall

To type with it:
  1. Where your desktop session does not start Fcitx 5 yet, make it the session's input
     method, as your own user (not root):  im-config -n fcitx5
     then log out and back in.
  2. Restart Fcitx 5 so it loads the addon:  fcitx5 -r -d
  3. Open the Fcitx 5 configuration (fcitx5-configtool, or "Configure" in the Fcitx tray
     menu), and under "Input Method" add 翠鳥注音 (marigold-tinkle-bopomofo),
     翠鳥倉頡 (marigold-tinkle-cangjie) and 翠鳥簡易 (marigold-tinkle-simplex).
  4. Switch input methods with Ctrl+Space; within one, a Shift tap or Ctrl+\\ toggles
     between Chinese and English.
MESSAGE

# Fcitx 5 reads addon .conf files from XDG_DATA_DIRS (default /usr/local/share:/usr/share)
# and loads addon libraries from FCITX_ADDON_DIRS, which replaces its own directory.
environment=()
if [ "$prefix" != /usr/local ]; then
  environment+=("XDG_DATA_DIRS=$prefix/share:\${XDG_DATA_DIRS:-/usr/local/share:/usr/share}"
    "MARIGOLD_TINKLE_DATA_DIR=$data_dir")
fi
if [ "$addon_dir" != "$daemon_addon_dir" ] && ! $linked; then
  environment+=("FCITX_ADDON_DIRS=$addon_dir:$daemon_addon_dir")
fi
if ((${#environment[@]})); then
  echo
  echo "Fcitx 5 finds the addon under $prefix only when the session has"
  printf '  %s\n' "${environment[@]}"
  echo "in its environment (for example in ~/.config/environment.d/marigold-tinkle.conf)."
fi
if [ "$addon_dir" != "$daemon_addon_dir" ] && ! $linked; then
  cat <<MESSAGE
Instead of FCITX_ADDON_DIRS, the library can be linked into the daemon's own addon
directory as a separate step (as root; remove the link when uninstalling):
  ln -s $addon_dir/marigold-tinkle.so $daemon_addon_dir/marigold-tinkle.so
MESSAGE
fi
# The phrase tool reads the same data setting, and runs from a terminal's environment,
# which the session's settings need not reach.
if [ "$prefix" != /usr/local ]; then
  cat <<MESSAGE

The phrase tool needs MARIGOLD_TINKLE_DATA_DIR too, in a terminal's environment as well
as the session's; without it, it looks under /usr/local. In a terminal, or in ~/.bashrc:
  export MARIGOLD_TINKLE_DATA_DIR=$(printf %q "$data_dir")
MESSAGE
fi
