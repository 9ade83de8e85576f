# The two set-up commands of the README: `make run` and `make test`. Both install what is missing.
BUILD_DIR ?= build/release
JOBS ?= $(shell nproc)
ARGS ?=
CMAKE_FLAGS ?=

.PHONY: deps build run test pot install bench test-asan fuzz fuzz-ci ci clean format format-check killtest

deps:
	@scripts/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DAK_WERROR=ON $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@scripts/run-game.sh $(BUILD_DIR)/antarkota $(ARGS)

test: build
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS) --timeout 600

# The game's saves killed with SIGKILL at random moments (drives, purchases, options, resets):
# KILL_ROUNDS rounds, then the count line "killtest: N rounds, M lost ...".
KILL_ROUNDS ?= 1000
killtest: build
	@AK_KILL_ROUNDS=$(KILL_ROUNDS) $(BUILD_DIR)/tests/career/test_career --gtest_filter='SaveKill.*' \
	  >$(BUILD_DIR)/killtest.log 2>&1; rc=$$?; grep -E '^killtest:|Failure' $(BUILD_DIR)/killtest.log; \
	  [ $$rc -eq 0 ] || echo "killtest: FAILED (log: $(BUILD_DIR)/killtest.log)"; exit $$rc

# Installs into PREFIX (default /usr/local): make install PREFIX=/tmp/antarkota
PREFIX ?= /usr/local
install: build
	@cmake --install $(BUILD_DIR) --prefix $(PREFIX)

# Gathers the interface's texts into po/antarkota.pot and merges them into every po/<lang>.po.
pot: build
	@cmake --build $(BUILD_DIR) --target pot

bench: build
	@scripts/run-bench.sh $(BUILD_DIR)

test-asan: deps
	@cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=Debug -DAK_SANITIZE=ON -DAK_WERROR=ON >/dev/null
	@cmake --build build/asan -j $(JOBS)
	@# Without Mesa's worker threads: the leak checker's tracer crashes now and then beside them.
	@cd build/asan && LP_NUM_THREADS=0 MESA_SHADER_CACHE_DISABLE=true ctest --output-on-failure -j $(JOBS) --timeout 1200

# libFuzzer targets, built with clang into build/fuzz: a bounded run for CI, a long one by hand.
fuzz-ci: deps
	@scripts/run-fuzz.sh --short

fuzz: deps
	@scripts/run-fuzz.sh

# What CI runs on a clean clone.
ci: format-check test test-asan fuzz-ci

# The committed .clang-format over src, tests, bench and fuzz: fix in place, or check and name.
format: deps
	@scripts/check-format.sh --fix

format-check: deps
	@scripts/check-format.sh

clean:
	rm -rf build
