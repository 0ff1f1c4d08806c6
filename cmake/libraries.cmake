# The Debian libraries, each as a target lib::<name>.

if(EMSCRIPTEN)
  include(${CMAKE_CURRENT_LIST_DIR}/web_libraries.cmake)
  return()
endif()

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

function(system_library name)
  pkg_check_modules(${name} REQUIRED QUIET IMPORTED_TARGET GLOBAL ${ARGN})
  add_library(lib::${name} ALIAS PkgConfig::${name})
endfunction()

# Under the portable code. nlohmann-json, glm, utfcpp and stb are headers only.
system_library(fmt fmt)
system_library(freetype freetype2)
system_library(fribidi fribidi)
system_library(md libmd)
system_library(opus opus)
system_library(pcre2 libpcre2-16)
system_library(speexdsp speexdsp)
system_library(zip minizip zlib)
find_package(box2d REQUIRED)
add_library(lib::box2d ALIAS box2d::box2d)

# Under the native back ends and the server. Boost.Beast and CLI11 are headers only.
system_library(curl libcurl)
system_library(ffmpeg libavformat libavcodec libavutil libswscale libswresample)
system_library(openssl openssl)
system_library(sdl sdl2)
system_library(spdlog spdlog)
system_library(sqlite sqlite3)
