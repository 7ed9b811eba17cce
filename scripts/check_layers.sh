#!/usr/bin/env bash
# SPDX-License-Identifier: LGPL-2.1-or-later
# Fails on an include that crosses a boundary the wrong way.
# - The engine's layers, lowest first; a file may include its own layer and those
#   before it:  json <- messages <- storage <- composition <- session <- capi
#   A source file lying in engine/ outside a layer folder fails too.
# - shared/ holds the helpers every side may use; it includes only itself.
# - The client side reaches the engine only through its C interface: linux_ime/
#   may include itself, shared/ and engine/capi/quillmark.h; frontend/ and tools/
#   may include linux_ime/ too, and each its own folder.
set -euo pipefail
cd "$(dirname "$0")/.."

layers=(json messages storage composition session capi)
rank() {
  local i
  for i in "${!layers[@]}"; do
    if [ "${layers[$i]}" = "$1" ]; then echo "$i"; return; fi
  done
  echo -1
}

# The project headers a file includes, as paths from the top of the tree.
includes() {
  sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\/[^"]*\)".*/\1/p' "$1"
}

status=0
for file in engine/*; do
  case "$file" in
    engine/CMakeLists.txt | engine/README.md) ;;
    *) if [ "$(rank "${file#engine/}")" -lt 0 ]; then echo "$file: outside the layer folders"; status=1; fi ;;
  esac
done

for layer in "${layers[@]}"; do
  own=$(rank "$layer")
  for file in engine/"$layer"/*; do
    while IFS= read -r included; do
      case "$included" in
        shared/*) continue ;;
        engine/*) target=${included#engine/}; target=${target%%/*} ;;
        *) target=${included%%/*} ;;
      esac
      if [ "$(rank "$target")" -gt "$own" ] || [ "$(rank "$target")" -lt 0 ]; then
        echo "$file includes $included: $layer may not use $target"
        status=1
      fi
    done < <(includes "$file")
  done
done

# Checks every source under folder $1 against the include prefixes it may use.
check_side() {
  local folder=$1 file included allowed ok
  shift
  while IFS= read -r file; do
    while IFS= read -r included; do
      ok=0
      for allowed in "$@"; do
        case "$included" in "$allowed"*) ok=1 ;; esac
      done
      if [ "$ok" -eq 0 ]; then
        echo "$file includes $included: $folder may not use it"
        status=1
      fi
    done < <(includes "$file")
  done < <(find "$folder" -name '*.cpp' -o -name '*.h' | sort)
}

check_side shared shared/
check_side linux_ime linux_ime/ shared/ engine/capi/quillmark.h
check_side frontend frontend/ linux_ime/ shared/ engine/capi/quillmark.h
check_side tools tools/ linux_ime/ shared/ engine/capi/quillmark.h

if [ "$status" -eq 0 ]; then echo "layers: every include points down, and the client side uses only the C interface"; fi
exit "$status"
