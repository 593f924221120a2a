# The two commands of the README, and a few for developers: `make help` lists them.
# JOBS: how many compilers run at once (default: every core).
# PREFIX: where `make install` puts the game (PREFIX/bin/gapfill).
# SKIP_DEPS=1: no package check or install (scripts/install-deps.sh) before building.
# WERROR=ON|OFF: warnings as errors. By default on for development and CI (make test and the
# developers' targets), off for a player's build (make play, make install), which may meet a
# compiler whose warnings are new.
JOBS ?= $(shell nproc)
PREFIX ?= $(HOME)/.local
WERROR_DEV := $(or $(WERROR),ON)
WERROR_PLAY := $(or $(WERROR),OFF)

.DEFAULT_GOAL := help
.PHONY: help play test test-deps operators-bench test-shuffled deps deps-game configure configure-game game build install uninstall sanitize-test tsan-test clang-build fuzz soak bench clean web-deps web web-serve test-web web-lighthouse

help:
	@echo "gapfill: drag the blocks into the gap so the character can walk home"
	@echo ""
	@echo "  make play         install the packages the game needs, build it and open its window"
	@echo "  make test         install the test tools too, build everything and run every test"
	@echo "  make install      put the game in PREFIX/bin (PREFIX=$(PREFIX)); make uninstall removes it"
	@echo "  make bench        the benchmarks (docs/PERFORMANCE.md); make operators-bench: ClickHouse at scale (docs/OPERATORS.md)"
	@echo "  make web          the web build; make web-serve serves it, make test-web tests it,"
	@echo "                   make web-lighthouse measures it with Lighthouse (docs/WEB.md)"
	@echo "  make sanitize-test, tsan-test, clang-build, fuzz, soak, test-shuffled: more checks (docs/COMMANDS.md)"
	@echo "  make clean        remove the build folder"
	@echo ""
	@echo "  Settings: JOBS=N compilers at once, PREFIX=DIR, SKIP_DEPS=1 to skip the package check,"
	@echo "  WERROR=ON|OFF warnings as errors (on for make test, off for make play and make install)."

# The packages: everything for the developers' targets, the game's alone for a player's.
deps:
	@$(call install_deps,)
deps-game:
	@$(call install_deps,--game)
define install_deps
  if [ "$(SKIP_DEPS)" = 1 ]; then echo "Not checking the packages (SKIP_DEPS=1)"; \
  else bash scripts/install-deps.sh $(1); fi
endef

# Development: the game, tests and benchmarks, warnings as errors.
configure: deps
	@mkdir -p build/release/.cmake/api/v1/query && touch build/release/.cmake/api/v1/query/codemodel-v2
	@cmake --preset release -DGAPFILL_WERROR=$(WERROR_DEV) -DGAPFILL_TESTS=ON -DGAPFILL_BENCH=ON >/dev/null

# A player's build: the game alone, warnings not errors, no test or benchmark
# libraries needed. A build folder a developer made already is used as it is.
configure-game: deps-game
	@mkdir -p build/release/.cmake/api/v1/query && touch build/release/.cmake/api/v1/query/codemodel-v2
	@if [ -f build/release/CMakeCache.txt ]; then \
	  cmake -S . -B build/release $(if $(WERROR),-DGAPFILL_WERROR=$(WERROR)) >/dev/null; \
	else \
	  cmake --preset release -DGAPFILL_WERROR=$(WERROR_PLAY) -DGAPFILL_TESTS=OFF -DGAPFILL_BENCH=OFF >/dev/null; \
	fi

# Everything: the game, the tests and the benchmarks.
build: configure
	@cmake --build build/release -j$(JOBS)

# The game alone; its build's lines go to a file and are shown when it fails.
game: configure-game
	@echo "Building the game ($(JOBS) jobs; the build's output: build/release/game-build.log)"
	@cmake --build build/release -j$(JOBS) --target gapfill >build/release/game-build.log 2>&1 || \
	  { cat build/release/game-build.log; exit 1; }

# The game's files stay apart from the saves (the data folder), so removing
# one leaves the other; `make uninstall` removes what this put there.
# A relative PREFIX is taken from this folder and said whole: a PATH entry
# must not depend on the folder a shell is in.
PREFIX_DIR = $(if $(PREFIX),$(if $(filter /%,$(firstword $(PREFIX))),$(PREFIX),$(CURDIR)/$(PREFIX)))
install: game
	@cmake --install build/release --prefix "$(PREFIX_DIR)" >/dev/null
	@bash scripts/uninstall.sh --earlier "$(PREFIX_DIR)"
	@echo "Installed $(PREFIX_DIR)/bin/gapfill, its HTTP client in $(PREFIX_DIR)/lib/gapfill, its assets in $(PREFIX_DIR)/share/games/gapfill"
	@echo "(make uninstall PREFIX=$(PREFIX_DIR) removes them; your saves are not among them)"
	@case ":$$PATH:" in *":$(PREFIX_DIR)/bin:"*) ;; \
	  *) echo "$(PREFIX_DIR)/bin is not on your PATH: add it (export PATH=\"$(PREFIX_DIR)/bin:\$$PATH\")";; esac

uninstall:
	@bash scripts/uninstall.sh "$(PREFIX_DIR)"

# Where no window can be opened, the game says so and its built-in player
# plays the levels headless.
play: game
	@./build/release/gapfill

# The tests' own server beyond the packages: ClickHouse for the operator's test
# (where it cannot be installed, that test is skipped and says why).
test-deps:
	@$(call install_deps,--clickhouse)

test: test-deps build
	@ctest --test-dir build/release --output-on-failure -j$(JOBS)

# The operator's side at scale (tools/operators_bench.py): the uploader's events a
# second into a ClickHouse of our own, a crowd of CROWD_INSTALLS simulated installs
# into it, the report's time on them and its pictures in CROWD_OUT.
CROWD_INSTALLS ?= 1000
CROWD_OUT ?= build/operators
operators-bench: test-deps build
	@python3 tools/operators_bench.py build/release --installs $(CROWD_INSTALLS) --jobs $(JOBS) --out $(CROWD_OUT)

# Every test program whole and in a shuffled order (SHUFFLE_SEED=N replays one order).
test-shuffled: build
	@JOBS=$(JOBS) tools/test_shuffled.sh build/release

# The tests under AddressSanitizer and UndefinedBehaviorSanitizer (clang); the same
# build holds the fuzz programs and the game the soak runs.
sanitize-test: deps
	@cmake --preset sanitize -DGAPFILL_WERROR=$(WERROR_DEV) >/dev/null
	@cmake --build build/sanitize -j$(JOBS)
	@ctest --test-dir build/sanitize --output-on-failure -j$(JOBS)

# The whole project built by clang, warnings as errors.
clang-build: deps
	@cmake --preset clang -DGAPFILL_WERROR=$(WERROR_DEV) >/dev/null
	@cmake --build build/clang -j$(JOBS)

# Every fuzz target for FUZZ_SECONDS each (tools/fuzz.sh).
FUZZ_SECONDS ?= 60
fuzz: deps
	@FUZZ_SECONDS=$(FUZZ_SECONDS) JOBS=$(JOBS) tools/fuzz.sh

# The kill test's thousand trials and the random policy under the sanitizers
# over SOAK_SEEDS seeds (tools/soak.sh).
SOAK_SEEDS ?= 300
SOAK_KILLS ?= 1000
soak: deps game
	@cmake --preset sanitize -DGAPFILL_WERROR=$(WERROR_DEV) >/dev/null
	@cmake --build build/sanitize -j$(JOBS) --target gapfill
	@SOAK_SEEDS=$(SOAK_SEEDS) SOAK_KILLS=$(SOAK_KILLS) tools/soak.sh

# The layers whose work runs on threads (services, ad network, uploads), under
# ThreadSanitizer; any report fails. Their test programs run, then the game
# itself plays levels 1-12 headless with every service on (a configuration
# server and a collector on 127.0.0.1; tools/tsan_game.py).
tsan-test: deps
	@cmake --preset tsan -DGAPFILL_WERROR=$(WERROR_DEV) >/dev/null
	@cmake --build build/tsan -j$(JOBS) --target test_sdk test_ads test_analytics gapfill
	@TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
	  ctest --test-dir build/tsan --output-on-failure -j$(JOBS) -L '^(sdk|ads|analytics)$$'
	@python3 tools/tsan_game.py build/tsan/gapfill --levels 1-12

# The window benchmarks need a display: a virtual one where there is none.
bench: build
	@for b in build/release/bench/bench_*; do echo "== $$b"; \
	  if [ -z "$$DISPLAY$$WAYLAND_DISPLAY" ] && command -v xvfb-run >/dev/null; then \
	    xvfb-run -a -s "-screen 0 1280x1024x24" $$b; else $$b; fi; done

# The web build (docs/WEB.md). Its libraries are built with
# emscripten once into GAPFILL_WEB_CACHE (default build/web-deps), keyed by their versions.
WEB_CACHE := $(or $(GAPFILL_WEB_CACHE),$(CURDIR)/build/web-deps)
WEB_ENV := NODE_PATH=/usr/share/nodejs

web-deps:
	@bash scripts/install-deps.sh --web
	@GAPFILL_WEB_CACHE="$(WEB_CACHE)" JOBS=$(JOBS) bash scripts/build-web-deps.sh >/dev/null

web: web-deps
	@$(WEB_ENV) emcmake cmake -S . -B build/web-cmake -DCMAKE_BUILD_TYPE=Release -DGAPFILL_WERROR=$(WERROR_DEV) \
	  -DGAPFILL_WEB_DEPS="$(WEB_CACHE)/deps.cmake" >/dev/null
	@$(WEB_ENV) cmake --build build/web-cmake -j$(JOBS)
	@python3 tools/web_assemble.py build/web-cmake build/web

# Serves build/web/ on loopback; BIND=0.0.0.0 (or an address) lets a phone on the network reach it,
# and CERT=cert.pem (KEY=key.pem) serves https, which such a phone needs (docs/WEB.md: on a phone).
web-serve: web
	@python3 web/serve.py $(if $(BIND),--bind $(BIND)) $(if $(PORT),--port $(PORT)) $(if $(CERT),--cert $(CERT)) $(if $(KEY),--key $(KEY))

test-web: web
	@cd web/test && node --test *.test.js

# Lighthouse's default mobile run against the served page (LIGHTHOUSE_RUNS runs, default 3, each with
# the bare loop's page beside it); installs Lighthouse 12.2.3 under web/lighthouse/ the first time.
LIGHTHOUSE_RUNS ?= 3
web-lighthouse: web
	@[ -x web/lighthouse/node_modules/.bin/lighthouse ] || (cd web/lighthouse && npm ci --no-audit --no-fund --loglevel=error)
	@node web/lighthouse/lighthouse.mjs $(LIGHTHOUSE_RUNS)

clean:
	@rm -rf build
