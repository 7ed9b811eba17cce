#!/usr/bin/env bash
# SPDX-License-Identifier: LGPL-2.1-or-later
# Checks that every C++ source of the tree is formatted as .clang-format says, with
# clang-format 14 (Debian 12's; other versions format some constructs differently).
# With --fix it rewrites the files instead. Generated files are left as generated.
set -euo pipefail
cd "$(dirname "$0")/.."
clang_format=${CLANG_FORMAT:-clang-format-14}
command -v "$clang_format" >/dev/null || { echo "$clang_format is missing (scripts/install-deps.sh --tests installs it)"; exit 1; }
generated=(engine/composition/unicode_tables.cpp)

mapfile -t files < <(git ls-files '*.cpp' '*.h' | grep -vxF "${generated[@]/#/-e}")
if [ "${1:-}" = --fix ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -P "$(nproc)" -n 16 "$clang_format" -i
  exit 0
fi
# One line per unformatted file: short writes, so parallel checks do not interleave.
unformatted=$(printf '%s\0' "${files[@]}" | xargs -0 -P "$(nproc)" -n 16 bash -c \
  'for file; do "$0" --dry-run -Werror "$file" >/dev/null 2>&1 || echo "$file"; done' "$clang_format" | sort)
if [ -n "$unformatted" ]; then
  echo "not formatted as .clang-format says (bash scripts/check_format.sh --fix rewrites them):"
  echo "$unformatted"
  exit 1
fi
echo "format: all ${#files[@]} C++ files as .clang-format says"
