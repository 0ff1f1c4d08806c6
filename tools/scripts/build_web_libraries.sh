#!/usr/bin/env bash
# Builds the C libraries that the browser build links, from Debian's own sources, with Emscripten:
# SDL2 (without threads), Box2D, FreeType, PCRE2, Opus, FriBidi, libmd's MD5, SpeexDSP's jitter buffer and resampler, and zlib
# with minizip's unzip, as static libraries in one prefix.
#
#   tools/scripts/build_web_libraries.sh [--print-prefix]
#
# The sources and the builds are kept in a cache outside the checkout ($FLICKWELL_WEB_CACHE, else
# $XDG_CACHE_HOME/flickwell/web, else ~/.cache/flickwell/web), so only the first run pays for them; a library
# that is already built is skipped. The last line printed is the prefix, for CMAKE_PREFIX_PATH.
set -euo pipefail

cache=${FLICKWELL_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/flickwell/web}
# Raise this when a recipe below changes, so that every library is built again.
recipe=1
prefix=$cache/prefix-$recipe
sources=$cache/sources
work=$cache/work-$recipe

case ${1:-} in
  "") ;;
  --print-prefix) echo "$prefix"; exit 0 ;;
  -h | --help) sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
  *) echo "build_web_libraries.sh: unknown option '$1' (see --help)" >&2; exit 2 ;;
esac

for tool in emcc emcmake emconfigure emmake emar dpkg-source apt-get; do
  if ! command -v "$tool" >/dev/null; then
    echo "build_web_libraries.sh: $tool is missing (Debian packages emscripten and dpkg-dev)" >&2
    exit 1
  fi
done
# Debian's Emscripten finds its Node.js modules only here, or its optimiser fails.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
jobs=${JOBS:-$(nproc)}
mkdir -p "$prefix" "$sources" "$work"

# The machine's package sources, turned to source packages, with apt's state kept in the cache so that
# nothing of the machine's own apt set-up changes.
apt_options=()
prepare_apt() {
  local apt=$cache/apt
  mkdir -p "$apt/parts" "$apt/lists/partial" "$apt/archives/partial"
  rm -f "$apt/parts/"*
  local file
  for file in /etc/apt/sources.list.d/*.sources; do
    [[ -e $file ]] || continue
    sed 's/^Types:.*/Types: deb-src/' "$file" >"$apt/parts/$(basename "$file")"
  done
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [[ -e $file ]] || continue
    sed -n 's/^deb \(.*\)/deb-src \1/p' "$file" >"$apt/parts/$(basename "$file")"
  done
  apt_options=(-o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$apt/parts"
    -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt" -o "Dir::Cache::archives=$apt/archives"
    -o "APT::Sandbox::User=root")
  apt-get "${apt_options[@]}" -qq update
}

# fetch PACKAGE[/SUITE]: unpacks the Debian source once; prints its folder.
fetch() {
  local name=${1%%/*} folder
  folder=$(find "$sources" -mindepth 1 -maxdepth 1 -type d -name "$name-*" | head -n 1)
  if [[ -z $folder ]]; then
    if [[ ${#apt_options[@]} -eq 0 ]]; then prepare_apt >&2; fi
    (cd "$sources" && apt-get "${apt_options[@]}" -qq source "$1" >&2)
    folder=$(find "$sources" -mindepth 1 -maxdepth 1 -type d -name "$name-*" | head -n 1)
  fi
  [[ -n $folder ]] || { echo "build_web_libraries.sh: no source of $name" >&2; exit 1; }
  echo "$folder"
}

built() { [[ -e $prefix/.built-$1 ]]; }
mark() { touch "$prefix/.built-$1"; }

cmake_build() {
  local name=$1 source=$2
  shift 2
  rm -rf "${work:?}/$name"
  emcmake cmake -S "$source" -B "$work/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" >"$work/$name.log" 2>&1 ||
    { tail -n 30 "$work/$name.log" >&2; return 1; }
  cmake --build "$work/$name" --parallel "$jobs" >>"$work/$name.log" 2>&1 &&
    cmake --install "$work/$name" >>"$work/$name.log" 2>&1 ||
    { tail -n 30 "$work/$name.log" >&2; return 1; }
}

started=$SECONDS
if ! built sdl2; then
  echo "building SDL2"
  source=$(fetch libsdl2)
  cmake_build sdl2 "$source" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF \
    -DSDL_THREADS=OFF
  mark sdl2
fi
if ! built box2d; then
  echo "building Box2D"
  source=$(fetch box2d)
  cmake_build box2d "$source" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF
  mark box2d
fi
if ! built zip; then
  echo "building zlib and minizip"
  # As with PCRE2, the security revision came without its source.
  source=$(fetch zlib/bookworm)
  # zlib's own C files and the unzip half of its minizip, which is all the game reads bundles with.
  rm -rf "${work:?}/zip" && mkdir -p "$work/zip"
  (
    cd "$work/zip" || exit 1
    for file in adler32 crc32 deflate infback inffast inflate inftrees trees zutil compress uncompr; do
      emcc -O2 -DHAVE_UNISTD_H -I"$source" -c "$source/$file.c" -o "$file.o" || exit 1
    done
    for file in ioapi unzip; do
      emcc -O2 -DIOAPI_NO_64 -I"$source" -I"$source/contrib/minizip" -c "$source/contrib/minizip/$file.c" \
        -o "minizip-$file.o" || exit 1
    done
    emar rcs libzip.a ./*.o || exit 1
    mkdir -p "$prefix/lib" "$prefix/include/minizip"
    cp libzip.a "$prefix/lib/" && cp "$source/zlib.h" "$source/zconf.h" "$prefix/include/" &&
      cp "$source/contrib/minizip/"{unzip,ioapi,zip}.h "$prefix/include/minizip/" || exit 1
  ) >"$work/zip.log" 2>&1 || { tail -n 30 "$work/zip.log" >&2; exit 1; }
  mark zip
fi
if ! built freetype; then
  echo "building FreeType"
  source=$(fetch freetype)
  # With the zlib above: its own copy would clash with it in the game's link.
  cmake_build freetype "$source" -DFT_REQUIRE_ZLIB=ON -DZLIB_LIBRARY="$prefix/lib/libzip.a" \
    -DZLIB_INCLUDE_DIR="$prefix/include" -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
    -DFT_DISABLE_BROTLI=ON
  mark freetype
fi
if ! built pcre2; then
  echo "building PCRE2"
  # The security revision of the suite came without its source.
  source=$(fetch pcre2/bookworm)
  cmake_build pcre2 "$source" -DPCRE2_BUILD_PCRE2_8=OFF -DPCRE2_BUILD_PCRE2_16=ON -DPCRE2_SUPPORT_UNICODE=ON \
    -DPCRE2_BUILD_PCRE2GREP=OFF -DPCRE2_BUILD_TESTS=OFF -DPCRE2_SUPPORT_JIT=OFF
  mark pcre2
fi
if ! built opus; then
  echo "building Opus"
  source=$(fetch opus)
  rm -rf "${work:?}/opus" && cp -a "$source" "$work/opus"
  (
    cd "$work/opus" || exit 1
    [[ -x configure ]] || autoreconf -fi || exit 1
    # Its configure knows no WebAssembly system; any other one makes it cross-compile, which is what it must do.
    emconfigure ./configure --host=i686-pc-linux-gnu --prefix="$prefix" --disable-shared --enable-static --disable-asm \
      --disable-intrinsics --disable-rtcd --disable-stack-protector --disable-doc --disable-extra-programs --disable-maintainer-mode || exit 1
    emmake make -j"$jobs" install
  ) >"$work/opus.log" 2>&1 || { tail -n 30 "$work/opus.log" >&2; exit 1; }
  mark opus
fi
if ! built fribidi; then
  echo "building FriBidi"
  source=$(fetch fribidi)
  # Its own build wants meson and generated tables; Debian's headers carry the generated ones, so the
  # library's C files compile on their own against them.
  rm -rf "${work:?}/fribidi" && mkdir -p "$work/fribidi"
  (
    cd "$work/fribidi" || exit 1
    printf '#define HAVE_STDLIB_H 1\n#define HAVE_STRING_H 1\n#define HAVE_MEMORY_H 1\n#define STDC_HEADERS 1\n#define HAVE_STRINGIZE 1\n' >config.h
    for file in "$source"/lib/*.c; do
      emcc -O2 -DHAVE_CONFIG_H -DFRIBIDI_LIB_STATIC -I. -I"$source/lib" -I/usr/include/fribidi -c "$file" \
        -o "$(basename "$file" .c).o" || exit 1
    done
    emar rcs libfribidi.a ./*.o || exit 1
    mkdir -p "$prefix/lib" "$prefix/include"
    cp libfribidi.a "$prefix/lib/" || exit 1
    rm -rf "$prefix/include/fribidi" && cp -r /usr/include/fribidi "$prefix/include/fribidi"
  ) >"$work/fribidi.log" 2>&1 || { tail -n 30 "$work/fribidi.log" >&2; exit 1; }
  mark fribidi
fi
if ! built md; then
  echo "building libmd"
  source=$(fetch libmd)
  # Only its MD5, which needs nothing of its configure step.
  rm -rf "${work:?}/md" && mkdir -p "$work/md"
  (
    cd "$work/md" || exit 1
    printf '#define HAVE_SYS_PARAM_H 1\n#define HAVE_SYS_TYPES_H 1\n' >config.h
    emcc -O2 -include config.h -I. -I"$source/include" -c "$source/src/md5.c" -o md5.o || exit 1
    emar rcs libmd.a md5.o || exit 1
    mkdir -p "$prefix/lib" "$prefix/include"
    cp libmd.a "$prefix/lib/"
    cp "$source/include/md5.h" "$prefix/include/"
  ) >"$work/md.log" 2>&1 || { tail -n 30 "$work/md.log" >&2; exit 1; }
  mark md
fi
# The mark names the files built, so that a cache made before the resampler came builds SpeexDSP again.
if ! built speexdsp-jitter-resample; then
  echo "building SpeexDSP's jitter buffer and resampler"
  source=$(fetch speexdsp)
  # Only these two, which need nothing of its configure step but the types header that Debian's package
  # already carries.
  rm -rf "${work:?}/speexdsp" && mkdir -p "$work/speexdsp"
  (
    cd "$work/speexdsp" || exit 1
    mkdir -p speex && cp /usr/include/speex/*.h speex/ || exit 1
    printf '#define FLOATING_POINT 1\n#define EXPORT\n' >config.h
    for file in jitter resample; do
      emcc -O2 -DHAVE_CONFIG_H -I. -I"$source/libspeexdsp" -c "$source/libspeexdsp/$file.c" -o "$file.o" || exit 1
    done
    rm -f libspeexdsp.a && emar rcs libspeexdsp.a jitter.o resample.o || exit 1
    mkdir -p "$prefix/lib" "$prefix/include"
    cp libspeexdsp.a "$prefix/lib/libspeexdsp.a.new" && mv "$prefix/lib/libspeexdsp.a.new" "$prefix/lib/libspeexdsp.a"
    rm -rf "$prefix/include/speex" && cp -r speex "$prefix/include/speex"
  ) >"$work/speexdsp.log" 2>&1 || { tail -n 30 "$work/speexdsp.log" >&2; exit 1; }
  mark speexdsp-jitter-resample
fi
if ((SECONDS - started > 1)); then echo "web libraries built in $((SECONDS - started)) s"; fi
echo "$prefix"
