#!/usr/bin/env bash
# Builds the game for the browser into build/web/dist: the libraries first (cached outside the checkout, see
# build_web_libraries.sh), then the "web" preset.
#
#   tools/scripts/build_web.sh
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$root"
case ${1:-} in
  "") ;;
  -h | --help) sed -n '2,5p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
  *) echo "build_web.sh: unknown option '$1' (see --help)" >&2; exit 2 ;;
esac

export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
FLICKWELL_WEB_LIBRARIES=$(tools/scripts/build_web_libraries.sh | tail -n 1)
export FLICKWELL_WEB_LIBRARIES
cmake --preset web -DFLICKWELL_WEB_LIBRARIES="$FLICKWELL_WEB_LIBRARIES" >/dev/null
cmake --build --preset web --parallel "${JOBS:-$(nproc)}"
echo "build_web.sh: the page is in build/web/dist"
