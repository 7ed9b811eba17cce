#!/usr/bin/env bash
# Main job: installs dependencies, then configures and builds the release tree.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTINKLE_BUILD_TESTS=OFF
cmake --build build/release -j "$(nproc)"
