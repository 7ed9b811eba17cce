#!/usr/bin/env bash
# SPDX-License-Identifier: LGPL-2.1-or-later
# Installs the addon from a build tree into a scratch root, starts the real fcitx5
# daemon headless on it (no display; a private session bus for its DBus module, every
# other addon but the keyboard disabled) and checks its log: Fcitx kept the three
# input methods of the profile without loading the addon, which it loads on demand;
# asking for the addon's configuration then loads it. Once more without fonts, where
# the addon warns that no Chinese can be drawn.
# Usage: daemon_test.sh <build dir> [<unsanitized addon library>]
set -euo pipefail
build=$1
plain=${2:-}
for tool in fcitx5 dbus-daemon gdbus; do
  command -v $tool >/dev/null || { echo "$tool is not installed"; exit 1; }
done

scratch=$(mktemp -d)
daemon=""
bus=""
cleanup() {
  for pid in $daemon $bus; do
    if kill -0 "$pid" 2>/dev/null; then
      kill -9 "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
    fi
  done
  rm -rf "$scratch"
}
trap cleanup EXIT

DESTDIR=$scratch/root cmake --install "$build" --component marigold-tinkle >/dev/null
library=$(find "$scratch/root" -name marigold-tinkle.so)
conf=$(find "$scratch/root" -path '*/fcitx5/addon/marigold-tinkle.conf')
[ -n "$library" ] && [ -n "$conf" ] || { echo "install did not place the addon"; exit 1; }
# The daemon cannot load a sanitized library; use the plain build of the same sources.
if [ -n "$plain" ]; then cp "$plain" "$library"; fi
datadir=$(dirname "$(dirname "$(dirname "$conf")")")

# A tiny data directory: the dictionaries the addon loads at start-up.
data=$scratch/data
mkdir -p "$data/associated-phrases" "$scratch/config/fcitx5" "$scratch/home"
mkdir -m 700 "$scratch/runtime"
printf '%%chardef begin\n書 书\n%%chardef end\n' >"$data/tc2sc.cin"
printf 'source\tdisplay\nFernbridge\t常用\n' >"$data/associated-phrases/display-names.tsv"
printf '中文 9\n' >"$data/associated-phrases/Fernbridge.occ"
cat >"$scratch/config/fcitx5/profile" <<'PROFILE'
[Groups/0]
Name=Default
Default Layout=us
DefaultIM=marigold-tinkle-bopomofo

[Groups/0/Items/0]
Name=marigold-tinkle-bopomofo
Layout=

[Groups/0/Items/1]
Name=marigold-tinkle-cangjie
Layout=

[Groups/0/Items/2]
Name=marigold-tinkle-simplex
Layout=

[GroupOrder]
0=Default
PROFILE

# A private session bus without service activation, so nothing else is started.
dbus-daemon --nofork --config-file="$(dirname "$0")/../../support/private-session-bus.conf" \
  --address="unix:path=$scratch/bus" --print-address=1 >"$scratch/bus.address" 2>/dev/null &
bus=$!
for _ in $(seq 100); do [ -s "$scratch/bus.address" ] && break; sleep 0.1; done
address=$(head -n1 "$scratch/bus.address")
[ -n "$address" ] || { echo "dbus-daemon did not start"; exit 1; }

# Starts the daemon with extra environment settings, waits until it has taken its bus
# name (at most 20 s), which it does after checking its input methods, and leaves its
# output in $1; the caller stops it with stop_daemon.
start_daemon() {
  local log=$1
  shift
  env -i PATH="$PATH" HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/runtime" XDG_CONFIG_HOME="$scratch/config" \
    XDG_DATA_HOME="$scratch/home/data" \
    XDG_DATA_DIRS="$datadir:/usr/local/share:/usr/share" DBUS_SESSION_BUS_ADDRESS="$address" \
    FCITX_ADDON_DIRS="$(dirname "$library"):$(pkg-config --variable=libdir Fcitx5Core)/fcitx5" \
    MARIGOLD_TINKLE_DATA_DIR="$data" "$@" \
    fcitx5 --disable=all --enable=keyboard,dbus,marigold-tinkle </dev/null >"$log" 2>&1 &
  daemon=$!
  for _ in $(seq 200); do
    gdbus call --address "$address" --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
      --method org.freedesktop.DBus.NameHasOwner org.fcitx.Fcitx5 2>/dev/null | grep -q true && break
    kill -0 "$daemon" 2>/dev/null || break
    sleep 0.1
  done
}

# Asks the daemon for the addon's configuration, which loads an addon loaded on demand.
ask_for_config() {
  gdbus call --address "$address" --dest org.fcitx.Fcitx5 --object-path /controller \
    --method org.fcitx.Fcitx.Controller1.GetConfig fcitx://config/addon/marigold-tinkle >/dev/null
}

# Stops the daemon by its pid; the addon's font probe ends before it exits.
stop_daemon() {
  kill -TERM "$daemon" 2>/dev/null || true
  for _ in $(seq 50); do kill -0 "$daemon" 2>/dev/null || break; sleep 0.1; done
}

status=0
expect() { grep -q "$2" "$1" || { echo "missing from the log: $2"; status=1; }; }
refuse() { if grep -q "$2" "$1"; then echo "unexpected in the log: $2"; status=1; fi; }

log=$scratch/fcitx5.log
start_daemon "$log"
refuse "$log" "Loaded addon marigold-tinkle"
ask_for_config || status=1
stop_daemon
expect "$log" "Loaded addon marigold-tinkle"
refuse "$log" "Could not load addon marigold-tinkle"
refuse "$log" "is not valid. Removed."
refuse "$log" "is empty. Removed."
refuse "$log" "No installed font can draw Traditional Chinese"
if [ $status -ne 0 ]; then cat "$log"; fi

# Without any font the addon still loads, and says why no Chinese will show.
printf '<?xml version="1.0"?>\n<fontconfig><cachedir>%s</cachedir></fontconfig>\n' "$scratch/fontcache" >"$scratch/fonts.conf"
nofont_log=$scratch/fcitx5-nofont.log
start_daemon "$nofont_log" FONTCONFIG_FILE="$scratch/fonts.conf"
ask_for_config || status=1
stop_daemon
expect "$nofont_log" "Loaded addon marigold-tinkle"
expect "$nofont_log" "No installed font can draw Traditional Chinese"
if [ $status -ne 0 ]; then cat "$nofont_log"; fi
exit $status
