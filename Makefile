# make run    install what is missing, build, and play in a window
# make test   install what is missing, build, and run every test
# make bench  install what is missing, build optimised, and run the benchmarks
# make install  install the game under PREFIX (default /usr/local; DESTDIR honoured)
# make deb    build a Debian package (zizuvu_*.deb here) and check it with lintian

BUILD ?= build
BENCH_BUILD ?= build-bench
DEB_BUILD ?= build-deb
PREFIX ?= /usr/local
JOBS ?= $(shell nproc)

BUILD_PACKAGES := build-essential cmake pkg-config libsdl2-dev libpng-dev libgtest-dev libbenchmark-dev
TEST_PACKAGES := xvfb xauth xdotool imagemagick sox x11-utils desktop-file-utils appstream
DEB_PACKAGES := debhelper dpkg-dev lintian

SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
APT := $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600

missing = $(shell for p in $(1); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; done)

.PHONY: all deps test-deps deb-deps build run install deb test bench format clean

all: build

deps:
	@m="$(call missing,$(BUILD_PACKAGES))"; if [ -n "$$m" ]; then \
	  echo "Installing $$m"; $(APT) update -q && $(APT) install -y -q $$m; fi

test-deps: deps
	@m="$(call missing,$(TEST_PACKAGES))"; if [ -n "$$m" ]; then \
	  echo "Installing $$m"; $(APT) update -q && $(APT) install -y -q $$m; fi

deb-deps: deps
	@m="$(call missing,$(DEB_PACKAGES))"; if [ -n "$$m" ]; then \
	  echo "Installing $$m"; $(APT) update -q && $(APT) install -y -q $$m; fi

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

run: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target zizuvu
	@mkdir -p run
	@[ -e run/HIGH.DAT ] || cp data/HIGH.DAT run/HIGH.DAT
	cd run && ../$(BUILD)/zizuvu

install: deps $(BUILD)/CMakeCache.txt
	cmake -S . -B $(BUILD) -DCMAKE_INSTALL_PREFIX="$(PREFIX)"
	cmake --build $(BUILD) -j $(JOBS) --target zizuvu icons
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# The package is built from a copy of the source tree, so that
# dpkg-buildpackage writes its files there and not beside this tree.
deb: deb-deps
	rm -rf $(DEB_BUILD) && mkdir -p $(DEB_BUILD)/zizuvu
	git ls-files -z --cached --others --exclude-standard | \
	  xargs -0 cp --parents -t $(DEB_BUILD)/zizuvu
	cd $(DEB_BUILD)/zizuvu && dpkg-buildpackage -us -uc -b
	cp $(DEB_BUILD)/zizuvu_*.deb .
	lintian --fail-on error $(DEB_BUILD)/zizuvu_*.changes

test: test-deps build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: deps
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target zizuvu_bench
	$(BENCH_BUILD)/zizuvu_bench

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD) $(BENCH_BUILD) $(DEB_BUILD) build-asan zizuvu_*.deb
