# The two commands of the README, and a few for developers.
JOBS ?= $(shell nproc)
WERROR ?= ON

.PHONY: play test deps build sanitize-test bench clean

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

# The window benchmarks need a display: a virtual one where there is none.
bench: build
	@for b in build/release/bench/bench_*; do echo "== $$b"; \
	  if [ -z "$$DISPLAY$$WAYLAND_DISPLAY" ] && command -v xvfb-run >/dev/null; then \
	    xvfb-run -a -s "-screen 0 1280x1024x24" $$b; else $$b; fi; done

clean:
	@rm -rf build
