# Drives CMake; `make run` and `make test` are the two set-up commands of the README.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)

.PHONY: all deps configure build run test configure-sanitize fuzz sanitize clean bench golden

all: build

deps:
	bash scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DSOLVARA_BENCH=ON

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
# Each target with its seed folder under fuzz/; its corpus grows in the build folder.
FUZZ_CIBLES = fuzz_formateurs:seeds fuzz_netbase:seeds-netbase fuzz_trames:seeds-trames fuzz_http:seeds-http \
  fuzz_minification:seeds-minification fuzz_skin:seeds-skin \
  fuzz_soap:seeds-soap
FUZZ_CIBLES += fuzz_replication:seeds-replication
FUZZ_CIBLES += fuzz_baseutilisateurs:seeds-baseutilisateurs
# The parsers of what clients send (HTTP texts, SOAP envelopes, scripts, frames and announcements)
# take inputs up to 1 MiB from the start: each input must end within the time-out (room left for a
# loaded machine), and each target runs at most a minute.
FUZZ_TEXTES = fuzz_http fuzz_soap fuzz_minification fuzz_trames
FUZZ_OPTIONS_TEXTES = -max_len=1048576 -len_control=0 -timeout=25 -max_total_time=60
fuzz: configure-sanitize
	cmake --build $(SANITIZE_DIR) -j $(JOBS) --target $(foreach c,$(FUZZ_CIBLES),$(firstword $(subst :, ,$(c))))
	mkdir -p $(SANITIZE_DIR)/fuzz-artifacts
	for c in $(FUZZ_CIBLES); do \
	  cible=$${c%%:*}; graines=$${c#*:}; mkdir -p $(SANITIZE_DIR)/corpus-$$cible; \
	  options="$(FUZZ_OPTIONS)"; case " $(FUZZ_TEXTES) " in *" $$cible "*) options="$$options $(FUZZ_OPTIONS_TEXTES)";; esac; \
	  ./$(SANITIZE_DIR)/fuzz/$$cible $$options $(SANITIZE_DIR)/corpus-$$cible fuzz/$$graines || exit 1; \
	done

# Every test again in the sanitizer build: a memory error, a leak or undefined behaviour fails the
# run. CI runs it after `make test`.
sanitize: configure-sanitize
	cmake --build $(SANITIZE_DIR) -j $(JOBS)
	cd $(SANITIZE_DIR) && ctest --output-on-failure -j $(JOBS)

# Renews the reference pictures of the widget tests (tests/platform/vcl/references) from the
# current rendering; review the changed PNGs before committing them.
golden: build
	SOLVARA_GOLDEN=1 ./$(BUILD_DIR)/tests/tests_platform_vcl
	SOLVARA_GOLDEN=1 ./$(BUILD_DIR)/tests/tests_platform_skinpack
	SOLVARA_GOLDEN=1 ./$(BUILD_DIR)/tests/tests_platform_widgets

# The Google Benchmark cases of bench/, built optimised apart from the tests; each binary prints the
# ratio of every case to its baseline measured in the same run.
BENCH_DIR ?= build-bench
bench: deps
	cmake -S . -B $(BENCH_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DSOLVARA_BENCH=ON
	cmake --build $(BENCH_DIR) -j $(JOBS) --target benchmarks
	for b in $(BENCH_DIR)/bench/bench_*; do [ -x "$$b" ] || continue; "$$b" || exit 1; done

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(BENCH_DIR)
