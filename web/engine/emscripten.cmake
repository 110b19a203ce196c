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

# The engine's read of its standard input waits without shared memory
# (waiting-read.js): Asyncify lets WASI's fd_read return to the worker's
# event loop and takes the engine up again where it was. Asyncify rewrites
# the functions that may be on the stack when fd_read waits, and only those,
# so that the search runs as it does without it: the path from main through
# the command loop and the line reader (parse, read_line) to the C library's
# getchar, do_getc, __uflow and __stdio_read. The C library reaches
# __stdio_read through its FILE's function pointer; indirect calls are
# otherwise taken to wait never (the printing that every part of the
# program does goes through them), so that path is named. Each name may
# be gone, inlined into its caller by the link-time optimisation.
set(VIDRO_WASM_INPUT_OPTIONS
  -sASYNCIFY=1
  "SHELL:-sASYNCIFY_IMPORTS=['wasi_snapshot_preview1.fd_read']"
  -sASYNCIFY_IGNORE_INDIRECT=1
  "SHELL:-sASYNCIFY_ADD=['main','__main_argc_argv','__original_main','parse()','read_line(char*)','getchar','do_getc','__uflow','__stdio_read']"
  "SHELL:--js-library ${CMAKE_CURRENT_LIST_DIR}/waiting-read.js"
)

vidro_wasm_program(vidro createVidro)
target_link_options(vidro PRIVATE ${VIDRO_WASM_INPUT_OPTIONS})
set_property(TARGET vidro APPEND PROPERTY LINK_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/waiting-read.js)
if(TARGET vidro-bench)
  vidro_wasm_program(vidro-bench createVidroBench)
endif()
