# The libraries of the browser build: Debian's sources built by tools/scripts/build_web_libraries.sh into
# FLICKWELL_WEB_LIBRARIES, and the header-only ones straight from the machine's /usr/include.

if(NOT FLICKWELL_WEB_LIBRARIES)
  # Where the script keeps them when nobody says otherwise.
  execute_process(COMMAND ${PROJECT_SOURCE_DIR}/tools/scripts/build_web_libraries.sh --print-prefix
    OUTPUT_VARIABLE default_prefix OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(FLICKWELL_WEB_LIBRARIES ${default_prefix} CACHE PATH "the prefix that tools/scripts/build_web_libraries.sh printed"
    FORCE)
endif()
if(NOT EXISTS "${FLICKWELL_WEB_LIBRARIES}/lib/libSDL2.a")
  message(FATAL_ERROR "FLICKWELL_WEB_LIBRARIES holds no web libraries; tools/scripts/build_web.sh builds them")
endif()
set(web_prefix ${FLICKWELL_WEB_LIBRARIES})

# The machine's /usr/include would shadow Emscripten's own C and C++ libraries, so the header-only libraries
# are reached through links in a folder of their own.
set(web_headers ${PROJECT_BINARY_DIR}/web-headers)
file(MAKE_DIRECTORY ${web_headers})
foreach(path nlohmann glm utf8 utf8.h utf8cpp stb fmt)
  if(EXISTS /usr/include/${path} AND NOT EXISTS ${web_headers}/${path})
    file(CREATE_LINK /usr/include/${path} ${web_headers}/${path} SYMBOLIC)
  endif()
endforeach()

function(web_library name)
  cmake_parse_arguments(ARG "" "" "FILES;INCLUDES;DEFINES;OPTIONS" ${ARGN})
  add_library(lib::${name} INTERFACE IMPORTED GLOBAL)
  list(TRANSFORM ARG_FILES PREPEND ${web_prefix}/lib/)
  list(TRANSFORM ARG_INCLUDES PREPEND ${web_prefix}/include)
  target_link_libraries(lib::${name} INTERFACE ${ARG_FILES} ${ARG_OPTIONS})
  target_include_directories(lib::${name} SYSTEM INTERFACE ${web_prefix}/include ${ARG_INCLUDES})
  target_compile_definitions(lib::${name} INTERFACE ${ARG_DEFINES})
endfunction()

# fmt compiles inside the code that uses it.
add_library(lib::fmt INTERFACE IMPORTED GLOBAL)
target_compile_definitions(lib::fmt INTERFACE FMT_HEADER_ONLY)
target_include_directories(lib::fmt SYSTEM INTERFACE ${web_headers})

web_library(sdl FILES libSDL2.a INCLUDES /SDL2)
web_library(box2d FILES libbox2d.a)
web_library(freetype FILES libfreetype.a libzip.a INCLUDES /freetype2)
web_library(fribidi FILES libfribidi.a INCLUDES /fribidi DEFINES FRIBIDI_LIB_STATIC)
web_library(md FILES libmd.a)
web_library(opus FILES libopus.a INCLUDES /opus)
web_library(pcre2 FILES libpcre2-16.a DEFINES PCRE2_STATIC)
web_library(zip FILES libzip.a)

web_library(speexdsp FILES libspeexdsp.a)
