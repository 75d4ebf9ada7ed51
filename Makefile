# SPDX-License-Identifier: GPL-3.0-or-later
# The commands of the README. Each one installs what is missing first.
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
# The test command's builds treat warnings as errors; `make build` and `make run` do not.
TEST_FLAGS = -DBRINDLOW_WERROR=ON
# A test without a time limit of its own gets this one.
CTEST = QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 300 -j $(JOBS)

.PHONY: deps build test test-asan format-check run bench fuzz verify-floats clean

deps:
	@scripts/install-deps

build/build.ninja:
	cmake -S . -B build $(CMAKE_FLAGS)

build: deps build/build.ninja
	cmake --build build -j $(JOBS)

test-asan: deps
	cmake -S . -B build-asan $(CMAKE_FLAGS) $(TEST_FLAGS) -DBRINDLOW_SANITIZE=ON
	cmake --build build-asan -j $(JOBS)
	cd build-asan && $(CTEST)

# Every tracked C++ file as .clang-format lays it out.
format-check: deps
	git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format-14 --dry-run --Werror

test: format-check
	cmake -S . -B build $(CMAKE_FLAGS) $(TEST_FLAGS)
	cmake --build build -j $(JOBS)
	cd build && $(CTEST)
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
