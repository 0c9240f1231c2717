#!/usr/bin/env bash
# Builds the stand-in host and the plug-in, then sends the demo messages through it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset native >/dev/null
cmake --build --preset native -j "$(nproc)"
exec bash demo/run.sh build/native/bin
