# Wraps CMake: `make run` builds the optimised engine and starts it,
# `make test` builds and runs every test, the sanitizer build included.
BUILD      := build
SANITIZE   := build-sanitize
JOBS       := $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

.PHONY: all run test build build-sanitize bench bench-compare fuzz install clean

all: build

build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

build-sanitize:
	cmake -S . -B $(SANITIZE) -DCMAKE_BUILD_TYPE=Debug -DVIDRO_SANITIZE=ON -DVIDRO_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build $(SANITIZE) -j $(JOBS)

run: build
	./$(BUILD)/vidro

# The sanitizer build runs everything but the long matches, which the
# optimised build plays.
test: build build-sanitize
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	cd $(SANITIZE) && ctest --output-on-failure -j $(JOBS) -LE 'gui|soak'

# Speed: perft, a fixed-depth search signature, start-up time and memory.
bench: build
	bash bench/run.sh $(BUILD)

# Side by side with Stockfish's perft, in seconds and in instructions.
bench-compare: build
	bash bench/compare.sh $(BUILD)

# Fuzzes the whole program on standard input (AFL++, sanitizers on).
fuzz:
	bash fuzz/run.sh

install: build
	cmake --install $(BUILD)

clean:
	rm -rf $(BUILD) $(SANITIZE)
