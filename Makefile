# Entry points for users and CI. `make` builds, `make run` starts Mobirel,
# `make test` runs every test; the last two first install missing packages.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
ifeq ($(CI),true)
  CMAKE_FLAGS += -DMOBIREL_WERROR=ON
endif

.PHONY: all build deps configure run test sanitize-test install package bench format format-check clean

all: build

deps:
	@scripts/install-deps

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

configure: $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: deps
	@$(MAKE) --no-print-directory build
	$(BUILD)/bin/mobirel

test: deps
	@$(MAKE) --no-print-directory build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) --timeout 600

# The whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize-test: deps
	cmake -S . -B $(BUILD)-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMOBIREL_SANITIZE=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD)-sanitize -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(BUILD)-sanitize --output-on-failure -j $(JOBS) --timeout 900

# Installs into CMAKE_INSTALL_PREFIX (/usr/local unless configured otherwise); honours DESTDIR.
install: build
	cmake --install $(BUILD)

package: build
	cd $(BUILD) && cpack -G DEB

bench: deps
	@$(MAKE) --no-print-directory build
	bench/run $(BUILD)

format:
	cmake --build $(BUILD) --target format

format-check: configure
	cmake --build $(BUILD) --target format-check

clean:
	rm -rf $(BUILD)
