#!/usr/bin/env bash
# Builds SDL2, freetype and SDL2_ttf for the web from Debian's own source packages (Emscripten's
# ports download at first use, which cannot work offline) and installs them into a prefix.
# Usage: build-deps.sh PREFIX. A prefix that holds a finished build is used as it is.
set -euo pipefail
prefix="${1:?usage: build-deps.sh PREFIX}"
if [[ -f "$prefix/.complete" ]]; then
  exit 0
fi
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
jobs="${SD_WEB_JOBS:-$(nproc)}"

# apt-get source needs deb-src lines; add one for bookworm on the mirror the deb lines use, once.
if ! grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  mirror="$(grep -rhs '^URIs:' /etc/apt/sources.list.d/*.sources | grep -v security | head -n1 | awk '{print $2}')"
  [[ -n "$mirror" ]] || mirror="$(grep -hs '^deb ' /etc/apt/sources.list | grep -v security | head -n1 | awk '{print $2}')"
  [[ -n "$mirror" ]] || mirror="http://deb.debian.org/debian"
  sudo_cmd=(); [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
  printf 'Types: deb-src\nURIs: %s\nSuites: bookworm bookworm-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    "$mirror" | "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/swatch-dash-src.sources >/dev/null
  "${sudo_cmd[@]}" apt-get update -qq
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
stage="$prefix.part-$$"
rm -rf "$stage"
mkdir -p "$stage"
trap 'rm -rf "$work" "$stage"' EXIT
cd "$work"
log="$work/build.log"
touch "$log"
# A line at least every 20 s while a library builds, so a long build never looks hung.
began=$(date +%s)
( while sleep 20; do
    echo "web deps: still building ($(( $(date +%s) - began )) s): $(tail -n1 "$log" | cut -c1-100)" >&2
  done ) &
heartbeat=$!
trap 'kill "$heartbeat" 2>/dev/null; rm -rf "$work" "$stage"' EXIT
# Runs a step with its output in the log; on a failure the log's end is shown.
step() { "$@" >>"$log" 2>&1 || { tail -n 40 "$log" >&2; echo "web deps: failed: $*" >&2; return 1; }; }
fetch() {  # source package, upstream version: unpacks into $work/<package>-<version>
  local version
  version="$(apt-cache showsrc "$1" | awk -v v="$2" '$1 == "Version:" && index($2, v) == 1 {print $2; exit}')"
  [[ -n "$version" ]] || { echo "web deps: no source package $1 $2 in the apt sources" >&2; return 1; }
  step apt-get source -qq --download-only "$1=$version"
  step dpkg-source -x --skip-patches "$(ls "$1"_"$2"*.dsc | head -n1)" "$1-$2"
}
build() {  # source folder, extra cmake options...
  local src="$1"; shift
  step emcmake cmake -S "$src" -B "$src/build-web" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$stage" -DCMAKE_PREFIX_PATH="$stage" -DCMAKE_FIND_ROOT_PATH="$stage" \
    -DBUILD_SHARED_LIBS=OFF "$@"
  step cmake --build "$src/build-web" -j "$jobs"
  step cmake --install "$src/build-web"
}
echo "web deps: SDL2 2.26.5 (a few minutes)" >&2
fetch libsdl2 2.26.5
# Only the subsystems the page uses: video and events (the canvas, WebGL 2, touch and keys), audio,
# timers, threads, the file system's folders. In a browser the game has no gamepad and vibrates
# through navigator.vibrate, and draws with GL, so joysticks, haptics, HIDAPI, sensors, the 2D
# renderer, power, locale and misc are left out (their calls remain, failing as "not built with").
build libsdl2-2.26.5 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON \
  -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF -DSDL_RENDER=OFF \
  -DSDL_POWER=OFF -DSDL_LOCALE=OFF -DSDL_MISC=OFF
echo "web deps: freetype 2.12.1" >&2
fetch freetype 2.12.1
build freetype-2.12.1 -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
echo "web deps: SDL2_ttf 2.20.1" >&2
fetch libsdl2-ttf 2.20.1
build libsdl2-ttf-2.20.1 -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF \
  -DSDL2TTF_FREETYPE=ON -DSDL2_DIR="$stage/lib/cmake/SDL2" -Dfreetype_DIR="$stage/lib/cmake/freetype"
touch "$stage/.complete"
rm -rf "$prefix"
mkdir -p "$(dirname "$prefix")"
mv "$stage" "$prefix"
echo "web deps: ready in $prefix" >&2
