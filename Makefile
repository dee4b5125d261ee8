# Front door: `make run` builds and starts the program, `make test` builds and
# runs every test, `make bench` runs the benchmarks, `make package` makes the
# Debian package, `make fuzz` runs every fuzz target for FUZZ_SECONDS.

# Debian packages the build, the tests and the benchmarks need.
PACKAGES := cmake ninja-build g++ pkg-config \
            libgtest-dev libgmock-dev libbenchmark-dev \
            libcli11-dev libcsv-dev libfast-float-dev nlohmann-json3-dev \
            qt6-base-dev libgl-dev fonts-liberation2 \
            xvfb xauth xdotool xclip x11-utils appstream desktop-file-utils dpkg-dev \
            clang libclang-rt-14-dev help2man lintian \
            dbus-daemon at-spi2-core python3-pyatspi

JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: all deps run test bench package fuzz release asan fuzz-build clean

all: release

deps:
	@missing=$$(for p in $(PACKAGES); do \
	    dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || echo $$p; \
	  done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing:" $$missing; \
	  $(SUDO) apt-get update -qq && \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq --no-install-recommends $$missing; \
	fi

release asan: deps
	cmake --preset $@
	cmake --build --preset $@ -j $(JOBS)

# The fuzz targets, by clang with the sanitizers.
fuzz-build: deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)

fuzz: fuzz-build
	fuzz/run.sh build/fuzz/fuzz/fuzzers.txt $(FUZZ_SECONDS) build/fuzz/run

run: release
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "No display to open The Tavrel's window on; to run it without one: xvfb-run build/release/app/quelbor"; \
	  exit 1; \
	fi
	build/release/app/quelbor

# The Debian package of the desktop program and quelbor-calc.
package: release
	cd build/release && cpack -G DEB

test: release asan fuzz-build
	ctest --preset release -j $(JOBS)
	ctest --preset asan -j $(JOBS)
	ctest --preset fuzz -j $(JOBS)

bench: release
	build/release/bench/quelbor_bench

clean:
	rm -rf build
