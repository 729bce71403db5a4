# Thin wrapper over CMake: `make demo` and `make test` are all a new user needs.
BUILD_DIR ?= build
BUILD_TYPE ?= Release
PREFIX ?= /usr/local
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
BENCH_RUNS ?= 5
BENCH_DATA ?= $(BUILD_DIR)/bench-data

.PHONY: all build test demo install clean bench bench-large bench-smoke bench-build

all: build

$(BUILD_DIR)/CMakeCache.txt:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DCMAKE_INSTALL_PREFIX=$(PREFIX) $(CMAKE_FLAGS)

build: $(BUILD_DIR)/CMakeCache.txt
	cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

demo: build
	sh examples/run-demo.sh $(BUILD_DIR)

install: build
	cmake --install $(BUILD_DIR) --prefix $(PREFIX)

# The benchmark: FileRoll against the I/O floor on generated nodes (several GB
# of small files under BENCH_DATA), then the micro-benchmarks.
bench-build: $(BUILD_DIR)/CMakeCache.txt
	cmake -S . -B $(BUILD_DIR) -DFILEROLL_BENCH=ON
	cmake --build $(BUILD_DIR) -j $(JOBS)

bench: bench-build
	python3 bench/run_bench.py --build $(BUILD_DIR) --data $(BENCH_DATA) --runs $(BENCH_RUNS) standard
	$(BUILD_DIR)/bench/fileroll_micro

bench-large: bench-build
	python3 bench/run_bench.py --build $(BUILD_DIR) --data $(BENCH_DATA) --runs $(BENCH_RUNS) large

# Seconds: one tiny node, one run, the smallest micro-benchmarks, so CI keeps
# the harness working.
bench-smoke: bench-build
	python3 bench/run_bench.py --build $(BUILD_DIR) --data $(BENCH_DATA) --runs 1 smoke
	$(BUILD_DIR)/bench/fileroll_micro --benchmark_filter='/1000$$|Expand' --benchmark_min_time=0.01

clean:
	rm -rf $(BUILD_DIR)
