# Set-up, build and tests in two commands: `make run` and `make test`.
# Both install what is missing from Debian's packages first (root or sudo).

BUILD      ?= build
BUILD_ASAN ?= build-asan
JOBS       ?= $(shell nproc)

PACKAGES = cmake g++ make pkg-config libsdl2-dev libpng-dev libgtest-dev googletest \
           libbenchmark-dev libcli11-dev nlohmann-json3-dev \
           xvfb xdotool x11-apps x11-utils python3 file

SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: all deps build build-asan run test bench golden-update clean

all: build

# Installs only the packages that are not there yet.
deps:
	@missing=""; for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  $(SUDO) apt-get update -q && \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -q --no-install-recommends $$missing; \
	fi

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DASINCRONO_WERROR=ON
	cmake --build $(BUILD) -j $(JOBS)

build-asan: deps
	cmake -S . -B $(BUILD_ASAN) -DCMAKE_BUILD_TYPE=Debug -DASINCRONO_SANITIZE=ON -DASINCRONO_WERROR=ON
	cmake --build $(BUILD_ASAN) -j $(JOBS)

run: build
	./$(BUILD)/shell/asincrono

# Every test, in the normal build and again with the address and
# undefined-behaviour sanitizers.
test: build build-asan
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	cd $(BUILD_ASAN) && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j $(JOBS)

bench: build
	./$(BUILD)/tests/asincrono_bench

# Rewrites the golden pictures of tests/golden/references on purpose: look at
# every changed picture before committing it.
golden-update: build
	cd $(BUILD)/tests && ASINCRONO_GOLDEN_UPDATE=1 ./golden_tests

clean:
	rm -rf $(BUILD) $(BUILD_ASAN)
