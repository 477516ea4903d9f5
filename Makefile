# Entry points for users and CI. `make` builds, `make run` starts Mobirel,
# `make test` runs every test; the last two first install missing packages.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
ifeq ($(CI),true)
  CMAKE_FLAGS += -DMOBIREL_WERROR=ON
endif

.PHONY: all build deps configure run test format format-check clean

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

format:
	cmake --build $(BUILD) --target format

format-check: configure
	cmake --build $(BUILD) --target format-check

clean:
	rm -rf $(BUILD)
