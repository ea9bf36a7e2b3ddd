# Set-up, build and tests in two commands: `make run` and `make test`.
# Both install what is missing from Debian's packages first (root or sudo).

BUILD      ?= build
BUILD_ASAN ?= build-asan
WEB        ?= build-web
WEB_BUILD  ?= build-wasm
JOBS       ?= $(shell nproc)

PACKAGES = cmake g++ make pkg-config libsdl2-dev libpng-dev libgtest-dev googletest \
           libbenchmark-dev libcli11-dev nlohmann-json3-dev \
           xvfb xdotool x11-apps x11-utils python3 file

# The web page is built with Debian's emscripten; its tests run in Debian's
# chromium, driven by node (npm packages pinned in tests/web/package-lock.json).
WEB_PACKAGES  = emscripten cmake make
TEST_PACKAGES = chromium
# node and npm may come from elsewhere than Debian; Debian's are installed
# only when the commands are missing.
NODE_COMMANDS = node:nodejs npm:npm

SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

# Installs only the packages of $(1) that are not there yet.
define install_missing
	@missing=""; for p in $(1); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	for c in $(2); do \
	  command -v $${c%%:*} >/dev/null 2>&1 || missing="$$missing $${c#*:}"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  $(SUDO) apt-get update -q && \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -q --no-install-recommends $$missing; \
	fi
endef

.PHONY: all deps build build-asan run test bench golden-update clean web web-deps web-test-deps web-test

all: build

deps:
	$(call install_missing,$(PACKAGES),)

web-deps:
	$(call install_missing,$(WEB_PACKAGES),)

web-test-deps:
	$(call install_missing,$(TEST_PACKAGES),$(NODE_COMMANDS))

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DASINCRONO_WERROR=ON
	cmake --build $(BUILD) -j $(JOBS)

build-asan: deps
	cmake -S . -B $(BUILD_ASAN) -DCMAKE_BUILD_TYPE=Debug -DASINCRONO_SANITIZE=ON -DASINCRONO_WERROR=ON
	cmake --build $(BUILD_ASAN) -j $(JOBS)

run: build
	./$(BUILD)/shell/asincrono

# The program for a web browser: $(WEB)/ holds index.html, asincrono.js and
# asincrono.wasm, for any static web server
# (python3 -m http.server -d $(WEB) 8000). NODE_PATH lets emscripten find
# Debian's acorn module when node is not Debian's own.
web: web-deps
	NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B $(WEB_BUILD) -DASINCRONO_WEB=ON \
	  -DCMAKE_BUILD_TYPE=Release -DASINCRONO_WERROR=ON -DASINCRONO_WEB_SITE=$(abspath $(WEB))
	NODE_PATH=/usr/share/nodejs cmake --build $(WEB_BUILD) -j $(JOBS)

# The page in headless chromium against the replay tool of the plain build.
web-test: web build web-test-deps
	cd tests/web && { [ -d node_modules ] && npm ls --silent >/dev/null 2>&1 || npm ci --no-audit --no-fund; }
	node tests/web/web_test.mjs $(WEB) $(BUILD)/tools/asincrono-replay $(BUILD)/web-test

# Every test, in the normal build and again with the address and
# undefined-behaviour sanitizers.
test: build build-asan
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	cd $(BUILD_ASAN) && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j $(JOBS)
	$(MAKE) web-test

bench: build
	./$(BUILD)/tests/asincrono_bench

# Rewrites the golden pictures of tests/golden/references on purpose: look at
# every changed picture before committing it.
golden-update: build
	cd $(BUILD)/tests && ASINCRONO_GOLDEN_UPDATE=1 ./golden_tests

clean:
	rm -rf $(BUILD) $(BUILD_ASAN) $(WEB) $(WEB_BUILD)
