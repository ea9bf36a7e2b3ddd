# Set-up, build and tests in two commands: `make run` and `make test`.
# Both install what is missing from Debian's packages first (root or sudo):
# `make run` only what the program needs, `make test` everything.

BUILD      ?= build
BUILD_ASAN ?= build-asan
BUILD_RUN  ?= build-run
BUILD_TOOLS ?= build-tools
BUILD_FUZZ ?= build-fuzz
WEB        ?= build-web
WEB_BUILD  ?= build-wasm
JOBS       ?= $(shell nproc)
# The folder `make run` starts the program in: its archives go there.
ARCHIVES   ?= archivi

# The program alone: compiler, CMake, SDL2 and libpng; cairo and the DejaVu
# fonts for its documents (the lab report as PDF).
RUN_PACKAGES  = cmake g++ make pkg-config libsdl2-dev libpng-dev libcairo2-dev fonts-dejavu-core
# The tools alone (replay, report, exercise): no SDL, no GoogleTest; the
# exercise tool's handouts print QR codes through libqrencode.
TOOL_PACKAGES = cmake g++ make pkg-config libpng-dev libcairo2-dev fonts-dejavu-core libcli11-dev nlohmann-json3-dev \
                libqrencode-dev
# The tests and benchmarks on top; Xvfb, xdotool and openbox drive the
# real window under a private X server with a window manager, PulseAudio
# (its server, pactl and parec) gives it a sound server of its own; the fuzz
# targets are built with clang's libFuzzer; poppler reads the documents back and zbar
# the handouts' QR codes; e2fsprogs makes the small ext4 image the file tests
# fill up; hyperfine and time measure the report's batches in `make bench`.
TEST_PACKAGES = libgtest-dev googletest libbenchmark-dev \
                xvfb xdotool x11-apps x11-utils openbox pulseaudio pulseaudio-utils python3 file clang \
                libfuzzer-14-dev poppler-utils zbar-tools e2fsprogs hyperfine time

# The web page is built with Debian's emscripten; its tests run in Debian's
# chromium, driven by node (npm packages pinned in tests/web/package-lock.json).
WEB_PACKAGES  = emscripten cmake make
BROWSER_PACKAGES = chromium
# node and npm may come from elsewhere than Debian; Debian's are installed
# only when the commands are missing.
NODE_COMMANDS = node:nodejs npm:npm

SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: all deps deps-run deps-tools build build-asan build-fuzz run start tools test fuzz bench bench-window \
        golden-update clean web web-deps web-test-deps web-test

all: build

# Installs only the packages of $(1) that are not there yet, and the packages
# of the commands in $(2) (command:package) that are missing.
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

deps-run:
	$(call install_missing,$(RUN_PACKAGES),)

deps-tools:
	$(call install_missing,$(TOOL_PACKAGES),)

deps:
	$(call install_missing,$(RUN_PACKAGES) $(TOOL_PACKAGES) $(TEST_PACKAGES),)

web-deps:
	$(call install_missing,$(WEB_PACKAGES),)

web-test-deps:
	$(call install_missing,$(BROWSER_PACKAGES),$(NODE_COMMANDS))

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DASINCRONO_WERROR=ON
	cmake --build $(BUILD) -j $(JOBS)

build-asan: deps
	cmake -S . -B $(BUILD_ASAN) -DCMAKE_BUILD_TYPE=Debug -DASINCRONO_SANITIZE=ON -DASINCRONO_WERROR=ON
	cmake --build $(BUILD_ASAN) -j $(JOBS)

# The fuzz targets (fuzz/README.md): the program's code with clang, coverage
# for libFuzzer and the address and undefined-behaviour sanitizers; asserts
# stay on.
FUZZ_FLAGS    = -O2 -g -fno-omit-frame-pointer -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all \
                -fsanitize-coverage-ignorelist=$(CURDIR)/fuzz/coverage_ignore.txt -fsanitize-ignorelist=$(CURDIR)/fuzz/sanitize_ignore.txt
FUZZ_TARGETS ?= archive number script program
FUZZ_SECONDS ?= 60

build-fuzz: deps
	cmake -S . -B $(BUILD_FUZZ) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE= -DASINCRONO_FUZZ=ON \
	  -DASINCRONO_TESTS=OFF -DASINCRONO_TOOLS=OFF -DASINCRONO_WITH_SDL=OFF -DASINCRONO_WERROR=ON \
	  "-DCMAKE_CXX_FLAGS=$(FUZZ_FLAGS)"
	cmake --build $(BUILD_FUZZ) -j $(JOBS) --target fuzzers

# Only the window program, configured without the tools and the tests (so
# without their libraries), in a build folder of its own; then started in
# $(ARCHIVES).
run: deps-run
	cmake -S . -B $(BUILD_RUN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DASINCRONO_TESTS=OFF -DASINCRONO_TOOLS=OFF
	cmake --build $(BUILD_RUN) -j $(JOBS) --target asincrono
	@$(MAKE) --no-print-directory start PROGRAM=$(BUILD_RUN)/shell/asincrono

# Only the tools, without the window and without the tests: they land in
# $(BUILD_TOOLS)/tools/ (asincrono-replay, asincrono-report, asincrono-exercise).
tools: deps-tools
	cmake -S . -B $(BUILD_TOOLS) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DASINCRONO_TESTS=OFF -DASINCRONO_WITH_SDL=OFF
	cmake --build $(BUILD_TOOLS) -j $(JOBS) --target tools
	@echo "The tools are in $(BUILD_TOOLS)/tools/: asincrono-replay, asincrono-report, asincrono-exercise"

# Starts PROGRAM (default: the one `make run` builds) with $(ARCHIVES) as its
# working directory, made if missing, so archives never land in the checkout.
PROGRAM ?= $(BUILD_RUN)/shell/asincrono
start:
	@mkdir -p "$(ARCHIVES)" && cd "$(ARCHIVES)" && exec "$(abspath $(PROGRAM))" $(ARGS)

# The program for a web browser: $(WEB)/ holds index.html, asincrono.js,
# asincrono.wasm and the page's other files, for any static web server
# (python3 -m http.server -d $(WEB) 8000). Built for size: a fifth smaller
# than for speed, and the page waits on the download, not on the program.
# NODE_PATH lets emscripten find Debian's acorn module when node is not
# Debian's own.
web: web-deps
	NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B $(WEB_BUILD) -DASINCRONO_WEB=ON \
	  -DCMAKE_BUILD_TYPE=MinSizeRel -DASINCRONO_WERROR=ON -DASINCRONO_WEB_SITE=$(abspath $(WEB))
	NODE_PATH=/usr/share/nodejs cmake --build $(WEB_BUILD) -j $(JOBS)

# The page in headless chromium against the replay tool of the plain build.
web-test: web build web-test-deps
	cd tests/web && { [ -d node_modules ] && npm ls --silent >/dev/null 2>&1 || npm ci --no-audit --no-fund; }
	node tests/web/web_test.mjs $(WEB) $(BUILD)/tools/asincrono-replay $(BUILD)/web-test

# Every test, in the normal build and again with the address and
# undefined-behaviour sanitizers; each fuzz target over its seeds and for a
# short seeded run; the web page.
test: build build-asan build-fuzz
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	cd $(BUILD_ASAN) && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j $(JOBS)
	cd $(BUILD_FUZZ)/fuzz && ctest --output-on-failure -j $(JOBS)
	$(MAKE) web-test

# Each fuzz target for FUZZ_SECONDS, all at once; what they find is kept in
# $(BUILD_FUZZ)/fuzz/runs/TARGET/artifacts.
fuzz: build-fuzz
	@pids=""; for t in $(FUZZ_TARGETS); do \
	  bash fuzz/run.sh fuzz $(CURDIR)/$(BUILD_FUZZ)/fuzz/fuzz_$$t $(CURDIR)/fuzz/corpus/$$t \
	    $(CURDIR)/$(BUILD_FUZZ)/fuzz/runs/$$t $(FUZZ_SECONDS) & pids="$$pids $$!"; \
	done; status=0; for p in $$pids; do wait $$p || status=1; done; exit $$status

# Google Benchmark (drawing beside memset, every screen, the whole session,
# the model, the number texts), then the report tool's five pictures as a
# whole process beside its bare start, the sample's lab report as a whole
# process, the report's runs over 1,000 archives in each format
# (REPORT_REFERENCE=path/to/another/asincrono-report measures that tool side by
# side), and a class set of 30 with its handouts. Goals: a screen <= 150 us,
# the session <= 15 ms, the model <= 5 us, the five pictures <= 15 ms, the lab
# report's PDF <= 100 ms and <= 150 kB, the batches of 1,000 archives <= 0.3 s
# in json and <= 40 ms in csv, the set's handouts <= 300 ms.
REPORT_REFERENCE ?=
bench: build
	./$(BUILD)/tests/asincrono_bench
	python3 tests/bench/report_pictures_bench.py $(BUILD)
	python3 tests/bench/lab_report_bench.py $(BUILD)
	SINGLES=0 bash tools/report/bench_batch.sh $(BUILD)/tools/asincrono-report $(REPORT_REFERENCE)
	python3 tests/bench/exercise_handouts_bench.py $(BUILD)

# Rewrites the golden pictures of tests/golden/references, the lab report's
# references in tests/document/references (its primitives, two pages as
# pictures) and the handouts' in tests/exercise/references (their primitives)
# on purpose: look at every changed one before committing it.
golden-update: build
	cd $(BUILD)/tests && ASINCRONO_GOLDEN_UPDATE=1 ./golden_tests
	cd $(BUILD)/tests && ASINCRONO_GOLDEN_UPDATE=1 ./document_tests --gtest_filter='LabReport.*'
	cd $(BUILD)/tests && ASINCRONO_GOLDEN_UPDATE=1 ./exercise_tests --gtest_filter='Handouts.*'
	ASINCRONO_GOLDEN_UPDATE=1 bash tests/scripts/lab_report.sh $(BUILD) $(CURDIR)

# The window program under Xvfb: time to the menu on screen, resident memory,
# CPU idle and while a cursor blinks, at 1x, 3x and full screen, without a
# sound device and under a private PulseAudio server (its CPU counted with the
# program's); then the tones' delay and length as heard on the server's sink.
# Goal: every wait <= 1 % of one core with the server. REFERENCE=path/to/another/asincrono
# measures that build side by side.
bench-window: build
	python3 tests/bench/window_bench.py $(BUILD)/shell/asincrono $(REFERENCE)

clean:
	rm -rf $(BUILD) $(BUILD_ASAN) $(BUILD_RUN) $(BUILD_TOOLS) $(BUILD_FUZZ) $(WEB) $(WEB_BUILD)
