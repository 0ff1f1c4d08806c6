#!/usr/bin/env bash
# Compiles the code that the browser build shares with the desktop, syntax only, with Emscripten's em++, so
# that nothing the browser's compiler and library lack slips in unnoticed.
#
#   tools/scripts/check_web.sh [-I DIR]...
#
# Run from anywhere; extra -I folders (generated headers, say) are passed on. Prints each file that fails
# with its errors, and fails if any does.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$root"

extra=()
while [[ $# -gt 0 ]]; do
  case $1 in
    -I) extra+=("-I$(realpath "$2")"); shift 2 ;;
    -I*) extra+=("-I$(realpath "${1#-I}")"); shift ;;
    *) echo "check_web.sh: unknown option $1 (try -I DIR)" >&2; exit 2 ;;
  esac
done

if ! command -v em++ >/dev/null; then
  echo "check_web.sh: em++ is missing (Debian package emscripten)" >&2
  exit 1
fi

# Debian's Emscripten needs its own Node.js modules found here.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The host's /usr/include would shadow Emscripten's libc++ and libc, so em++ sees only the portable libraries'
# own headers, through links in a folder of their own.
headers=$scratch/include
mkdir -p "$headers"
for path in /usr/include/{nlohmann,glm,utf8,utf8.h,utf8cpp,stb,fmt,box2d,fribidi,opus,speex,minizip} \
  /usr/include/{pcre2.h,md5.h,zlib.h,zconf.h}; do
  if [[ -e $path ]]; then ln -s "$path" "$headers/"; fi
done
# FreeType's and FriBidi's headers are included from inside their folders (<ft2build.h>, <fribidi.h>).
flags=(-std=c++20 -fsyntax-only -fexceptions -Wno-deprecated-experimental-coroutine
  -Isrc "${extra[@]}" -isystem "$headers" -isystem /usr/include/freetype2 -isystem /usr/include/fribidi)

# The floors that the browser shares; the native back ends and the server stay out.
mapfile -d '' files < <(find src/protocol src/platform src/shell src/content src/lobby src/match src/quiz \
  src/legacy src/scenes -name '*.cpp' \
  -not -path 'src/platform/sdl/*' -not -path 'src/platform/native/*' -not -path 'src/platform/server/*' \
  -print0 2>/dev/null | sort -z)
if [[ ${#files[@]} -eq 0 ]]; then
  echo "check_web.sh: no shared .cpp files to check"
  exit 0
fi

# Each file's errors go to a log of its own beside the file's path, so parallel runs don't interleave.
export scratch
printf '%s\0' "${files[@]}" | xargs -0 -P "$(nproc)" -n 1 bash -c '
  file=${*: -1}
  log=$scratch/logs/$file.log
  mkdir -p "$(dirname "$log")"
  em++ "${@:1:$#-1}" "$file" >"$log" 2>&1 || mv "$log" "$log.failed"
' em++ "${flags[@]}" || true

mapfile -t failed < <(cd "$scratch/logs" && find . -name '*.log.failed' | sed 's|^\./||; s|\.log\.failed$||' | sort)
if [[ ${#failed[@]} -eq 0 ]]; then
  echo "check_web.sh: all ${#files[@]} shared files compile with em++"
  exit 0
fi
for file in "${failed[@]}"; do
  echo "---- em++ fails on $file"
  # em++ repeats the whole clang command line after the errors; the errors say it all.
  grep -v "^em++: error: .* failed (returned [0-9]*)$" "$scratch/logs/$file.log.failed" || true
done
echo "check_web.sh: ${#failed[@]} of ${#files[@]} shared files fail with em++"
exit 1
