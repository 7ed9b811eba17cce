#!/usr/bin/env bash
# Fails when an engine source includes a layer above its own. The layers, lowest
# first; a file may include its own layer and those before it:
#   json <- messages <- storage <- composition <- session <- capi
# Also fails on a source file lying in engine/ outside a layer folder.
set -euo pipefail
cd "$(dirname "$0")/../engine"

layers=(json messages storage composition session capi)
rank() {
  local i
  for i in "${!layers[@]}"; do
    if [ "${layers[$i]}" = "$1" ]; then echo "$i"; return; fi
  done
  echo -1
}

status=0
for file in *; do
  case "$file" in
    CMakeLists.txt | README.md) ;;
    *) if [ "$(rank "$file")" -lt 0 ]; then echo "engine/$file: outside the layer folders"; status=1; fi ;;
  esac
done

for layer in "${layers[@]}"; do
  own=$(rank "$layer")
  for file in "$layer"/*; do
    while IFS= read -r included; do
      target=${included%%/*}
      if [ "$(rank "$target")" -gt "$own" ] || [ "$(rank "$target")" -lt 0 ]; then
        echo "engine/$file includes engine/$included: $layer may not use $target"
        status=1
      fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"engine\/\([^"]*\)".*/\1/p' "$file")
  done
done

if [ "$status" -eq 0 ]; then echo "engine layers: every include points down"; fi
exit "$status"
