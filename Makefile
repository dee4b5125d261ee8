# Front door: `make run` builds and starts the program, `make test` builds and
# runs every test, `make bench` runs the benchmarks, `make package` makes the
# Debian package (`make package-test` checks it), `make fuzz` runs every fuzz
# target for FUZZ_SECONDS, `make web` builds the page and serves it on this
# machine.

# Debian packages, one group per need; each target installs the groups it
# uses: `make run` the compiler, CMake and Qt, `make web` the compiler,
# emscripten, the minifier of the page's scripts and the Python that serves
# the page, the fuzz and arm64 builds quelbor-calc's libraries and their own
# tools, `make test` and the rest everything (poppler-utils turns the page's
# print preview into a picture).
PACKAGES_BUILD   := cmake ninja-build g++ pkg-config
PACKAGES_DESKTOP := qt6-base-dev libgl-dev fonts-liberation2
PACKAGES_WEB     := emscripten nodejs node-terser python3
# quelbor-calc, its manual page, the tests, the benchmarks and the package.
PACKAGES_CALC    := libcli11-dev libcsv-dev libfast-float-dev nlohmann-json3-dev help2man
# MPFR is the trusted reference of the tests and the fuzzers.
PACKAGES_MPFR    := libmpfr-dev
PACKAGES_TEST    := libgtest-dev libgmock-dev libbenchmark-dev \
                    xvfb xauth xdotool xclip x11-utils openbox appstream desktop-file-utils dpkg-dev lintian \
                    dbus-daemon at-spi2-core python3-pyatspi npm chromium poppler-utils man-db parallel libtext-csv-perl
# What checks the Debian package: the package's own build dependencies are
# debian/control's, installed by `make package` itself.
PACKAGES_PACKAGE := lintian autopkgtest
# The fuzz targets' compiler and sanitizer run-times.
PACKAGES_FUZZ    := clang libclang-rt-dev
# The arm64 cross build and the emulator its tests run under.
PACKAGES_ARM64   := g++-aarch64-linux-gnu qemu-user libgtest-dev:arm64 libcsv-dev:arm64 libstdc++6:arm64
PACKAGES := $(PACKAGES_BUILD) $(PACKAGES_DESKTOP) $(PACKAGES_WEB) $(PACKAGES_CALC) $(PACKAGES_MPFR) \
            $(PACKAGES_TEST) $(PACKAGES_PACKAGE) $(PACKAGES_FUZZ) $(PACKAGES_ARM64)

JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

DEB_DIR := build/deb

WEB_PORT ?= 8000
NODE_DIR := build/node

.PHONY: all deps deps-desktop deps-web deps-fuzz deps-aarch64 deps-package desktop run test bench package package-test fuzz release asan aarch64 fuzz-build wasm node-deps web web-bench clean

all: release

# $(call install-packages,LIST): installs whatever of LIST is missing.
define install-packages
	@missing=$$(for p in $(1); do \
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
endef

deps:
	$(call install-packages,$(PACKAGES))
deps-desktop:
	$(call install-packages,$(PACKAGES_BUILD) $(PACKAGES_DESKTOP))
deps-web:
	$(call install-packages,$(PACKAGES_BUILD) $(PACKAGES_WEB))
deps-fuzz:
	$(call install-packages,$(PACKAGES_BUILD) $(PACKAGES_CALC) $(PACKAGES_MPFR) $(PACKAGES_FUZZ))
# The batch generator of the arm64 build's tests runs on this machine, in Python.
deps-aarch64:
	$(call install-packages,$(PACKAGES_BUILD) $(PACKAGES_CALC) $(PACKAGES_ARM64) python3)

# Each preset installs what it needs, then builds alike.
release asan: deps
aarch64: deps-aarch64
# The desktop program alone, for `make run`.
desktop: deps-desktop
# The page and its WebAssembly module, into build/web.
wasm: deps-web
release asan aarch64 desktop wasm:
	cmake --preset $@
	cmake --build --preset $@ -j $(JOBS)

# The fuzz targets, by clang with the sanitizers.
fuzz-build: deps-fuzz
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

# A port in use is said in one line, with how to pick another, before
# serving; the server binds as this check does (address reuse on).
web: wasm
	@python3 -c 'import socket, sys; s = socket.socket(); s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1); s.bind(("127.0.0.1", int(sys.argv[1])))' $(WEB_PORT) 2>/dev/null || \
	  { echo "Port $(WEB_PORT) is taken on 127.0.0.1: pick another with WEB_PORT, e.g. make web WEB_PORT=8080"; exit 1; }
	@echo "The Tavrel's page is at http://127.0.0.1:$(WEB_PORT)/ (Ctrl+C stops serving it)"
	cd build/web && python3 -m http.server --bind 127.0.0.1 $(WEB_PORT)

# The page's load time in chromium, and its module's Calculate runs under node.
web-bench: wasm node-deps
	NODE_PATH=$(CURDIR)/$(NODE_DIR)/node_modules node bench/page_load.js build/web
	node bench/module_bench.js build/web/quelbor.js tests/batch_rows.py

run: desktop
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "No display to open The Tavrel's window on; to run it without one: xvfb-run build/desktop/app/quelbor"; \
	  exit 1; \
	fi
	build/desktop/app/quelbor

# The Debian package of the desktop program and quelbor-calc, built by
# dpkg-buildpackage from debian/ with its unit tests, into $(DEB_DIR); the
# build installs debian/control's Build-Depends and nothing else.
deps-package:
	@dpkg-checkbuilddeps >/dev/null 2>&1 || { \
	  echo "Installing the package's build dependencies"; \
	  $(SUDO) apt-get update -qq && \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get build-dep -y -qq --no-install-recommends ./; }
package: deps-package
	tools/debpackage.sh $(DEB_DIR) -j$(JOBS)

# lintian, a second build compared byte for byte, and autopkgtest on this
# machine (it installs the package for the run: root or sudo).
package-test: package
	$(call install-packages,$(PACKAGES_PACKAGE))
	SUDO=$(SUDO) tests/package_test.sh $(DEB_DIR)

# Each preset builds on its own: the release build makes its own page
# module and npm packages for the page's tests, and the arm64 build, whose
# tests run under qemu-aarch64, its own quelbor-calc for this machine to
# compare its batch output with. The wasm preset is the page `make web` serves.
# Last, the Debian package is built, judged, built again and compared, and
# its autopkgtest run on this machine.
test: release asan fuzz-build aarch64 wasm
	ctest --preset release -j $(JOBS)
	ctest --preset asan -j $(JOBS)
	ctest --preset fuzz -j $(JOBS)
	ctest --preset aarch64 -j $(JOBS)
	$(MAKE) package-test

bench: release
	build/release/bench/quelbor_bench

clean:
	rm -rf build
