#!/usr/bin/env bash
# SPDX-License-Identifier: LGPL-2.1-or-later
# Installs dependencies, checks the layers and the format, builds the tree with
# clang 14 in the fuzzing configuration (building only), then builds a Debug tree
# with warnings as errors, AddressSanitizer and UndefinedBehaviorSanitizer, and runs
# every test under ctest. The benchmarks are built too, so they keep compiling, but
# never run here.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --tests
bash scripts/check_layers.sh
bash scripts/check_format.sh
bash scripts/build_clang.sh
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Debug -DTINKLE_SANITIZE=ON -DTINKLE_BUILD_TESTS=ON -DTINKLE_BUILD_BENCHMARKS=ON \
  -DTINKLE_WERROR=ON
cmake --build build/test -j "$(nproc)"
ctest --test-dir build/test --output-on-failure -j "$(nproc)"
