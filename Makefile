# Thin wrapper over CMake: `make demo` and `make test` are all a new user needs.
BUILD_DIR ?= build
BUILD_TYPE ?= Release
PREFIX ?= /usr/local
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
VALGRIND_DIR ?= build-valgrind
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60

.PHONY: all build test demo install clean fuzz valgrind

all: build

$(BUILD_DIR)/CMakeCache.txt:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DCMAKE_INSTALL_PREFIX=$(PREFIX) $(CMAKE_FLAGS)

build: $(BUILD_DIR)/CMakeCache.txt
	cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

demo: build
	sh examples/run-demo.sh $(BUILD_DIR)

# Every test, with each run of the program under valgrind: a leak or an
# invalid access changes its exit code. An address-space limit leaves
# valgrind no room, so the out-of-memory test sits this one out.
valgrind:
	cmake -S . -B $(VALGRIND_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFILEROLL_WERROR=ON
	cmake --build $(VALGRIND_DIR) -j $(JOBS)
	cd $(VALGRIND_DIR) && FILEROLL_TEST_WRAPPER="valgrind -q --vgdb=no --error-exitcode=99 \
	  --leak-check=full --errors-for-leak-kinds=definite,indirect" \
	  ctest --output-on-failure -j $(JOBS) -E RunningOutOfMemory

# Every fuzz target for FUZZ_SECONDS each, under ASan and UBSan (clang).
fuzz:
	cmake -S . -B $(FUZZ_DIR) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DFILEROLL_FUZZ=ON -DFILEROLL_TESTS=OFF -DFILEROLL_WERROR=ON
	cmake --build $(FUZZ_DIR) -j $(JOBS)
	sh fuzz/run.sh $(FUZZ_DIR) $(FUZZ_SECONDS)

install: build
	cmake --install $(BUILD_DIR) --prefix $(PREFIX)

clean:
	rm -rf $(BUILD_DIR)
