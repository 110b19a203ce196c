# The WebAssembly build of the engine and the benchmark (make web), from the
# same sources as the native programs. Each becomes an ES module factory for
# a Web Worker: the page hands it the engine's standard input through
# Module.stdin (a blocking read from a shared buffer, web/src/engine/) and
# takes its standard output line by line through Module.print, so no source
# file knows that it runs in a browser.
#
# Configure with the emscripten toolchain, e.g. `emcmake cmake -S . -B build-web`
# (web/build.sh does it for make web).
set(VIDRO_WASM_LINK_OPTIONS
  -sENVIRONMENT=worker
  -sMODULARIZE=1
  -sEXPORT_ES6=1
  -sALLOW_MEMORY_GROWTH=1
  # main's return and exit() reach the worker's onExit, which tells the page.
  -sEXIT_RUNTIME=1
  # The worker reads the debug log from the in-memory file system.
  -sEXPORTED_RUNTIME_METHODS=FS
)

function(vidro_wasm_program target factory)
  set_target_properties(${target} PROPERTIES SUFFIX .mjs)
  target_link_options(${target} PRIVATE ${VIDRO_WASM_LINK_OPTIONS} -sEXPORT_NAME=${factory})
endfunction()

vidro_wasm_program(vidro createVidro)
if(TARGET vidro-bench)
  vidro_wasm_program(vidro-bench createVidroBench)
endif()
