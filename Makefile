# The two commands of the README, and a few for developers.
JOBS ?= $(shell nproc)
WERROR ?= ON

.PHONY: play test deps build sanitize-test clang-build fuzz soak bench clean

deps:
	@bash scripts/install-deps.sh

build: deps
	@cmake --preset release -DGAPFILL_WERROR=$(WERROR) >/dev/null
	@cmake --build build/release -j$(JOBS)

# With no display to open a window on, the built-in player plays the levels headless.
play: build
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then ./build/release/gapfill; else \
	  echo "No display: the built-in player plays levels 1-50 headless (gapfill autoplay --levels 1-50)"; \
	  ./build/release/gapfill autoplay --levels 1-50; fi

test: build
	@ctest --test-dir build/release --output-on-failure -j$(JOBS)

sanitize-test: deps
	@cmake --preset sanitize -DGAPFILL_WERROR=$(WERROR) >/dev/null
	@cmake --build build/sanitize -j$(JOBS)
	@ctest --test-dir build/sanitize --output-on-failure -j$(JOBS)

# The whole project built by clang, warnings as errors.
clang-build: deps
	@cmake --preset clang -DGAPFILL_WERROR=$(WERROR) >/dev/null
	@cmake --build build/clang -j$(JOBS)

# Every fuzz target for FUZZ_SECONDS each (tools/fuzz.sh).
FUZZ_SECONDS ?= 60
fuzz: deps
	@FUZZ_SECONDS=$(FUZZ_SECONDS) JOBS=$(JOBS) tools/fuzz.sh

# The kill test's thousand trials and the random policy under the sanitizers
# over SOAK_SEEDS seeds (tools/soak.sh).
SOAK_SEEDS ?= 300
SOAK_KILLS ?= 1000
soak: build
	@cmake --preset sanitize -DGAPFILL_WERROR=$(WERROR) >/dev/null
	@cmake --build build/sanitize -j$(JOBS) --target gapfill
	@SOAK_SEEDS=$(SOAK_SEEDS) SOAK_KILLS=$(SOAK_KILLS) tools/soak.sh

bench: build
	@for b in build/release/bench/bench_*; do echo "== $$b"; $$b; done

clean:
	@rm -rf build
