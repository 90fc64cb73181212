# velm: `make run` builds velm alone and starts the desktop; `make test` builds everything else
# too and runs every test.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
ROOT ?= root
WEB_BUILD ?= build-web
# Debian's emscripten finds its optimizer's acorn here.
WEB_ENV = NODE_PATH=/usr/share/nodejs
# The build's own make runs stay quiet about the folders they enter.
MAKEFLAGS += --no-print-directory

.PHONY: all deps configure build run test bench asan fuzz format pictures clean web web-test web-bench

all: build

deps:
	@bash tools/install-deps.sh

configure:
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) >/dev/null

build:
	@bash tools/install-deps.sh run test
	@$(MAKE) configure
	@cmake --build $(BUILD) -j $(JOBS)

run:
	@bash tools/install-deps.sh run
	@$(MAKE) configure
	@cmake --build $(BUILD) -j $(JOBS) --target velm
	@mkdir -p $(ROOT)/tmp
	./$(BUILD)/velm --root $(ROOT)

# Every test needs every package group, the browser's too: they are installed first, so that no
# test is skipped for a missing tool.
test:
	@bash tools/install-deps.sh run test web
	@$(MAKE) build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	@$(MAKE) web-test

# The browser build: a folder of static files (page, script, WebAssembly) in $(WEB_BUILD)/site.
web:
	@bash tools/install-deps.sh web
	@$(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS) >/dev/null
	@$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)

web-test: web build
	@cd tests/web && npm ci --no-audit --no-fund --loglevel=error >/dev/null
	node tests/web/web_test.mjs --site $(WEB_BUILD)/site --velm $(BUILD)/velm --root root
	node tests/web/page_features_test.mjs --site $(WEB_BUILD)/site --velm $(BUILD)/velm --root root

web-bench: web
	@$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS) --target velm_web_bench
	@cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DVELM_BENCH=ON >/dev/null
	@cmake --build build-bench -j $(JOBS) --target script_bench window_bench
	@cd tests/web && npm ci --no-audit --no-fund --loglevel=error >/dev/null
	node tests/web/web_bench.mjs --site $(WEB_BUILD)/site \
	  --bench $(WEB_BUILD)/bench/velm_web_bench.js --native build-bench/script_bench \
	  --window build-bench/window_bench

bench: deps
	@cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DVELM_BENCH=ON >/dev/null
	@cmake --build build-bench -j $(JOBS)
	@for b in build-bench/*_bench; do echo "== $$b"; $$b --benchmark_min_time=0.2 || exit 1; done

asan: deps
	@cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DVELM_SANITIZE=ON $(CMAKE_FLAGS) >/dev/null
	@cmake --build build-asan -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir build-asan --output-on-failure -j $(JOBS)

fuzz: deps
	@cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang -DVELM_FUZZ=ON >/dev/null
	@cmake --build build-fuzz -j $(JOBS) --target velm_fuzzers

# The README's pictures, replayed headless on the shipped drive.
pictures: build
	@mkdir -p root/tmp
	@for r in docs/pictures/*.replay; do ./$(BUILD)/velm --root root --replay $$r || exit 1; done

format:
	@find src tests bench fuzz tools -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf build build-bench build-asan build-fuzz $(WEB_BUILD)
