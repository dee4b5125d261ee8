# Front door: `make run` builds and starts the program, `make test` builds and
# runs every test, `make bench` runs the benchmarks, `make package` makes the
# Debian package, `make web` builds the page and serves it on this machine.

# Debian packages the build, the tests and the benchmarks need.
PACKAGES := cmake ninja-build g++ pkg-config \
            libgtest-dev libgmock-dev libbenchmark-dev \
            libcli11-dev libcsv-dev libfast-float-dev \
            qt6-base-dev libgl-dev fonts-liberation2 \
            xvfb xauth xdotool xclip appstream desktop-file-utils dpkg-dev \
            emscripten nodejs npm chromium python3

JOBS ?= $(shell nproc)
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

WEB_PORT ?= 8000
NODE_DIR := build/node

.PHONY: all deps run test bench package release asan wasm node-deps web web-bench clean

all: release

deps:
	@missing=$$(for p in $(PACKAGES); do \
	    [ $$p = npm ] && command -v npm >/dev/null && continue; \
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

# The page and its WebAssembly module, into build/web.
wasm: deps
	cmake --preset wasm
	cmake --build --preset wasm -j $(JOBS)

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

test: release asan wasm node-deps
	ctest --preset release -j $(JOBS)
	ctest --preset asan -j $(JOBS)

bench: release
	build/release/bench/quelbor_bench

clean:
	rm -rf build
