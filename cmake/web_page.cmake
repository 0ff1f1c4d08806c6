# flickwell_web_page(<target>): links the browser's game and lays out build/web/dist, the folder that
# `flickwell-server --web` serves: the page, the script and WebAssembly, and the built-in resources.

set(FLICKWELL_WEB_DIST ${PROJECT_BINARY_DIR}/dist)

function(flickwell_web_page target)
  set(dist ${FLICKWELL_WEB_DIST})
  set(exported _main _malloc _free _flickwell_data_ready _flickwell_sounds_ready _flickwell_page_hidden
    _flickwell_page_frozen _flickwell_page_shown _flickwell_page_call)
  list(JOIN exported "," exported)
  # SDL's sound in the browser needs these two of Emscripten's own helpers; their "$" survives no build tool's
  # quoting, so they go through a file.
  file(WRITE ${PROJECT_BINARY_DIR}/web-link-options.txt "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=$autoResumeAudioContext,$dynCall\n")
  target_link_options(${target} PRIVATE
    -sALLOW_MEMORY_GROWTH -sINITIAL_MEMORY=64MB -sFETCH -sENVIRONMENT=web -sFORCE_FILESYSTEM
    -lidbfs.js -lwebsocket.js -sEXPORTED_FUNCTIONS=${exported} -sEXPORTED_RUNTIME_METHODS=ccall,FS,addRunDependency,removeRunDependency
    @${PROJECT_BINARY_DIR}/web-link-options.txt
    -sINVOKE_RUN=1 -sEXIT_RUNTIME=0)
  set_target_properties(${target} PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${dist})

  # The built-in resources, as the one package that the page loads before the game starts.
  set(resources ${PROJECT_BINARY_DIR}/resources)
  add_custom_command(OUTPUT ${dist}/resources.data ${dist}/resources.js ${dist}/resources-match.data
    ${dist}/resources-match.js
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dist}
    COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/tools/scripts/pack_web_resources.py ${resources} ${dist}
    DEPENDS resources ${PROJECT_SOURCE_DIR}/tools/scripts/pack_web_resources.py
    COMMENT "Packing the built-in resources for the browser")

  file(GLOB page CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/web/*)
  set(copied)
  foreach(file ${page})
    get_filename_component(name ${file} NAME)
    add_custom_command(OUTPUT ${dist}/${name} DEPENDS ${file} COMMAND ${CMAKE_COMMAND} -E copy ${file} ${dist}/${name})
    list(APPEND copied ${dist}/${name})
  endforeach()
  add_custom_target(web_page ALL DEPENDS ${copied} ${dist}/resources.data ${dist}/resources.js)
  add_dependencies(${target} web_page)

  # Every file also packed, with Brotli and with gzip: the server sends each browser the smallest that it takes.
  set(packed)
  foreach(name ${target}.js ${target}.wasm resources.data resources.js resources-match.data resources-match.js
      index.html page.js page.css)
    set(from ${dist}/${name})
    if(name MATCHES "^${target}")
      set(from ${target})
    endif()
    add_custom_command(OUTPUT ${dist}/${name}.gz DEPENDS ${from} WORKING_DIRECTORY ${dist}
      COMMAND gzip -9 -k -f -n ${name})
    add_custom_command(OUTPUT ${dist}/${name}.br DEPENDS ${from} ${PROJECT_SOURCE_DIR}/tools/scripts/pack_brotli.py
      WORKING_DIRECTORY ${dist}
      COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/tools/scripts/pack_brotli.py ${dist}/${name})
    list(APPEND packed ${dist}/${name}.gz ${dist}/${name}.br)
  endforeach()
  add_custom_target(web_packed ALL DEPENDS ${packed})
endfunction()
