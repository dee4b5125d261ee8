# Front door: `make run` builds and starts the program, `make test` builds and
# runs every test, `make bench` runs the benchmarks, `make package` makes the
# Debian package, `make fuzz` runs every fuzz target for FUZZ_SECONDS, `make web`
# builds the page and serves it on this machine.

# Debian packages the build, the tests and the benchmarks need; the last
# line is the arm64 cross build and the emulator its tests run under.
PACKAGES := cmake ninja-build g++ pkg-config python3 \
            libgtest-dev libgmock-dev libbenchmark-dev \
            libcli11-dev libcsv-dev libfast-float-dev nlohmann-json3-dev \
            qt6-base-dev libgl-dev fonts-liberation2 \
            xvfb xauth xdotool xclip x11-utils openbox appstream desktop-file-utils dpkg-dev \
            dbus-daemon at-spi2-core python3-pyatspi \
            clang libclang-rt-14-dev help2man lintian \
            emscripten nodejs npm chromium \
            g++-aarch64-linux-gnu qemu-user libgtest-dev:arm64 libcsv-dev:arm64

JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

WEB_PORT ?= 8000
NODE_DIR := build/node

.PHONY: all deps run test bench package fuzz release asan aarch64 fuzz-build wasm node-deps web web-bench clean

all: release

deps:
	@missing=$$(for p in $(PACKAGES); do \
	    [ $$p = npm ] && command -v npm >/dev/null && continue; \
	    dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || echo $$p; \
	  done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing:" $$missing; \
	  case "$$missing" in *:arm64*) \
	    dpkg --print-foreign-architectures | grep -qx arm64 || $(SUDO) dpkg --add-architecture arm64;; \
	  esac; \
	  $(SUDO) apt-get update -qq && \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq --no-install-recommends $$missing; \
	fi

# wasm is the page and its WebAssembly module, into build/web.
release asan aarch64 wasm: deps
	cmake --preset $@
	cmake --build --preset $@ -j $(JOBS)

# The fuzz targets, by clang with the sanitizers.
fuzz-build: deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)

fuzz: fuzz-build
	fuzz/run.sh build/fuzz/fuzz/fuzzers.txt $(FUZZ_SECONDS) build/fuzz/run

# The page's tests drive chromium through the pinned npm packages.
node-deps: $(NODE_DIR)/node_modules/.package-lock.json
$(NODE_DIR)/node_modules/.package-lock.json: tests/web/package.json tests/web/package-lock.json | deps
	mkdir -p $(NODE_DIR)
	cp tests/web/package.json tests/web/package-lock.json $(NODE_DIR)/
	cd $(NODE_DIR) && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund

web: wasm
	@echo "The Tavrel's page is at http://127.0.0.1:$(WEB_PORT)/ (Ctrl+C stops serving it)"
	cd build/web && python3 -m http.server --bind 127.0.0.1 $(WEB_PORT)

web-bench: wasm node-deps
	NODE_PATH=$(CURDIR)/$(NODE_DIR)/node_modules node bench/page_load.js build/web

run: release
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "No display to open The Tavrel's window on; to run it without one: xvfb-run build/release/app/quelbor"; \
	  exit 1; \
	fi
	build/release/app/quelbor

# The Debian package of the desktop program and quelbor-calc.
package: release
	cd build/release && cpack -G DEB

# The arm64 build's tests run under qemu-aarch64 and compare its batch
# output with the release build's programs.
test: release asan fuzz-build aarch64 wasm node-deps
	ctest --preset release -j $(JOBS)
	ctest --preset asan -j $(JOBS)
	ctest --preset fuzz -j $(JOBS)
	ctest --preset aarch64 -j $(JOBS)

bench: release
	build/release/bench/quelbor_bench

clean:
	rm -rf build
