# SPDX-License-Identifier: GPL-3.0-or-later
# The commands of the README. Each one installs what is missing first.
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: deps build test test-asan run bench fuzz verify-floats clean

deps:
	@scripts/install-deps

build/build.ninja:
	cmake -S . -B build $(CMAKE_FLAGS)

build: deps build/build.ninja
	cmake --build build -j $(JOBS)

build-asan/build.ninja:
	cmake -S . -B build-asan $(CMAKE_FLAGS) -DBRINDLOW_SANITIZE=ON

test-asan: deps build-asan/build.ninja
	cmake --build build-asan -j $(JOBS)
	cd build-asan && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

test: build
	cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)
	$(MAKE) --no-print-directory test-asan

run: build
	build/brindlow-launch

build-fuzz/build.ninja:
	cmake -S . -B build-fuzz $(CMAKE_FLAGS) -DCMAKE_CXX_COMPILER=clang++-14 -DBRINDLOW_GUI=OFF -DBRINDLOW_FUZZ=ON

# Seconds each fuzz target runs.
FUZZ_SECONDS ?= 60
fuzz: deps build-fuzz/build.ninja
	cmake --build build-fuzz --target fuzzers -j $(JOBS)
	fuzz/run-fuzzers build-fuzz $(FUZZ_SECONDS)

bench: deps
	bench/run

verify-floats: build
	build/tests/storage/verify_floats

clean:
	rm -rf build build-asan build-bench build-fuzz
