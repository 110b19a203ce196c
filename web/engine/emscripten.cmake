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

# What makes the engine fast in WebAssembly, on the compiler's and the
# linker's command lines alike:
# - link-time optimisation across the engine's files, as the native build
#   has, in LLVM's full form (-flto): CMake's own
#   (CMAKE_INTERPROCEDURAL_OPTIMIZATION) asks for the thin form, whose
#   system libraries Debian's frozen emscripten cache lacks, while it ships
#   those of the full form;
# - the bulk memory instructions, so that copying a position is one
#   memory.copy instead of a call of the C library's byte loop;
# - a higher inlining threshold: calls cost more in WebAssembly than in
#   native code, and LLVM's default leaves the attack lookups, the check
#   test and the capture toggling out of line in the hot loops.
# WebAssembly counts bits and finds the lowest one in one instruction each
# (i64.popcnt, i64.ctz), which std::popcount and std::countr_zero become.
set(VIDRO_WASM_SPEED_OPTIONS -flto -mbulk-memory "SHELL:-mllvm -inline-threshold=1000")
foreach(library vidro_engine vidro_test_support)
  if(TARGET ${library})
    target_compile_options(${library} PRIVATE ${VIDRO_WASM_SPEED_OPTIONS})
  endif()
endforeach()

function(vidro_wasm_program target factory)
  set_target_properties(${target} PROPERTIES SUFFIX .mjs)
  target_compile_options(${target} PRIVATE ${VIDRO_WASM_SPEED_OPTIONS})
  target_link_options(${target} PRIVATE ${VIDRO_WASM_LINK_OPTIONS} -flto -mbulk-memory "SHELL:-Wl,-mllvm,-inline-threshold=1000"
                      -sEXPORT_NAME=${factory})
endfunction()

vidro_wasm_program(vidro createVidro)
if(TARGET vidro-bench)
  vidro_wasm_program(vidro-bench createVidroBench)
endif()
