#!/usr/bin/env bash
# Builds and runs the benchmarks (not part of the tests).
set -euo pipefail
cd "$(dirname "$0")"
TF_BUILD_DIR=${TF_BUILD_DIR:-build-release} TF_CMAKE_ARGS="-DCMAKE_BUILD_TYPE=Release" ./setup.sh --target tf_bench
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
exec "${TF_BUILD_DIR:-build-release}/tf_bench" "$@"
