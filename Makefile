# SPDX-License-Identifier: GPL-3.0-or-later
# The developers' commands; ./run and ./test at the top of the repository stand in front
# of `make run` and `make test`. Each one installs what is missing first.
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
# The test command's builds treat warnings as errors; `make build` and `make run` do not.
TEST_FLAGS = -DBRINDLOW_WERROR=ON
# A test without a time limit of its own gets this one.
CTEST = QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 300 -j $(JOBS)
# The user's build: optimised, without the tests and benchmarks or their libraries.
RUN_CMAKE_FLAGS ?= -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRINDLOW_TESTS=OFF

.PHONY: deps deps-run deps-fuzz deps-deb deps-cross deb build test test-build test-check asan-build asan-check test-asan \
        format-check run bench fuzz verify-floats test-cross deps-orca test-orca clean

deps:
	@scripts/install-deps test

deps-run:
	@scripts/install-deps run

deps-fuzz:
	@scripts/install-deps fuzz

deps-deb:
	@scripts/install-deps deb

deps-cross:
	@scripts/install-deps cross

deps-orca:
	@scripts/install-deps orca

build/build.ninja:
	cmake -S . -B build $(CMAKE_FLAGS)

build: deps build/build.ninja
	cmake --build build -j $(JOBS)

# The test command's stages, which ./test runs one by one with their output in logs.
test-build: deps
	cmake -S . -B build $(CMAKE_FLAGS) $(TEST_FLAGS)
	cmake --build build -j $(JOBS)

test-check:
	cd build && $(CTEST)

asan-build: deps
	cmake -S . -B build-asan $(CMAKE_FLAGS) $(TEST_FLAGS) -DBRINDLOW_SANITIZE=ON
	cmake --build build-asan -j $(JOBS)

asan-check:
	cd build-asan && $(CTEST)

test-asan: asan-build
	$(MAKE) --no-print-directory asan-check

# Every C++ file of the source tree as .clang-format lays it out; found without git, which
# a copy of the tree may not have.
format-check: deps
	find . -path './.*' -prune -o -path './build*' -prune -o \( -name '*.cpp' -o -name '*.h' \) -print0 \
	  | xargs -0 clang-format-14 --dry-run --Werror

test: format-check
	$(MAKE) --no-print-directory test-build
	$(MAKE) --no-print-directory test-check
	$(MAKE) --no-print-directory test-asan

build-run/build.ninja:
	cmake -S . -B build-run $(RUN_CMAKE_FLAGS)

# Only the program: the launcher is written when CMake generates the build, and the help
# texts are read from the source tree.
run: deps-run build-run/build.ninja
	cmake --build build-run -j $(JOBS) --target brindlow
	build-run/brindlow-launch

# The Debian package, dist/brindlow_VERSION_ARCH.deb, from a build of its own without the
# tests, with every one of Debian's hardening flags.
DEB_FLAGS = DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get
DEB_CMAKE_FLAGS = -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRINDLOW_TESTS=OFF -DCMAKE_INSTALL_PREFIX=/usr
deb: deps-deb
	cmake -S . -B build-deb $(DEB_CMAKE_FLAGS) \
	  -DCMAKE_CXX_FLAGS="$$($(DEB_FLAGS) CXXFLAGS) $$($(DEB_FLAGS) CPPFLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$$($(DEB_FLAGS) LDFLAGS)" \
	  -DCMAKE_SHARED_LINKER_FLAGS="$$($(DEB_FLAGS) LDFLAGS)"
	cmake --build build-deb -j $(JOBS)
	cd build-deb && cpack -D CPACK_OUTPUT_FILE_PREFIX=$(CURDIR)/dist

build-fuzz/build.ninja:
	cmake -S . -B build-fuzz $(CMAKE_FLAGS) -DCMAKE_CXX_COMPILER=clang++-14 -DBRINDLOW_GUI=OFF -DBRINDLOW_FUZZ=ON

# Seconds each fuzz target runs.
FUZZ_SECONDS ?= 60
fuzz: deps-fuzz build-fuzz/build.ninja
	cmake --build build-fuzz --target fuzzers -j $(JOBS)
	fuzz/run-fuzzers build-fuzz $(FUZZ_SECONDS)

# CORES=n pins every figure to n cores.
bench: deps
	@CORES="$(CORES)" JOBS="$(JOBS)" bench/run

# The core (ledger/, storage/, their tests, the fuzz targets over their seed corpora) built by
# Debian's cross compilers for arm64 and s390x (big-endian) and run under qemu-user; the
# bytes the files get are checked against the same expected files as on amd64.
CROSS_ARCHS = aarch64 s390x
# GCC 12 for s390x takes a std::optional holding strings for uninitialised where the amd64 and
# arm64 compilers do not (the MT940 reader's closing balance): that one warning stays a warning.
CROSS_CMAKE_FLAGS = -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRINDLOW_GUI=OFF \
  -DBRINDLOW_FUZZ_REPLAY=ON -DBRINDLOW_GTEST_SOURCE=/usr/src/googletest $(TEST_FLAGS) \
  -DCMAKE_CXX_FLAGS=-Wno-error=maybe-uninitialized
test-cross: deps-cross
	@for arch in $(CROSS_ARCHS); do \
	  cmake -S . -B build-cross-$$arch $(CROSS_CMAKE_FLAGS) \
	    -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/cross/$$arch.cmake >/dev/null && \
	  cmake --build build-cross-$$arch -j $(JOBS) >build-cross-$$arch/build.log 2>&1 || \
	    { tail -n 40 build-cross-$$arch/build.log; echo "test-cross: $$arch build failed"; exit 1; }; \
	  (cd build-cross-$$arch && $(CTEST)) || { echo "test-cross: $$arch tests failed"; exit 1; }; \
	done

# A whole session by keyboard under the Orca screen reader, on a display of its own; what
# Orca says is compared with tests/orca/session.expected (tests/orca/session.sh --update
# BRINDLOW writes it anew).
test-orca: deps-orca build/build.ninja
	cmake --build build -j $(JOBS) --target brindlow
	tests/orca/session.sh build/brindlow

verify-floats: build
	build/tests/storage/verify_floats

clean:
	rm -rf build build-asan build-bench build-cross-* build-deb build-fuzz build-run dist
