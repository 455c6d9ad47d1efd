# make run    install what is missing, build, and play in a window
# make test   install what is missing, build, and run every test
# make bench  install what is missing, build optimised, and run the benchmarks

BUILD ?= build
BENCH_BUILD ?= build-bench
JOBS ?= $(shell nproc)

BUILD_PACKAGES := build-essential cmake pkg-config libsdl2-dev libpng-dev libgtest-dev libbenchmark-dev
TEST_PACKAGES := xvfb xauth xdotool imagemagick sox x11-utils

SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
APT := $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600

missing = $(shell for p in $(1); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; done)

.PHONY: all deps test-deps build run test bench format clean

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

bench: deps
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target zizuvu_bench zizuvu zizuvu-headless
	$(BENCH_BUILD)/zizuvu_bench
	bench/headless_figures.sh $(BENCH_BUILD)/zizuvu $(BENCH_BUILD)/zizuvu-headless
	bench/verify_figures.sh $(BENCH_BUILD)/zizuvu-headless

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD) $(BENCH_BUILD) build-asan
