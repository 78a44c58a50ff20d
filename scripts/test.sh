#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test, the real-CUPS ones included.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
cd build
ctest --output-on-failure -j2 --timeout 300
