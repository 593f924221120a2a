# The two commands of the README, and a few for developers.
JOBS ?= $(shell nproc)
WERROR ?= ON

.PHONY: play test deps build sanitize-test tsan-test bench clean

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

# The layers whose work runs on threads (services, ad network, uploads), under
# ThreadSanitizer; any report fails the test. Only their test programs (and
# the game they run) are built.
tsan-test: deps
	@cmake --preset tsan -DGAPFILL_WERROR=$(WERROR) >/dev/null
	@cmake --build build/tsan -j$(JOBS) --target test_sdk test_ads test_analytics gapfill
	@TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
	  ctest --test-dir build/tsan --output-on-failure -j$(JOBS) -L '^(sdk|ads|analytics)$$'

bench: build
	@for b in build/release/bench/bench_*; do echo "== $$b"; $$b; done

clean:
	@rm -rf build
