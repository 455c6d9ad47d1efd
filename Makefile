# make run    install what is missing, build, and play in a window
# make test   install what is missing, build, and run every test
# make bench  install what is missing, build optimised, and run the benchmarks
# make check-format  check that every tracked C++ file is as clang-format leaves it, and
#              every tracked JavaScript file as prettier leaves it and clean under eslint
# make format  format them so
# make fuzz    build the libFuzzer targets with clang and run each for FUZZ_SECONDS
# make bench-window [BEFORE=path/to/zizuvu]  measure the window (bench/window-measure.sh)
#              and the practice pace's wall time (bench/pace.sh)
# make bench-hall  measure the hall of fame on SQLite and PostgreSQL (bench/hall-measure.sh),
#              its memory under 2,000 unfinished bodies (bench/hall-bodies.mjs)
#              dense recordings beside --verify (bench/hall-dense.sh)
#              and runs taken off a full hall's boards (bench/hall-unrank.sh)
# make bench-attacks  play the attack table against the hall on SQLite and PostgreSQL
#              (bench/hall-attacks.mjs), and say which rows held
# make install  install the game under PREFIX (default /usr/local; DESTDIR honoured)
# make install-test  make install from a new build-install/ into a scratch DESTDIR, and check it
# make deb    build a Debian package (zizuvu_*.deb here) and check it with lintian
# make web     install emscripten if missing and build the browser site in build-web/
# make web-run build it and serve it on localhost
# make hall    build zizuvu-server and the browser site, and run the hall of fame on 127.0.0.1:8080
#              with the browser site from build-web (make web builds it)
# make hall-test  the hall of fame's tests against the real server and game

BUILD ?= build
BENCH_BUILD ?= build-bench
FUZZ_BUILD ?= build-fuzz
DEB_BUILD ?= build-deb
INSTALL_BUILD ?= build-install
FUZZ_SECONDS ?= 20
PREFIX ?= /usr/local
JOBS ?= $(shell nproc)

BUILD_PACKAGES := build-essential cmake pkg-config libsdl2-dev libpng-dev libgtest-dev libbenchmark-dev \
	libboost-dev nlohmann-json3-dev libsqlite3-dev libpq-dev libssl-dev libcurl4-openssl-dev zlib1g-dev \
	libseccomp-dev
TEST_PACKAGES := xvfb xdotool imagemagick desktop-file-utils appstream openbox postgresql libxml2-utils nodejs
DEB_PACKAGES := debhelper dpkg-dev lintian
FORMAT_PACKAGES := clang-format
FUZZ_PACKAGES := clang libclang-rt-14-dev
HALL_BENCH_PACKAGES := wrk curl sqlite3 postgresql
WINDOW_BENCH_PACKAGES := xvfb xdotool strace bc python3 libx11-dev libxtst6 libxdamage1 lbreakout2
WEB_PACKAGES := emscripten node-acorn brotli
WEB_TEST_PACKAGES := chromium firefox-esr
WEB_BUILD ?= build-web-obj
WEB_SITE ?= build-web
WEB_PORT ?= 8000
HALL_LISTEN ?= 127.0.0.1:8080
HALL_DB ?= run/zizuvu-hall.sqlite
# Debian's emscripten finds its node modules here also under another node.
WEB_ENV := NODE_PATH=/usr/share/nodejs

SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
APT := $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600

missing = $(shell for p in $(1); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; done)

.PHONY: all deps test-deps deb-deps build run install install-test deb test bench bench-window format \
	check-format js-tools fuzz clean web web-deps web-run web-test hall hall-test bench-hall bench-attacks

all: build

install = @m="$(call missing,$(1))"; if [ -n "$$m" ]; then \
	  echo "Installing $$m"; $(APT) update -q && $(APT) install -y -q $$m; fi

deps:
	$(call install,$(BUILD_PACKAGES))

test-deps: deps
	$(call install,$(TEST_PACKAGES))

deb-deps: deps
	$(call install,$(DEB_PACKAGES) $(WEB_PACKAGES))

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

run: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target zizuvu
	@mkdir -p run
	@[ -e run/HIGH.DAT ] || cp data/HIGH.DAT run/HIGH.DAT
	cd run && ../$(BUILD)/zizuvu

# Whatever the install rules name is built by the default target.
install: deps $(BUILD)/CMakeCache.txt
	cmake -S . -B $(BUILD) -DCMAKE_INSTALL_PREFIX="$(PREFIX)"
	cmake --build $(BUILD) -j $(JOBS)
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# The package is built from a copy of the source tree, so that
# dpkg-buildpackage writes its files there and not beside this tree; with
# JOBS jobs, as every other build here.
deb: deb-deps
	rm -rf $(DEB_BUILD) && mkdir -p $(DEB_BUILD)/zizuvu
	git ls-files -z --cached --others --exclude-standard | \
	  xargs -0 cp --parents -t $(DEB_BUILD)/zizuvu
	cd $(DEB_BUILD)/zizuvu && DEB_BUILD_OPTIONS="$${DEB_BUILD_OPTIONS:+$$DEB_BUILD_OPTIONS }parallel=$(JOBS)" \
	  dpkg-buildpackage -us -uc -b
	cp $(DEB_BUILD)/zizuvu*.deb .
	lintian --fail-on error $(DEB_BUILD)/zizuvu_*.changes

# The store's tests run against PostgreSQL too, on a cluster of their own.
test: test-deps build
	cd $(BUILD) && $(CURDIR)/tests/hall/with-postgres.sh ctest --output-on-failure -j $(JOBS)
	$(MAKE) install-test
	$(MAKE) hall-test
	$(MAKE) web-test

# `make install` as on a fresh clone: a build directory of its own, made anew
# without the tests and benchmarks, installed into a scratch DESTDIR.
install-test: deps
	rm -rf $(INSTALL_BUILD)
	cmake -S . -B $(INSTALL_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZIZUVU_TESTS=OFF -DZIZUVU_BENCH=OFF
	$(MAKE) install BUILD=$(INSTALL_BUILD) DESTDIR=$(abspath $(INSTALL_BUILD))/root PREFIX=/usr
	cmake -DROOT=$(abspath $(INSTALL_BUILD))/root/usr -P tests/install/CheckInstalledFiles.cmake

hall: web deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target zizuvu-server
	@mkdir -p $(dir $(HALL_DB))
	$(BUILD)/zizuvu-server --listen $(HALL_LISTEN) --db $(HALL_DB) --site $(WEB_SITE)

# The hall of fame's tests: node's own test runner, nothing from npm.
# They run against a new SQLite file, then against a throw-away PostgreSQL
# (ZIZUVU_HALL_DB=postgresql://... runs them against that database).
# xmllint checks the feed.
hall-test: build
	$(call install,libxml2-utils)
	@if ! command -v node >/dev/null; then echo "Installing nodejs"; \
	  $(APT) update -q && $(APT) install -y -q nodejs; fi
	cd tests/hall && ZIZUVU_SERVER=$(abspath $(BUILD))/zizuvu-server \
	  ZIZUVU_BINARY=$(abspath $(BUILD))/zizuvu node --test
	cd tests/hall && ZIZUVU_SERVER=$(abspath $(BUILD))/zizuvu-server \
	  ZIZUVU_BINARY=$(abspath $(BUILD))/zizuvu ./with-postgres.sh \
	  sh -c 'ZIZUVU_HALL_DB="$$ZIZUVU_TEST_PG" node --test'

web-deps:
	$(call install,cmake $(WEB_PACKAGES))

web: web-deps
	$(WEB_ENV) emcmake cmake -S src/host/web -B $(WEB_BUILD) -DSITE_DIR=$(abspath $(WEB_SITE))
	$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)

web-run: web
	@echo "Play at http://127.0.0.1:$(WEB_PORT)/ (Ctrl+C stops the server)"
	python3 -m http.server $(WEB_PORT) --bind 127.0.0.1 -d $(WEB_SITE)

# The browser tests: Debian's chromium driven by playwright-core and Debian's
# firefox-esr driven by puppeteer-core, both from npm; hallserver.test.mjs
# plays against the real zizuvu-server serving the site under /play/.
web-test: web build
	@m="$(call missing,$(WEB_TEST_PACKAGES))"; if ! command -v npm >/dev/null; then m="$$m npm"; fi; \
	  if [ -n "$$m" ]; then echo "Installing $$m"; $(APT) update -q && $(APT) install -y -q $$m; fi
	cd tests/web && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error
	cd tests/web && ZIZUVU_SITE=$(abspath $(WEB_SITE)) ZIZUVU_BINARY=$(abspath $(BUILD))/zizuvu \
	  ZIZUVU_SERVER=$(abspath $(BUILD))/zizuvu-server ZIZUVU_DATA=$(CURDIR)/data node --test

bench: deps
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target zizuvu_bench zizuvu zizuvu-headless
	$(BENCH_BUILD)/zizuvu_bench
	bench/headless_figures.sh $(BENCH_BUILD)/zizuvu $(BENCH_BUILD)/zizuvu-headless
	bench/verify_figures.sh $(BENCH_BUILD)/zizuvu-headless

bench-hall: deps
	$(call install,$(HALL_BENCH_PACKAGES))
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target zizuvu zizuvu-server zizuvu-replay zizuvu_bench
	bench/hall-measure.sh $(BENCH_BUILD)
	node bench/hall-bodies.mjs $(BENCH_BUILD)/zizuvu-server
	bench/hall-dense.sh $(BENCH_BUILD)
	bench/hall-unrank.sh $(BENCH_BUILD)

bench-attacks: deps
	$(call install,nodejs postgresql)
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target zizuvu zizuvu-server zizuvu-replay
	ZIZUVU_SERVER=$(abspath $(BENCH_BUILD))/zizuvu-server ZIZUVU_BINARY=$(abspath $(BENCH_BUILD))/zizuvu \
	  node bench/hall-attacks.mjs
	ZIZUVU_SERVER=$(abspath $(BENCH_BUILD))/zizuvu-server ZIZUVU_BINARY=$(abspath $(BENCH_BUILD))/zizuvu \
	  tests/hall/with-postgres.sh sh -c 'ZIZUVU_HALL_DB="$$ZIZUVU_TEST_PG" node bench/hall-attacks.mjs'

bench-window: build
	$(call install,$(WINDOW_BENCH_PACKAGES))
	BUILD=$(abspath $(BUILD))/zizuvu bench/window-measure.sh $(BEFORE)
	BUILD=$(abspath $(BUILD))/zizuvu bench/pace.sh

# The page's and the tests' JavaScript: prettier formats it, eslint checks
# it, both from npm at the versions tools/lint/package-lock.json pins.
JS_FILES = $$(git ls-files 'src/host/web/*.js' 'tests/web/*.mjs' 'tests/hall/*.mjs' 'bench/*.mjs')
JS_TOOLS := tools/lint/node_modules/.bin
js-tools:
	@if ! command -v npm >/dev/null; then echo "Installing npm"; \
	  $(APT) update -q && $(APT) install -y -q npm; fi
	cd tools/lint && npm ci --no-audit --no-fund --loglevel=error

format: js-tools
	$(call install,$(FORMAT_PACKAGES))
	clang-format -i $$(git ls-files '*.cpp' '*.h')
	$(JS_TOOLS)/prettier --config tools/lint/.prettierrc.json --write $(JS_FILES)

check-format: js-tools
	$(call install,$(FORMAT_PACKAGES))
	clang-format --dry-run -Werror $$(git ls-files '*.cpp' '*.h')
	$(JS_TOOLS)/prettier --config tools/lint/.prettierrc.json --check $(JS_FILES)
	ESLINT_USE_FLAT_CONFIG=true $(JS_TOOLS)/eslint --config tools/lint/eslint.config.mjs \
	  --max-warnings 0 $(JS_FILES)

# Every fuzz target runs for FUZZ_SECONDS, starting from its seeds in
# fuzz/seeds/<target>/; what it finds stays in $(FUZZ_BUILD)/corpus/<target>.
fuzz: deps
	$(call install,$(FUZZ_PACKAGES))
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DZIZUVU_FUZZ=ON \
	  -DZIZUVU_WINDOW=OFF -DZIZUVU_BENCH=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets
	set -e; for seeds in fuzz/seeds/*/; do \
	  target=$$(basename $$seeds); corpus=$(FUZZ_BUILD)/corpus/$$target; \
	  mkdir -p $$corpus && cp -n $$seeds* $$corpus/; \
	  if ! $(FUZZ_BUILD)/$$target -max_total_time=$(FUZZ_SECONDS) $$corpus \
	      > $(FUZZ_BUILD)/$$target.log 2>&1; then cat $(FUZZ_BUILD)/$$target.log; exit 1; fi; \
	  echo "$$target: $$(grep -E '^#[0-9]+' $(FUZZ_BUILD)/$$target.log | tail -n 1)"; \
	done

clean:
	rm -rf $(BUILD) $(BENCH_BUILD) $(FUZZ_BUILD) $(DEB_BUILD) $(INSTALL_BUILD) build-asan zizuvu*.deb \
	  $(WEB_BUILD) $(WEB_SITE)
