#!/usr/bin/env bash
# Installs what is missing, builds and runs every test. Usage: scripts/test.sh [preset]
# Presets: release (default, the one CI runs: g++ -O3, warnings as errors, with the benchmarks the
# performance guard measures), debug (warnings as errors, for a debugger), asan (clang-14,
# AddressSanitizer + UBSan, assertions on).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
preset="${1:-release}"
"$root/scripts/install-deps.sh"
cd "$root"
jobs="$(nproc)"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$jobs"
ctest --preset "$preset" -j "$jobs"
