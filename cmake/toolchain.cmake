# Language level, warnings and the tools that make rebuilds quick.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)

# Definition structs are filled with designated initialisers, which leave the other fields at their defaults.
add_compile_options(-Wall -Wextra -Werror -Wno-missing-field-initializers)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # GCC 12 reports these falsely inside std::string and std::optional.
  add_compile_options(-Wno-restrict -Wno-maybe-uninitialized)
endif()

if(EMSCRIPTEN)
  # The game throws and catches; Emscripten leaves exceptions out unless asked. Its clang knows coroutines
  # only as the experimental ones, which the routines' header picks.
  add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine -Wno-unused-const-variable)
  add_link_options(-fexceptions)
endif()

find_program(CCACHE ccache)
if(CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER ${CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE})
endif()

find_program(MOLD mold)
if(MOLD AND NOT EMSCRIPTEN)
  add_link_options(-fuse-ld=mold)
endif()

find_package(Python3 REQUIRED COMPONENTS Interpreter)
