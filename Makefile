# The two set-up commands: `make play` and `make test`. Each installs what is missing first.
BUILD      ?= build
TEST_BUILD ?= build-asan
RELEASE_TEST_BUILD ?= build-reltest
JOBS       ?= $(shell nproc)
# CI treats warnings as errors.
WERROR     := $(if $(CI),ON,OFF)

FUZZ_BUILD ?= build-fuzz
# Seconds each fuzz target runs for in `make fuzz` (with FUZZ_RUNS=N given too, it stops after N
# inputs; FUZZ_SECONDS=0 then sets no time limit).
FUZZ_SECONDS ?= 60

.PHONY: play test test-release soak deps configure build content bench fuzz clean install package web web-serve test-web

# LeakSanitizer leaves out the system libraries' leaks listed here (the sanitizer programs also
# carry the list themselves).
LSAN_ENV := LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan-suppressions.txt

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DTI_TESTS=OFF -DTI_WERROR=$(WERROR) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Every content generator in tools/generate/, in its order, writing into content/; commit what
# changes. The level files are solved by the level checker, so that is built first.
content: configure
	@cmake --build $(BUILD) -j $(JOBS) --target levelcheck
	@python3 tools/generate/run_all.py --levelcheck $(BUILD)/levelcheck

play: build
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "No display here: run it headless instead, e.g. $(BUILD)/twentyisles --headless --run-for 10 --report -"; \
	else \
	  $(BUILD)/twentyisles; \
	fi

# Tests run under AddressSanitizer and UndefinedBehaviorSanitizer.
test: deps
	@cmake -S . -B $(TEST_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTI_SANITIZE=ON -DTI_BENCH=OFF -DTI_WERROR=$(WERROR) >/dev/null
	@cmake --build $(TEST_BUILD) -j $(JOBS)
	@cd $(TEST_BUILD) && ASAN_OPTIONS=detect_leaks=1 $(LSAN_ENV) UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

# The same tests on the optimized build: timing and threading faults show differently there.
test-release: deps
	@cmake -S . -B $(RELEASE_TEST_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DTI_TESTS=ON -DTI_BENCH=OFF -DTI_WERROR=$(WERROR) >/dev/null
	@cmake --build $(RELEASE_TEST_BUILD) -j $(JOBS)
	@cd $(RELEASE_TEST_BUILD) && ctest --output-on-failure -j $(JOBS)

# The long runs of the play-through bot (tests/bot/), never part of `make test`: the whole game
# from a fresh data folder (screenshots in $(TEST_BUILD)/screenshots/bot-full/), a kill at every
# commit of the store in it, and the soak (10,000 box questions, 1,000 battles) with its resident
# memory curve, under the sanitizers and then on the optimized build.
SOAK_FILTER := PlayThrough.DISABLED_*:Soak.DISABLED_*
soak: deps
	@cmake -S . -B $(TEST_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTI_SANITIZE=ON -DTI_BENCH=OFF -DTI_WERROR=$(WERROR) >/dev/null
	@cmake --build $(TEST_BUILD) -j $(JOBS) --target bot_tests
	@cd $(TEST_BUILD) && ASAN_OPTIONS=detect_leaks=1 $(LSAN_ENV) UBSAN_OPTIONS=print_stacktrace=1 \
	  tests/bot_tests --gtest_also_run_disabled_tests --gtest_filter='$(SOAK_FILTER)'
	@cmake -S . -B $(RELEASE_TEST_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DTI_TESTS=ON -DTI_BENCH=OFF -DTI_WERROR=$(WERROR) >/dev/null
	@cmake --build $(RELEASE_TEST_BUILD) -j $(JOBS) --target bot_tests
	@cd $(RELEASE_TEST_BUILD) && tests/bot_tests --gtest_also_run_disabled_tests --gtest_filter='Soak.DISABLED_*'

# Installs the optimized build under PREFIX (/usr/local unless given; DESTDIR is honoured).
PREFIX ?= /usr/local
install: build
	@cmake --install $(BUILD) --prefix $(PREFIX)

# A .deb of the optimized build in $(BUILD)/ (scripts/check-package installs and tries it).
package: build
	@cmake --build $(BUILD) --target package

bench: build
	@for b in $(BUILD)/bench/bench_*; do echo "== $$b"; $$b --benchmark_min_time=0.2; done

# Every content loader under libFuzzer (clang), FUZZ_SECONDS each; findings land in $(FUZZ_BUILD)/findings.
fuzz: deps
	@CXX=clang++-14 cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DTI_FUZZ=ON -DTI_FUZZ_LEVELFILE=ON -DTI_TESTS=OFF -DTI_BENCH=OFF >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_scene fuzz_template fuzz_skeleton fuzz_texts fuzz_root fuzz_adconfig fuzz_clip fuzz_picture fuzz_bundle levelfile_fuzz
	@FUZZ_RUNS=$(FUZZ_RUNS) scripts/run-fuzz $(FUZZ_BUILD) $(FUZZ_SECONDS)

# The game in a browser tab: $(WEB_BUILD)/index.html with its program and packed assets. The
# compiler, Chromium and the libraries' Debian sources are installed on first use; the libraries
# built for the web are kept in $(WEB_BUILD)/deps, so a second run only builds what changed.
WEB_BUILD ?= build-web
WEB_JOBS  ?= 4
WEB_PORT  ?= 8765
# Emscripten's JavaScript passes need Debian's node modules, wherever Node.js came from.
WEB_ENV   := NODE_PATH=/usr/share/nodejs EMCC_SKIP_SANITY_CHECK=1
web:
	@scripts/install-web-deps
	@WEB_JOBS=$(WEB_JOBS) scripts/build-web-deps $(WEB_BUILD)
	@$(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DTI_TESTS=OFF -DTI_BENCH=OFF \
	  -DTI_WEB_DEPS=$(CURDIR)/$(WEB_BUILD)/deps/prefix >/dev/null
	@$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(WEB_JOBS)

# Serves the page on 127.0.0.1 with the headers that let it use threads (cross-origin isolation).
web-serve: web
	@python3 tools/web/serve.py --dir $(WEB_BUILD) --port $(WEB_PORT)

# The browser build played in Debian's Chromium, headless (tests/web). Its title is compared
# with the native program's headless screenshot: NATIVE names that program.
NATIVE ?= $(BUILD)/twentyisles
test-web: web $(if $(filter $(BUILD)/twentyisles,$(NATIVE)),build)
	@cd tests/web && TI_NATIVE=$(abspath $(NATIVE)) TI_WEB_BUILD=$(abspath $(WEB_BUILD)) node --test --test-concurrency=1 compat.test.mjs browser.test.mjs

clean:
	rm -rf $(BUILD) $(TEST_BUILD) $(RELEASE_TEST_BUILD) $(FUZZ_BUILD) $(WEB_BUILD)
