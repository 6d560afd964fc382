# SPDX-License-Identifier: GPL-3.0-or-later
# One command each for a new user: `make run` and `make test` install what is missing, build and go.
BUILD ?= build
ASAN_BUILD ?= build-asan
PACKAGE_BUILD ?= build-package
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

SOAK_ARGS ?=
# The sanitizer build that test-asan and soak share.
ASAN_CONFIGURE = cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
	-DKURVILON_SANITIZE=ON -DKURVILON_FUZZ=ON -DKURVILON_SOAK=ON $(CMAKE_FLAGS)
ASAN_RUN = QT_QPA_PLATFORM=offscreen UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

.PHONY: all deps configure build run test test-asan soak bench package package-check clean

all: build

deps:
	@scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/kurvilon

test: build
	QT_QPA_PLATFORM=offscreen ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-asan: deps
	$(ASAN_CONFIGURE)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	$(ASAN_RUN) ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS) -LE nosan

# The window under the sanitizers, driven by a seeded random walk of at least 100,000 events
# (SOAK_ARGS="--seed N --events N" to change them).
soak: deps
	$(ASAN_CONFIGURE)
	cmake --build $(ASAN_BUILD) -j $(JOBS) --target kurvilon-soak
	$(ASAN_RUN) $(ASAN_BUILD)/tests/soak/kurvilon-soak $(SOAK_ARGS)

# A tree of its own, built as a distribution builds it; its time stamps come from the last commit unless
# SOURCE_DATE_EPOCH is given, so the same commit gives the same package.
package: export SOURCE_DATE_EPOCH ?= $(shell git log -1 --format=%ct 2>/dev/null)
package:
	@scripts/install-deps.sh dpkg-dev
	cmake -S . -B $(PACKAGE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DKURVILON_PACKAGE=ON $(CMAKE_FLAGS)
	cmake --build $(PACKAGE_BUILD) -j $(JOBS)
	cd $(PACKAGE_BUILD) && cpack -G DEB

# Builds, lints, installs, checks and removes the package, and builds it twice for the same bytes (as root).
package-check:
	scripts/check-package.sh

bench: build
	$(BUILD)/bench/kurvilon-bench

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(PACKAGE_BUILD)
