# Front door: every set-up step a fresh Debian 12 machine needs is here.
JOBS        ?= $(shell nproc)
TEST_DIR    ?= build/test
RELEASE_DIR ?= build/release
BENCH_DIR   ?= build/bench
FUZZ_DIR    ?= build/fuzz
VERIFY_DIR  ?= build/verify
FUZZ_SECONDS ?= 60
# When this make started: `make test` prints its wall time, the build included.
MAKE_START := $(shell date +%s)

# Debian packages the build, the tests, the benchmarks and the demo need.
DEB_PACKAGES = build-essential cmake ninja-build ccache mold pkg-config \
               libgtest-dev libgmock-dev libbenchmark-dev libeigen3-dev gettext python3-dev \
               calculix-ccx calculix-ccx-test python3 tetgen gmsh python3-meshio admesh zlib1g-dev \
               clang libclang-rt-14-dev libqhull-dev libxml2-dev libxml2-utils locales python3-pytest \
               libfox-1.6-dev xvfb xauth xdotool openbox python3-scipy \
               libglew-dev libglu1-mesa-dev libgl1-mesa-dri libfreetype-dev libfontconfig-dev \
               fonts-liberation2 fonts-dejavu-core fonts-wqy-microhei fonts-lmodern imagemagick python3-fonttools ffmpeg \
               libpng-dev libjpeg-dev python3-mypy python3-jedi
# A locale with a decimal comma: the number tests check that a user's locale changes no number.
TEST_LOCALE_SOURCE = de_DE
TEST_LOCALE        = de_DE.UTF-8

.PHONY: deps configure build test bench demo verify fuzz clean

deps:
	@missing=""; for p in $(DEB_PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "installing:$$missing"; \
	  SUDO=""; [ "$$(id -u)" -ne 0 ] && SUDO=sudo; \
	  $$SUDO apt-get update -qq && DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y -qq $$missing; \
	else echo "deps: all packages present"; fi
	@if locale -a 2>/dev/null | grep -qiE '^$(TEST_LOCALE_SOURCE)\.utf-?8$$'; then \
	  echo "deps: locale $(TEST_LOCALE) present"; \
	else \
	  echo "generating the locale $(TEST_LOCALE)"; \
	  SUDO=""; [ "$$(id -u)" -ne 0 ] && SUDO=sudo; \
	  $$SUDO localedef -i $(TEST_LOCALE_SOURCE) -c -f UTF-8 $(TEST_LOCALE); \
	fi

configure: deps
	cmake -S . -B $(TEST_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKEL_SANITIZE=ON -DKEL_TESTS=ON

build: configure
	cmake --build $(TEST_DIR) -j $(JOBS)

# The tests that need an X display (label gui) start a virtual X server each
# (cmake/own_x_server.sh). The run ends with the ten slowest tests, the wall time since make
# started (the build included) and the counts; the status is ctest's.
test: build
	cd $(TEST_DIR) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS) --output-junit $(abspath $(TEST_DIR))/ctest_junit.xml; \
	  rc=$$?; python3 $(CURDIR)/cmake/test_summary.py $(abspath $(TEST_DIR))/ctest_junit.xml $(MAKE_START); exit $$rc

bench: deps
	cmake -S . -B $(BENCH_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DKEL_TESTS=OFF -DKEL_BENCH=ON
	cmake --build $(BENCH_DIR) -j $(JOBS)
	@for b in $(BENCH_DIR)/bench/kel_bench_*; do [ -x "$$b" ] && "$$b"; done; true

# The main job through the product's own batch road: kelvane -b plays the surface-crack record
# of testdata/demo (the block deck opened, a semi-elliptical surface crack inserted with its
# templates, the cracked block solved through the ABAQUS wrapper on ccx, K along the front, three
# AutoGrowth steps under a constant-amplitude Paris law, the database, SIF and cycles tables
# written), then the report prints K_I at the deepest point beside Newman-Raju, each step's cycles
# beside the trapezoid Paris integral of the computed K, and the stage times. The test support is
# configured too: the analysis code the settings file names is the ABAQUS stand-in it generates
# (build/release/standins/abaqus).
demo: deps
	cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DKEL_TESTS=ON
	cmake --build $(RELEASE_DIR) -j $(JOBS) --target kelvane kel_demo_report
	$(RELEASE_DIR)/tools/kel_demo_report $(RELEASE_DIR)/gui/app/kelvane testdata/demo/surface_growth.kcl \
	  testdata/demo/block_hex20.inp tools/demo/demo_settings.ini $(RELEASE_DIR)/demo

# The verification table: the cases with closed forms run in a Release build, docs/verification.md
# rewritten. The test support is configured too: the penny job solves through the ABAQUS stand-in
# it generates (on ccx). Fails when a row is out of its band or could not run.
verify: deps
	cmake -S . -B $(VERIFY_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DKEL_TESTS=ON
	cmake --build $(VERIFY_DIR) -j $(JOBS) --target kel_verify kelvane
	$(VERIFY_DIR)/tools/verify/kel_verify docs/verification.md $(VERIFY_DIR)/standins/abaqus \
	  testdata/demo/block_hex20.inp $(VERIFY_DIR)/penny_job $(VERIFY_DIR)/gui/app/kelvane

# The readers' libFuzzer targets (fuzz/), built with clang; each runs FUZZ_SECONDS seconds from
# the fixtures under testdata/ (fuzz/run_fuzz_target.sh holds which). A finding is reported and
# kept under $(FUZZ_DIR)/findings, and the next target runs: every target runs, and the rule
# fails at the end naming the targets with findings. `ctest --test-dir $(FUZZ_DIR) -L fuzz-smoke`
# runs each for 10 s, side by side.
fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKEL_TESTS=OFF -DKEL_FUZZ=ON
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target kel_fuzz_all
	@mkdir -p $(FUZZ_DIR)/findings
	@failed=""; count=0; \
	for t in $(FUZZ_DIR)/fuzz/kel_fuzz_*; do \
	  count=$$((count + 1)); \
	  sh fuzz/run_fuzz_target.sh $$t $(FUZZ_SECONDS) $(FUZZ_DIR) $(CURDIR) || failed="$$failed $$(basename $$t)"; \
	done; \
	if [ -n "$$failed" ]; then \
	  echo "fuzz: findings in:$$failed (inputs under $(FUZZ_DIR)/findings)"; exit 1; \
	fi; \
	echo "fuzz: $$count targets ran without a finding"

clean:
	rm -rf build
