# SPDX-License-Identifier: GPL-3.0-or-later
# The two commands. Both install what is missing first.
BUILD ?= build
BUILD_TYPE ?= Release
JOBS ?= $(shell nproc)
# make install: where to, and an optional staging root (DESTDIR) in front of it.
PREFIX ?= /usr/local
DESTDIR ?=
# What make install and make package need, without the tests and benchmarks.
INSTALLED = quillmere quillmere-cli quillmere_update quillmere_seed_data quillmere_desktop_files
# Extra CMake options for the first configure, e.g. CMAKE_ARGS=-DQUILLMERE_WERROR=ON
CMAKE_ARGS ?=

.PHONY: run test build deps clean install package bench

deps:
	@bash scripts/install-deps

$(BUILD)/build.ninja: CMakeLists.txt
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_ARGS)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/src/app/quillmere

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) --timeout 300

# The benchmarks are built only here, where they run: make bench [BENCH=bench_report] [BENCH_ARGS=...]
BENCH ?= bench_*
BENCH_ARGS ?=
bench: deps $(BUILD)/build.ninja
	cmake -S . -B $(BUILD) -DQUILLMERE_BENCH=ON >/dev/null
	cmake --build $(BUILD) -j $(JOBS)
	set -e; for b in $(BUILD)/bench/$(BENCH); do echo "== $$b"; QT_QPA_PLATFORM=offscreen $$b $(BENCH_ARGS); done

install: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target $(INSTALLED)
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# The Debian package, left in this folder: apt install ./quillmere_*.deb
package: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target $(INSTALLED)
	cd $(BUILD) && cpack -G DEB
	cp $(BUILD)/quillmere_*.deb .

clean:
	rm -rf $(BUILD) quillmere_*.deb
