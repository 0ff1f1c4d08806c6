# flickwell_library(<name> FOLDERS <folder>... [EXCEPT <regex>] [USES <target>...] [PRIVATE <target>...])
#
# A static library of every .cpp file under the folders. A new file needs no entry here.
function(flickwell_library name)
  cmake_parse_arguments(ARG "" "EXCEPT" "FOLDERS;USES;PRIVATE" ${ARGN})
  list(TRANSFORM ARG_FOLDERS APPEND "/*.cpp")
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${ARG_FOLDERS})
  if(ARG_EXCEPT)
    list(FILTER sources EXCLUDE REGEX ${ARG_EXCEPT})
  endif()
  if(NOT sources)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_USES})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_USES} PRIVATE ${ARG_PRIVATE})
endfunction()

# Linking keeps a floor from calling upwards; this target keeps it from including upwards.
add_custom_target(floors ALL
  COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/tools/scripts/check_floors.py ${PROJECT_SOURCE_DIR}/src
  COMMENT "Checking that no floor includes one above it")
