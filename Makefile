# The two commands of the README, and a few for developers.
# JOBS: how many compilers run at once (default: every core).
# PREFIX: where `make install` puts the game (PREFIX/bin/gapfill).
JOBS ?= $(shell nproc)
WERROR ?= ON
PREFIX ?= $(HOME)/.local

.PHONY: play test deps configure game build install sanitize-test tsan-test bench clean

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake --preset release -DGAPFILL_WERROR=$(WERROR) >/dev/null

# Everything: the game, the tests and the benchmarks.
build: configure
	@cmake --build build/release -j$(JOBS)

# The game alone; its build's lines go to a file and are shown when it fails.
game: configure
	@echo "Building the game ($(JOBS) jobs; the build's output: build/release/game-build.log)"
	@cmake --build build/release -j$(JOBS) --target gapfill >build/release/game-build.log 2>&1 || \
	  { cat build/release/game-build.log; exit 1; }

install: game
	@cmake --install build/release --prefix "$(PREFIX)" >/dev/null
	@echo "Installed $(PREFIX)/bin/gapfill (its assets in $(PREFIX)/share/gapfill/assets)"
	@case ":$$PATH:" in *":$(PREFIX)/bin:"*) ;; \
	  *) echo "$(PREFIX)/bin is not on your PATH: add it (export PATH=\"$(PREFIX)/bin:\$$PATH\")";; esac

# With no display to open a window on, the built-in player plays the levels headless.
play: game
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
