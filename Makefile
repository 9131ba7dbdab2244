# Drives CMake; `make run` and `make test` are the two set-up commands of the README.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)
FUZZ_DIR ?= build-fuzz
FUZZ_RUNS ?= 20000

.PHONY: all deps configure build run test fuzz sanitize clean bench
.PHONY: golden

all: build

deps:
	bash scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	./$(BUILD_DIR)/ControleurSV $(ARGS)

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)
	$(MAKE) fuzz

# The readers of the binary formatters under libFuzzer and AddressSanitizer, for a bounded number
# of runs from the seeds in fuzz/seeds; a crash, a leak or a sanitizer report fails the target.
fuzz: deps
	cmake -S fuzz -B $(FUZZ_DIR) -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(FUZZ_DIR) -j $(JOBS)
	mkdir -p $(FUZZ_DIR)/corpus
	./$(FUZZ_DIR)/fuzz_formateurs -runs=$(FUZZ_RUNS) -seed=1 -max_len=4096 $(FUZZ_DIR)/corpus fuzz/seeds
	mkdir -p $(FUZZ_DIR)/corpus-netbase
	./$(FUZZ_DIR)/fuzz_netbase -runs=$(FUZZ_RUNS) -seed=1 -max_len=4096 $(FUZZ_DIR)/corpus-netbase fuzz/seeds-netbase
	mkdir -p $(FUZZ_DIR)/corpus-trames
	./$(FUZZ_DIR)/fuzz_trames -runs=$(FUZZ_RUNS) -seed=1 -max_len=4096 -malloc_limit_mb=64 $(FUZZ_DIR)/corpus-trames fuzz/seeds-trames
	mkdir -p $(FUZZ_DIR)/corpus-http
	./$(FUZZ_DIR)/fuzz_http -runs=$(FUZZ_RUNS) -seed=1 -max_len=4096 -malloc_limit_mb=64 $(FUZZ_DIR)/corpus-http fuzz/seeds-http

# Every test again, built with AddressSanitizer and UndefinedBehaviorSanitizer: a memory error,
# a leak or undefined behaviour fails the run. CI runs it after `make test`.
SANITIZE_DIR ?= build-sanitize
sanitize: deps
	cmake -S . -B $(SANITIZE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	  -DCMAKE_CXX_FLAGS="-O1 -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
	cmake --build $(SANITIZE_DIR) -j $(JOBS)
	cd $(SANITIZE_DIR) && ctest --output-on-failure -j $(JOBS)

# Renews the reference pictures of the widget tests (tests/platform/vcl/references) from the
# current rendering; review the changed PNGs before committing them.
golden: build
	SOLVARA_GOLDEN=1 ./$(BUILD_DIR)/tests/tests_platform_vcl

# The Google Benchmark cases of bench/, built optimised apart from the tests; each binary prints the
# ratio of every case to its baseline measured in the same run.
BENCH_DIR ?= build-bench
bench: deps
	cmake -S . -B $(BENCH_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DSOLVARA_BENCH=ON
	cmake --build $(BENCH_DIR) -j $(JOBS) --target benchmarks
	for b in $(BENCH_DIR)/bench/bench_*; do [ -x "$$b" ] || continue; "$$b" || exit 1; done

clean:
	rm -rf $(BUILD_DIR) $(FUZZ_DIR) $(SANITIZE_DIR) $(BENCH_DIR)
