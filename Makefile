# make run    install what is missing, build, and play in a window
# make test   install what is missing, build, and run every test
# make bench  install what is missing, build optimised, and run the benchmarks
# make web     install emscripten if missing and build the browser site in build-web/
# make web-run build it and serve it on localhost

BUILD ?= build
BENCH_BUILD ?= build-bench
JOBS ?= $(shell nproc)

BUILD_PACKAGES := build-essential cmake pkg-config libsdl2-dev libpng-dev libgtest-dev libbenchmark-dev
TEST_PACKAGES := xvfb xauth xdotool imagemagick sox x11-utils
WEB_PACKAGES := emscripten node-acorn
WEB_TEST_PACKAGES := chromium
WEB_BUILD ?= build-web-obj
WEB_SITE ?= build-web
WEB_PORT ?= 8000
# Debian's emscripten finds its node modules here also under another node.
WEB_ENV := NODE_PATH=/usr/share/nodejs

SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
APT := $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600

missing = $(shell for p in $(1); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; done)

.PHONY: all deps test-deps build run test bench format clean web web-deps web-run web-test

all: build

deps:
	@m="$(call missing,$(BUILD_PACKAGES))"; if [ -n "$$m" ]; then \
	  echo "Installing $$m"; $(APT) update -q && $(APT) install -y -q $$m; fi

test-deps: deps
	@m="$(call missing,$(TEST_PACKAGES))"; if [ -n "$$m" ]; then \
	  echo "Installing $$m"; $(APT) update -q && $(APT) install -y -q $$m; fi

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@mkdir -p run
	@[ -e run/HIGH.DAT ] || cp data/HIGH.DAT run/HIGH.DAT
	cd run && ../$(BUILD)/zizuvu

test: test-deps build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	$(MAKE) web-test

web-deps:
	@m="$(call missing,cmake $(WEB_PACKAGES))"; if [ -n "$$m" ]; then \
	  echo "Installing $$m"; $(APT) update -q && $(APT) install -y -q $$m; fi

web: web-deps
	$(WEB_ENV) emcmake cmake -S src/host/web -B $(WEB_BUILD) -DSITE_DIR=$(CURDIR)/$(WEB_SITE)
	$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)

web-run: web
	@echo "Play at http://127.0.0.1:$(WEB_PORT)/ (Ctrl+C stops the server)"
	python3 -m http.server $(WEB_PORT) --bind 127.0.0.1 -d $(WEB_SITE)

# The browser tests: Debian's chromium driven by playwright-core from npm.
web-test: web build
	@m="$(call missing,$(WEB_TEST_PACKAGES))"; if ! command -v npm >/dev/null; then m="$$m npm"; fi; \
	  if [ -n "$$m" ]; then echo "Installing $$m"; $(APT) update -q && $(APT) install -y -q $$m; fi
	cd tests/web && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error
	cd tests/web && ZIZUVU_SITE=$(CURDIR)/$(WEB_SITE) ZIZUVU_BINARY=$(CURDIR)/$(BUILD)/zizuvu \
	  ZIZUVU_DATA=$(CURDIR)/data node --test

bench: deps
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target zizuvu_bench
	$(BENCH_BUILD)/zizuvu_bench

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD) $(BENCH_BUILD) build-asan $(WEB_BUILD) $(WEB_SITE)
