# The two set-up commands: `make play` and `make test`. Each installs what is missing first.
BUILD      ?= build
TEST_BUILD ?= build-asan
RELEASE_TEST_BUILD ?= build-reltest
JOBS       ?= $(shell nproc)
# CI treats warnings as errors.
WERROR     := $(if $(CI),ON,OFF)

FUZZ_BUILD ?= build-fuzz
# Seconds each fuzz target runs for in `make fuzz`.
FUZZ_SECONDS ?= 60

.PHONY: play test test-release soak deps configure build content bench fuzz clean install package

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
	@# Without warnings as errors: GCC 12 at -O3 reports false stringop-overflow warnings in game/.
	@cmake -S . -B $(RELEASE_TEST_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DTI_TESTS=ON -DTI_BENCH=OFF -DTI_WERROR=OFF >/dev/null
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
	@scripts/run-fuzz $(FUZZ_BUILD) $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) $(TEST_BUILD) $(RELEASE_TEST_BUILD) $(FUZZ_BUILD)
