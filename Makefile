# Drives CMake; `make run` and `make test` are the two set-up commands of the README.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)

.PHONY: all deps configure build run test configure-sanitize fuzz sanitize clean bench golden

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

# One sanitizer build folder, compiled by clang: the libraries carry AddressSanitizer,
# UndefinedBehaviorSanitizer and the coverage instrumentation of libFuzzer; the tests and the fuzz
# targets link the same libraries, so each source is compiled once for both.
SANITIZE_DIR ?= build-sanitize
configure-sanitize: deps
	cmake -S . -B $(SANITIZE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ -DSOLVARA_SANITIZE=ON

# The readers of the binary formatters and of the network-database file under libFuzzer, for a
# bounded number of runs from the seeds in fuzz/; a crash, a leak, a sanitizer report, a failed
# round trip or index check, or a run past the memory limit fails the target. Crash files go to
# the build folder.
FUZZ_RUNS ?= 20000
FUZZ_OPTIONS = -runs=$(FUZZ_RUNS) -seed=1 -max_len=4096 -rss_limit_mb=1024 -malloc_limit_mb=64 \
  -artifact_prefix=$(SANITIZE_DIR)/fuzz-artifacts/
fuzz: configure-sanitize
	cmake --build $(SANITIZE_DIR) -j $(JOBS) --target fuzz_formateurs fuzz_netbase fuzz_trames fuzz_http
	mkdir -p $(SANITIZE_DIR)/fuzz-artifacts $(SANITIZE_DIR)/corpus $(SANITIZE_DIR)/corpus-netbase \
	  $(SANITIZE_DIR)/corpus-trames $(SANITIZE_DIR)/corpus-http
	./$(SANITIZE_DIR)/fuzz/fuzz_formateurs $(FUZZ_OPTIONS) $(SANITIZE_DIR)/corpus fuzz/seeds
	./$(SANITIZE_DIR)/fuzz/fuzz_netbase $(FUZZ_OPTIONS) $(SANITIZE_DIR)/corpus-netbase fuzz/seeds-netbase
	./$(SANITIZE_DIR)/fuzz/fuzz_trames $(FUZZ_OPTIONS) $(SANITIZE_DIR)/corpus-trames fuzz/seeds-trames
	./$(SANITIZE_DIR)/fuzz/fuzz_http $(FUZZ_OPTIONS) $(SANITIZE_DIR)/corpus-http fuzz/seeds-http
	cmake --build $(SANITIZE_DIR) -j $(JOBS) --target fuzz_minification
	mkdir -p $(SANITIZE_DIR)/corpus-minification
	./$(SANITIZE_DIR)/fuzz/fuzz_minification $(FUZZ_OPTIONS) $(SANITIZE_DIR)/corpus-minification fuzz/seeds-minification
	cmake --build $(SANITIZE_DIR) -j $(JOBS) --target fuzz_soap
	mkdir -p $(SANITIZE_DIR)/corpus-soap
	./$(SANITIZE_DIR)/fuzz/fuzz_soap $(FUZZ_OPTIONS) $(SANITIZE_DIR)/corpus-soap fuzz/seeds-soap

# Every test again in the sanitizer build: a memory error, a leak or undefined behaviour fails the
# run. CI runs it after `make test`.
sanitize: configure-sanitize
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
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(BENCH_DIR)
