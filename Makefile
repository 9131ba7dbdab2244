# Drives CMake; `make run` and `make test` are the two set-up commands of the README. Each builds
# only what it needs: `make run` the program and what it loads, `make test` the tests (with the
# program and the fuzz targets they use), `make bench` the benchmarks; `make build` builds the
# program with its tests in the optimised build.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)
# The memory the machine has (GiB): a machine with many cores and little memory runs fewer jobs at
# once than it has cores, rather than have the system kill a compiler, linker or test on its way.
MEMOIRE_GIB := $(shell awk '/^MemTotal:/ { print int($$2 / 1048576) }' /proc/meminfo)
au_plus = $(shell a=$(1); b=$(2); [ $$b -lt 1 ] && b=1; echo $$(( a < b ? a : b )))
# Tests wait on sockets, timers and other processes as much as they compute: twice as many at once
# as there are cores, at most one per GiB (a test under the sanitizers, the program it starts and
# its X server take up to about 700 MB).
TEST_JOBS ?= $(call au_plus,$$(( 2 * $(JOBS) )),$(MEMOIRE_GIB))
# Compile jobs: one more than there are cores, so that a core is not left idle while a job reads its
# sources or writes its object (on 2 cores the build's jobs spent about a fifth of their time so); at
# most one per 1.5 GiB (a batch under the sanitizers takes up to about 1 GB to compile).
COMPILE_JOBS ?= $(call au_plus,$$(( $(JOBS) + 1 )),$$(( $(MEMOIRE_GIB) * 2 / 3 )))
# Every CI step is timed (scripts/ci-timing.sh); `.ci/run` prints the table at its end.
SANITIZE_DIR ?= build-sanitize
export SOLVARA_CI_TIMING ?= $(CURDIR)/ci-timing.tsv
ETAPE = bash $(CURDIR)/scripts/ci-timing.sh run
# The compilers and linkers ask for their heap in huge pages, which a system with transparent huge
# pages in "madvise" mode gives on request (glibc's malloc.hugetlb; ignored elsewhere): a compile
# under the sanitizers faults in a third to a fifth as many pages, and the cold sanitizer build
# took a sixth less CPU on a loaded machine (docs/ci.md).
PAGES_ENORMES = GLIBC_TUNABLES=$${GLIBC_TUNABLES:+$$GLIBC_TUNABLES:}glibc.malloc.hugetlb=1
COMPILER = $(PAGES_ENORMES) bash $(CURDIR)/scripts/ci-timing.sh build

.PHONY: all deps configure build programme run install test configure-sanitize build-sanitize fuzz sanitize clean bench golden

all: build

deps:
	$(ETAPE) deps bash scripts/install-deps.sh

# The program's optimised build (g++, warnings as errors): `make run`, and `make bench` in the same
# folder. `make build` compiles the tests there too: each source on its own, so a test source that
# leans on the sanitizer build's precompiled header for an include fails here.
configure: deps
	$(ETAPE) configure cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DSOLVARA_BENCH=ON

build: configure
	$(COMPILER) build $(BUILD_DIR) -j $(COMPILE_JOBS)

# The program and what it loads beside it (language module and file, pictures), nothing else: no
# test, no benchmark.
programme: configure
	$(COMPILER) build-programme $(BUILD_DIR) -j $(COMPILE_JOBS) --target ControleurSV

run: programme
	./$(BUILD_DIR)/ControleurSV $(ARGS)

# Installs the optimised build: PREFIX/bin/ControleurSV with its language files beside it
# (PREFIX is /usr/local by default; root is needed there).
PREFIX ?= /usr/local
install: programme
	cmake --install $(BUILD_DIR) --prefix $(PREFIX)

# The tests run in one build, the one that also holds the fuzz targets: clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, the libraries the fuzz targets link at -O1, the other libraries and the
# tests' own sources at -O0 (a memory error, a leak or undefined behaviour fails the test),
# line tables only for the reports, the sources compiled in batches (cmake/Unity.cmake;
# UNITY=OFF compiles each on its own). Every source is compiled once; CI runs this. Each GoogleTest
# suite is one CTest test, its cases in one process (cmake/TestsParSuite.cmake).
test: build-sanitize
	cd $(SANITIZE_DIR) && $(ETAPE) ctest ctest --output-on-failure -j $(TEST_JOBS)
	$(MAKE) fuzz

UNITY ?= ON
configure-sanitize: deps
	$(ETAPE) configure-sanitize cmake -S . -B $(SANITIZE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	  -DCMAKE_CXX_FLAGS_DEBUG=-gline-tables-only -DCMAKE_CXX_COMPILER=clang++ -DSOLVARA_SANITIZE=ON \
	  -DSOLVARA_UNITY=$(UNITY)

build-sanitize: configure-sanitize
	$(COMPILER) build-sanitize $(SANITIZE_DIR) -j $(COMPILE_JOBS)

# The readers of the binary formatters and of the network-database file under libFuzzer, for a
# bounded number of runs and a bounded time (each target stops at whichever comes first) from the
# seeds in fuzz/; a crash, a leak, a sanitizer report, a failed round trip or index check, or a run
# past the memory limit fails the target. Crash files go to the build folder. The time bounds of the
# 11 targets add up to 7 x 15 + 4 x 30 = 225 s: the whole step takes about 2 minutes on 2 cores.
FUZZ_RUNS ?= 20000
FUZZ_SECONDS ?= 15
FUZZ_SECONDS_TEXTES ?= 30
FUZZ_OPTIONS = -runs=$(FUZZ_RUNS) -max_total_time=$(FUZZ_SECONDS) -seed=1 -max_len=4096 -rss_limit_mb=1024 \
  -malloc_limit_mb=64 -artifact_prefix=$(SANITIZE_DIR)/fuzz-artifacts/
# Each target with its seed folder under fuzz/; its corpus grows in the build folder.
FUZZ_CIBLES = fuzz_formateurs:seeds fuzz_netbase:seeds-netbase fuzz_trames:seeds-trames fuzz_http:seeds-http \
  fuzz_minification:seeds-minification fuzz_skin:seeds-skin \
  fuzz_soap:seeds-soap
FUZZ_CIBLES += fuzz_replication:seeds-replication
FUZZ_CIBLES += fuzz_baseutilisateurs:seeds-baseutilisateurs
FUZZ_CIBLES += fuzz_serveur:seeds-serveur
FUZZ_CIBLES += fuzz_html:seeds-html
# The parsers of what clients send (HTTP texts, SOAP envelopes, scripts, frames and announcements)
# take inputs up to 1 MiB from the start: each input must end within the time-out (room left for a
# loaded machine), and each target runs at most twice the others' time.
FUZZ_TEXTES = fuzz_http fuzz_soap fuzz_minification fuzz_trames
FUZZ_OPTIONS_TEXTES = -max_len=1048576 -len_control=0 -timeout=25 -max_total_time=$(FUZZ_SECONDS_TEXTES)
FUZZ_NOMS = $(foreach c,$(FUZZ_CIBLES),$(firstword $(subst :, ,$(c))))
# The targets run side by side, one a core (each runs single-threaded, so each gets the CPU time it
# would get alone), the output of each shown whole when it ends.
fuzz: configure-sanitize
	$(COMPILER) build-fuzz $(SANITIZE_DIR) -j $(COMPILE_JOBS) --target $(FUZZ_NOMS)
	mkdir -p $(SANITIZE_DIR)/fuzz-artifacts
	$(MAKE) -j $(JOBS) --output-sync=target $(addprefix fuzz-run-,$(FUZZ_NOMS))

fuzz-run-%:
	mkdir -p $(SANITIZE_DIR)/corpus-$*
	$(ETAPE) $* ./$(SANITIZE_DIR)/fuzz/$* $(FUZZ_OPTIONS) $(if $(filter $*,$(FUZZ_TEXTES)),$(FUZZ_OPTIONS_TEXTES)) \
	  $(SANITIZE_DIR)/corpus-$* fuzz/$(lastword $(subst :, ,$(filter $*:%,$(FUZZ_CIBLES))))

# The tests again in the sanitizer build, without the fuzz runs (`make test` runs both).
sanitize: build-sanitize
	cd $(SANITIZE_DIR) && $(ETAPE) ctest ctest --output-on-failure -j $(TEST_JOBS)

# Renews the reference pictures of every test that compares pictures from the current rendering;
# review the changed PNGs before committing them.
golden: build
	bash scripts/golden.sh $(BUILD_DIR)

# The Google Benchmark cases of bench/, in the program's optimised build folder (they are compiled
# only here, not by `make build`); each binary prints the ratio of every case to its baseline
# measured in the same run.
bench: configure
	$(COMPILER) build-bench $(BUILD_DIR) -j $(COMPILE_JOBS) --target benchmarks
	for b in $(BUILD_DIR)/bench/bench_*; do [ -x "$$b" ] || continue; "$$b" || exit 1; done

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR)
