#!/usr/bin/env bash
# Builds the browser edition: web/dist/kavlon.html (the page, one file that
# runs from file://) and web/dist/kavlon-sim.mjs (kavlon-sim for Node.js).
# Installs what is missing first (Debian: emscripten, chromium; npm ci in
# web/). With --test it then runs the browser tests in Chromium and compares
# kavlon-sim.mjs with the desktop kavlon-sim (built in build/default).
#   scripts/web.sh [--test]
set -euo pipefail
cd "$(dirname "$0")/.."

test=false
case "${1:-}" in
  --test) test=true ;;
  "") ;;
  *) echo "usage: scripts/web.sh [--test]" >&2; exit 2 ;;
esac

packages=(emscripten chromium)
command -v node >/dev/null 2>&1 || packages+=(nodejs)
command -v npm >/dev/null 2>&1 || packages+=(npm)
scripts/deps.sh "${packages[@]}"

# Vite needs Node.js 20.19 or later.
node_version=$(node -p 'process.versions.node')
IFS=. read -r major minor _ <<<"$node_version"
if [ "$major" -lt 20 ] || { [ "$major" -eq 20 ] && [ "$minor" -lt 19 ]; }; then
  echo "scripts/web.sh: the page's build needs Node.js 20.19 or later, found $node_version" >&2
  exit 1
fi

# Debian's emcc finds its own JavaScript modules (acorn) through NODE_PATH
# when the Node.js on PATH is not Debian's. It builds the WebAssembly system
# libraries into its cache on first use: a user who cannot write the shared
# cache gets one in the build folder, started from the shared one.
emcc_env=(NODE_PATH=/usr/share/nodejs)
shared_cache=/usr/share/emscripten/cache
if [ -z "${EM_CACHE:-}" ] && [ ! -w "$shared_cache" ]; then
  own_cache=$PWD/build/web/em-cache
  if [ ! -d "$own_cache" ]; then
    mkdir -p build/web
    cp -a "$shared_cache" "$own_cache.part" && mv "$own_cache.part" "$own_cache"
  fi
  emcc_env+=(EM_CACHE="$own_cache")
fi

echo "== web: the window's facts (native)"
[ -f build/default/CMakeCache.txt ] || cmake --preset default >/dev/null
targets=(kavlon-web-facts)
$test && targets+=(kavlon-sim)
cmake --build build/default --target "${targets[@]}" -j2

echo "== web: the core in WebAssembly"
env "${emcc_env[@]}" cmake --preset web >/dev/null
env "${emcc_env[@]}" cmake --build --preset web

echo "== web: the page"
(cd web && npm ci --no-audit --no-fund --loglevel=error && npm run --silent build)
ls -l web/dist/kavlon.html web/dist/kavlon-sim.mjs web/dist/kavlon.webmanifest web/dist/kavlon-sw.js

if $test; then
  echo "== web: kavlon-sim.mjs against the desktop kavlon-sim"
  node web/tests/parity.mjs build/default/cli/kavlon-sim
  echo "== web: the page in Chromium"
  node web/tests/page.mjs
  echo "== web: the frequency view"
  node web/tests/frequency.mjs
  echo "== web: the step test"
  node web/tests/steptest.mjs
  echo "== web: the tuning map"
  node web/tests/tuningmap.mjs
  echo "== web: the page installed from a web server"
  node web/tests/offline.mjs
fi
