#!/usr/bin/env bash
# SPDX-License-Identifier: LGPL-2.1-or-later
# Builds the tree with clang 14 in the fuzzing configuration (libFuzzer, ASan and UBSan
# instrumentation, warnings as errors) into build/fuzz: the fuzz targets, the addon, the
# phrase tool and their libraries. Nothing runs; scripts/test.sh runs the tests with g++.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --tests
CC=clang-14 CXX=clang++-14 cmake -S . -B build/fuzz -DTINKLE_BUILD_FUZZERS=ON \
  -DTINKLE_BUILD_TESTS=OFF -DTINKLE_BUILD_DATA=OFF -DTINKLE_WERROR=ON
cmake --build build/fuzz -j "$(nproc)"
