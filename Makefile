# The two commands: `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all deps configure build run test bench sanitize install uninstall clean

all: build

deps:
	@./scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/cl50

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	./$(BUILD)/cl50_bench

# The tests once more under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize:
	$(MAKE) test BUILD=build-sanitize CMAKE_FLAGS="-DCL50_SANITIZE=ON -DCL50_BENCHMARKS=OFF"

PREFIX ?= /usr/local

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# Removes what the last `make install` put in place (CMake's install manifest).
uninstall:
	@if [ -f $(BUILD)/install_manifest.txt ]; then \
	  xargs rm -fv < $(BUILD)/install_manifest.txt; \
	else echo "Nothing installed from $(BUILD)."; fi

clean:
	rm -rf $(BUILD) build-sanitize
