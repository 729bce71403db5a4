# Thin wrapper over CMake: `make demo` and `make test` are all a new user needs.
BUILD_DIR ?= build
BUILD_TYPE ?= Release
PREFIX ?= /usr/local
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
DEB_BUILD_DIR ?= $(BUILD_DIR)-deb
WINDOWS_BUILD_DIR ?= $(BUILD_DIR)-windows
VALGRIND_BUILD_DIR ?= $(BUILD_DIR)-valgrind
FUZZ_BUILD_DIR ?= $(BUILD_DIR)-fuzz
FUZZ_SECONDS ?= 60

BENCH_RUNS ?= 5
BENCH_DATA ?= $(BUILD_DIR)/bench-data
# make bench also runs each round on this many cores alone (taskset -c 0-1).
BENCH_PINNED ?= 2

.PHONY: all build program test soak demo demo-groups install deb windows windows-test valgrind fuzz clean bench bench-build \
	bench-large bench-smoke

all: build

$(BUILD_DIR)/CMakeCache.txt:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DCMAKE_INSTALL_PREFIX=$(PREFIX) $(CMAKE_FLAGS)

build: $(BUILD_DIR)/CMakeCache.txt
	cmake --build $(BUILD_DIR) -j $(JOBS)

# The program alone: what the demo needs, without the test binaries.
program: $(BUILD_DIR)/CMakeCache.txt
	cmake --build $(BUILD_DIR) --target fileroll -j $(JOBS)

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# The randomised kill campaigns: runs killed after random times, round
# after round. Not part of make test, which kills at chosen calls.
soak: $(BUILD_DIR)/CMakeCache.txt
	cmake --build $(BUILD_DIR) -j $(JOBS) --target fileroll_soak
	$(BUILD_DIR)/tests/fileroll_soak

demo: program
	sh examples/run-demo.sh $(BUILD_DIR)/fileroll $(BUILD_DIR)/demo

# The example hub: three announce groups, their reports, and the messages
# crashmail tosses from the run's packet.
demo-groups: program
	sh examples/run-demo-groups.sh $(BUILD_DIR)/fileroll $(BUILD_DIR)/demo-groups

# Every test, with each run of the program under valgrind: a leak or an
# invalid access changes its exit code. An address-space limit leaves
# valgrind no room, so the out-of-memory test sits this one out.
valgrind:
	cmake -S . -B $(VALGRIND_BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFILEROLL_WERROR=ON
	cmake --build $(VALGRIND_BUILD_DIR) -j $(JOBS)
	cd $(VALGRIND_BUILD_DIR) && FILEROLL_TEST_WRAPPER="valgrind -q --vgdb=no --error-exitcode=99 \
	  --leak-check=full --errors-for-leak-kinds=definite,indirect" \
	  ctest --output-on-failure -j $(JOBS) -E RunningOutOfMemory

# Every fuzz target for FUZZ_SECONDS each, under ASan and UBSan (clang).
fuzz:
	cmake -S . -B $(FUZZ_BUILD_DIR) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DFILEROLL_FUZZ=ON -DFILEROLL_TESTS=OFF -DFILEROLL_WERROR=ON
	cmake --build $(FUZZ_BUILD_DIR) -j $(JOBS)
	sh fuzz/run.sh $(FUZZ_BUILD_DIR) $(FUZZ_SECONDS)

install: build
	cmake --install $(BUILD_DIR) --prefix $(PREFIX)

# A release build with all of Debian's hardening flags, packed by CPack into
# $(DEB_BUILD_DIR)/fileroll_<version>_<arch>.deb.
deb: export DEB_BUILD_MAINT_OPTIONS = hardening=+all
deb:
	CXXFLAGS="$$(dpkg-buildflags --get CPPFLAGS) $$(dpkg-buildflags --get CXXFLAGS)" \
	LDFLAGS="$$(dpkg-buildflags --get LDFLAGS)" \
	cmake -S . -B $(DEB_BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DFILEROLL_TESTS=OFF $(CMAKE_FLAGS)
	cmake --build $(DEB_BUILD_DIR) -j $(JOBS)
	cd $(DEB_BUILD_DIR) && cpack -G DEB

# fileroll.exe and the unit tests for 64-bit Windows, cross-built with MinGW-w64.
windows:
	cmake -S . -B $(WINDOWS_BUILD_DIR) -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64-x86_64.cmake \
	  -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)
	cmake --build $(WINDOWS_BUILD_DIR) -j $(JOBS)

# The Windows unit tests under Wine, in a Wine prefix of their own.
windows-test: windows
	cd $(WINDOWS_BUILD_DIR) && WINEPREFIX=$(abspath $(WINDOWS_BUILD_DIR))/wine WINEDEBUG=-all \
	  WINEDLLOVERRIDES=mscoree,mshtml= ctest --output-on-failure

# The benchmark: FileRoll against the I/O floor on generated nodes (several GB
# of small files under BENCH_DATA), then the micro-benchmarks.
bench-build: $(BUILD_DIR)/CMakeCache.txt
	cmake -S . -B $(BUILD_DIR) -DFILEROLL_BENCH=ON
	cmake --build $(BUILD_DIR) -j $(JOBS)

# The micro-benchmarks run even when a scenario misses its target; the
# target's exit status still says so.
bench: bench-build
	status=0; \
	python3 bench/run_bench.py --build $(BUILD_DIR) --data $(BENCH_DATA) --runs $(BENCH_RUNS) --pinned $(BENCH_PINNED) standard || status=$$?; \
	python3 bench/groups_bench.py --build $(BUILD_DIR) --data $(BENCH_DATA) --runs $(BENCH_RUNS) || status=$$?; \
	$(BUILD_DIR)/bench/fileroll_micro || status=$$?; \
	exit $$status

bench-large: bench-build
	python3 bench/run_bench.py --build $(BUILD_DIR) --data $(BENCH_DATA) --runs $(BENCH_RUNS) --pinned $(BENCH_PINNED) large

# Seconds: one tiny node, one run, the smallest micro-benchmarks, so CI keeps
# the harness working.
bench-smoke: bench-build
	python3 bench/run_bench.py --build $(BUILD_DIR) --data $(BENCH_DATA) --runs 1 --pinned 1 smoke
	$(BUILD_DIR)/bench/fileroll_micro --benchmark_filter='/1000$$|Expand' --benchmark_min_time=0.01

clean:
	rm -rf $(BUILD_DIR) $(DEB_BUILD_DIR) $(WINDOWS_BUILD_DIR) $(VALGRIND_BUILD_DIR) $(FUZZ_BUILD_DIR)
