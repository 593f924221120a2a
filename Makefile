# The two commands of the README, and a few for developers.
JOBS ?= $(shell nproc)
WERROR ?= ON

.PHONY: play test deps build sanitize-test bench clean web-deps web web-serve test-web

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

bench: build
	@for b in build/release/bench/bench_*; do echo "== $$b"; $$b; done

# The web build (see the README's "Playing in a phone's browser"). Its libraries are built with
# emscripten once into GAPFILL_WEB_CACHE (default build/web-deps), keyed by their versions.
WEB_CACHE := $(or $(GAPFILL_WEB_CACHE),$(CURDIR)/build/web-deps)
WEB_ENV := NODE_PATH=/usr/share/nodejs

web-deps:
	@bash scripts/install-deps.sh --web
	@GAPFILL_WEB_CACHE="$(WEB_CACHE)" JOBS=$(JOBS) bash scripts/build-web-deps.sh >/dev/null

web: web-deps
	@$(WEB_ENV) emcmake cmake -S . -B build/web-cmake -DCMAKE_BUILD_TYPE=Release \
	  -DGAPFILL_WEB_DEPS="$(WEB_CACHE)/deps.cmake" >/dev/null
	@$(WEB_ENV) cmake --build build/web-cmake -j$(JOBS)
	@python3 tools/web_assemble.py build/web-cmake build/web

# Serves build/web/ on loopback; BIND=0.0.0.0 (or an address) lets a phone on the network reach it.
web-serve: web
	@python3 web/serve.py $(if $(BIND),--bind $(BIND)) $(if $(PORT),--port $(PORT))

test-web: web
	@cd web/test && node --test

clean:
	@rm -rf build
