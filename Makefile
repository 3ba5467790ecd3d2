# Front door: `make test`, `make play`, `make build`, `make bench`.
# Each target first makes sure the Debian packages the build needs are present.

PACKAGES := cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev \
            nlohmann-json3-dev libpugixml-dev zlib1g-dev libpng-dev \
            libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev libx11-dev libxext-dev \
            fonts-dejavu-core xvfb xdotool xauth xfonts-base openbox x11-utils libsdl2-tests python3 \
            openjdk-17-jdk-headless
# Only `make fuzz` needs clang and libFuzzer.
FUZZ_PACKAGES := clang libclang-rt-14-dev libfuzzer-14-dev
JOBS ?= $(shell nproc)
# Forty minutes of fuzzing on all the machine's processors (README: `make fuzz`).
FUZZ_SECONDS ?= 2400
FUZZ_JOBS ?= $(JOBS)
SOAK_SEEDS ?= 20
SOAK_EVENTS ?= 10000

.PHONY: deps deps-fuzz configure build test play bench release format clean soak fuzz

deps-fuzz:
	@$(MAKE) --no-print-directory deps PACKAGES="$(PACKAGES) $(FUZZ_PACKAGES)"

deps:
	@missing=""; for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = "0" ]; then \
	    echo "Installing:$$missing"; \
	    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $$missing; \
	  else \
	    echo "Missing packages. Run:"; echo "  sudo apt-get install -y$$missing"; exit 1; \
	  fi; \
	fi

configure: deps
	@cmake --preset asan >/dev/null

build: configure
	@cmake --build --preset asan -j $(JOBS)

test: build
	@ctest --preset asan -j $(JOBS)

release: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)

play: release
	@tools/play.sh build/release

bench: release
	@bench/run.sh build/release

# Every scene's monkey at full length: SOAK_SEEDS seeds x SOAK_EVENTS events each.
soak: build
	@GW_MONKEY_SEEDS=$(SOAK_SEEDS) GW_MONKEY_EVENTS=$(SOAK_EVENTS) \
	  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  tools/soak.sh build/asan/tests/game_tests $(JOBS)

# The libFuzzer targets (clang) side by side for FUZZ_SECONDS, FUZZ_JOBS worker processes in
# all, with a table of executions and findings.
fuzz: deps-fuzz
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)
	@FUZZ_SECONDS=$(FUZZ_SECONDS) FUZZ_JOBS=$(FUZZ_JOBS) tools/run_fuzz.sh build/fuzz

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build
