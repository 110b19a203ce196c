# Wraps CMake: `make run` builds the optimised engine and starts it,
# `make test` builds and runs every test, the sanitizer build included,
# `make web` builds the page that plays in a browser and `make serve`
# serves it, `make windows` builds the Windows zip.
# Each first installs what it needs and the machine lacks
# (tools/install-missing.sh) and builds quietly, with CMake's output in logs
# inside the build folder (tools/quiet-build.sh).
BUILD      := build
SANITIZE   := build-sanitize
DEB_BUILD  := build-deb
WIN_BUILD  := build-windows
WEB_BUILD  := build-web
SERVE_PORT ?= 8080
# Every core unless JOBS says otherwise (JOBS=2 make test, or make test JOBS=2).
ifndef JOBS
JOBS       := $(shell nproc 2>/dev/null || echo 2)
endif
CMAKE_FLAGS ?=

RELEASE_CONFIG  := -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)
SANITIZE_CONFIG := -DCMAKE_BUILD_TYPE=Debug -DVIDRO_SANITIZE=ON -DVIDRO_BENCH=OFF $(CMAKE_FLAGS)

MAKEFLAGS += --no-print-directory

# ctest in a build folder, then the reasons of the tests it skipped. JOBS
# also reaches the tests that build (the Windows build's).
define ctest_and_skips
cd $(1) && JOBS=$(JOBS) ctest --output-on-failure -j $(JOBS) $(2); status=$$?; \
  sh $(CURDIR)/tools/report-skips.sh .; exit $$status
endef

.PHONY: all run test build build-sanitize bench bench-compare bench-web web serve fuzz install deb windows clean

all: build

build:
	@sh tools/install-missing.sh run
	@JOBS=$(JOBS) bash tools/quiet-build.sh $(BUILD) all $(RELEASE_CONFIG)

build-sanitize:
	@sh tools/install-missing.sh run
	@JOBS=$(JOBS) bash tools/quiet-build.sh $(SANITIZE) all $(SANITIZE_CONFIG)

# Only the engine, so that the first start is quick.
run:
	@sh tools/install-missing.sh run
	@JOBS=$(JOBS) bash tools/quiet-build.sh $(BUILD) vidro $(RELEASE_CONFIG)
	@./$(BUILD)/vidro

# The sanitizer build runs everything but the long matches and the browser
# tests, which the optimised build runs; the reasons for skipped tests
# follow each run.
test:
	@sh tools/install-missing.sh test
	@JOBS=$(JOBS) bash tools/quiet-build.sh $(BUILD) all $(RELEASE_CONFIG)
	@JOBS=$(JOBS) bash tools/quiet-build.sh $(SANITIZE) all $(SANITIZE_CONFIG)
	@$(call ctest_and_skips,$(BUILD),)
	@$(call ctest_and_skips,$(SANITIZE),-LE 'gui|soak|web')

# Speed: perft, a fixed-depth search signature, start-up time and memory.
bench: build
	bash bench/run.sh $(BUILD)

# Side by side with Stockfish's perft, in seconds and in instructions, and
# the search suite beside clang's build and the browser's, on one core.
bench-compare: build
	@sh tools/install-missing.sh bench-compare
	bash bench/compare.sh $(BUILD)

# The page in web/dist/: the engine in WebAssembly behind a board.
web:
	@sh tools/install-missing.sh web
	@JOBS=$(JOBS) sh web/build.sh $(WEB_BUILD) web/dist

# Serves web/dist/ on localhost, as any static host would.
serve: web
	@node web/serve.mjs web/dist --port $(SERVE_PORT)

# The benchmark in WebAssembly in Chromium, beside the native one.
bench-web: build web
	@sh tools/install-missing.sh bench-web
	@sh tools/install-npm-deps.sh bench-web $(BUILD)/tests/web/deps >/dev/null
	node tests/web/bench.mjs --dist $(WEB_BUILD)/bench-page --deps $(BUILD)/tests/web/deps --native $(BUILD)/bench/vidro-bench --perft 6

# Fuzzes the whole program on standard input (AFL++, sanitizers on).
fuzz:
	bash fuzz/run.sh

install: build
	cmake --install $(BUILD)

# The Debian package vidro_<version>-1_<arch>.deb, in this folder.
deb:
	@sh tools/install-missing.sh deb
	@sh packaging/make-deb.sh $(DEB_BUILD) .

# The Windows zip vidro-<version>-win64.zip, in this folder: the program
# cross-compiled with MinGW-w64, a README and the manual as text.
windows:
	@sh tools/install-missing.sh windows
	@JOBS=$(JOBS) sh packaging/make-zip.sh $(WIN_BUILD) . -DVIDRO_TESTS=OFF

clean:
	rm -rf $(BUILD) $(SANITIZE) $(DEB_BUILD) $(WIN_BUILD) $(WEB_BUILD) web/dist
