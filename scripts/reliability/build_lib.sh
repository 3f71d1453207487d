# shellcheck shell=bash
# Shared by the reliability scripts (sourced, not run): builds targets of the debug configuration.
# SD_BUILD_DIR picks the build folder (default build/debug, the folder of the "debug" preset).
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
BUILD="${SD_BUILD_DIR:-$ROOT/build/debug}"

# reliability_build TARGET...: configures when needed and builds the targets.
# The build's output is shown only when it fails. SD_NO_BUILD=1 uses what is built already.
reliability_build() {
  [ "${SD_NO_BUILD:-0}" = 1 ] && return 0
  local out
  out="$(mktemp)"
  if { [ -f "$BUILD/build.ninja" ] ||
       cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSD_WARNINGS_AS_ERRORS=ON; } >"$out" 2>&1 &&
     cmake --build "$BUILD" -j"${SD_JOBS:-$(nproc)}" --target "$@" >>"$out" 2>&1; then
    rm -f "$out"
    return 0
  fi
  cat "$out" >&2
  rm -f "$out"
  echo "reliability: building $* in $BUILD failed" >&2
  return 1
}
