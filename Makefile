# The two commands of the README, and the rest of the daily work.
SHELL := /bin/bash
WINE_ENV := WINEDEBUG=-all WINEPREFIX=$(CURDIR)/build/win64/wineprefix WINEDLLOVERRIDES="mscoree=;mshtml="
# Wine's prefix made, and its start-up services left to settle, before the first program runs.
WINE_READY := $(WINE_ENV) wineboot -i >/dev/null 2>&1 || true; $(WINE_ENV) wineserver -w

.PHONY: demo docs test test-native test-memcheck test-windows test-tsan test-i386 release bench format clean fuzz validate validate-memcheck

# The main job: the reference host renders the demo scene through each flavour's module.
DEMO_DIR := build/demo
demo: release
	@set -e; for flavour in windows mac; do \
	  echo "== the $$flavour flavour"; \
	  ./build/release/bin/quarnhost demo --flavour $$flavour -o $(DEMO_DIR)/$$flavour \
	    --settings $(DEMO_DIR)/settings; \
	done; \
	echo "The demo's frames are in $(DEMO_DIR)/windows and $(DEMO_DIR)/mac"

# The pictures of the artists' guide (docs/nodes.md) and of the README, made with the release
# build: renders of the scenes in examples/guide/ and every server's panel, into docs/pictures/
# (about 4 s once the release tree is built; unchanged pictures are left alone).
docs: release
	@bash scripts/make-docs.sh

# The release build is reproducible: its panels show the date of its commit, not of the day
# it was compiled, so make docs draws the same panels on any day.
BUILD_DATE := $(shell git log -1 --format=%cd --date=format:'%b %e %Y' 2>/dev/null)
release:
	@bash scripts/ensure-deps.sh native
	cmake --preset release -DQUARN_BUILD_DATE="$(BUILD_DATE)"
	cmake --build --preset release

# Every test: native with the sanitizers, then natively under Valgrind's memcheck, then the
# Windows build under Wine, then the nodes evaluated from several threads under the thread
# sanitizer, then the 32-bit build through qemu-i386.
test: test-native test-memcheck test-windows test-tsan test-i386

test-native:
	@bash scripts/ensure-deps.sh native
	cmake --preset dev
	cmake --build --preset dev
	ctest --preset dev

test-windows:
	@if ! bash scripts/ensure-deps.sh windows; then \
	  echo "make test: the Windows leg is skipped: mingw-w64 or Wine is missing (see above)"; \
	  exit 0; \
	fi; \
	set -e; \
	cmake --preset win64; \
	cmake --build --preset win64; \
	$(WINE_READY); \
	$(WINE_ENV) ctest --preset win64

# quarnhost validate --memcheck: Valgrind runs no program built with a sanitizer, so a tree of
# its own without them, with only quarnhost and the modules its cases validate.
test-memcheck:
	@bash scripts/ensure-deps.sh native
	cmake --preset memcheck
	cmake --build --preset memcheck
	ctest --preset memcheck

# Only the multithreaded node tests, built with the targets they need.
test-tsan:
	@bash scripts/ensure-deps.sh native tsan
	cmake --preset tsan
	cmake --build --preset tsan
	ctest --preset tsan

# The mac flavour's data model: the module, the host and the tests built for 32-bit x86 and run
# through qemu-i386 (no renderer, no PNG files).
test-i386:
	@bash scripts/ensure-deps.sh native i386
	cmake --preset i386
	cmake --build --preset i386
	ctest --preset i386

# The release benchmarks: Google Benchmark's report, its JSON in build/bench/bench.json for
# comparison between commits, and the table of figures and goals. Each benchmark runs
# BENCH_REPETITIONS times, interleaved with the others, and counts by its fastest repetition.
BENCH_REPETITIONS ?= 5
bench:
	@bash scripts/ensure-deps.sh native
	cmake --preset bench
	cmake --build --preset bench
	./build/bench/bin/quarn_bench --benchmark_repetitions=$(BENCH_REPETITIONS) \
	  --benchmark_enable_random_interleaving=true --benchmark_min_time=0.2 \
	  --benchmark_out=build/bench/bench.json --benchmark_out_format=json

# Each reader of outside data under libFuzzer for FUZZ_TIME seconds; any finding fails.
FUZZ_TIME ?= 60
FUZZ_TARGETS := object_form scene_form scene_file library_check counts_file
fuzz:
	@bash scripts/ensure-deps.sh native fuzz
	cmake --preset fuzz
	cmake --build --preset fuzz
	@set -e; for target in $(FUZZ_TARGETS); do \
	  mkdir -p build/fuzz/corpus/$$target build/fuzz/findings; \
	  echo "fuzz $$target for $(FUZZ_TIME) s"; \
	  ./build/fuzz/bin/fuzz_$$target -max_total_time=$(FUZZ_TIME) -timeout=10 -rss_limit_mb=2048 \
	    -print_final_stats=1 -artifact_prefix=build/fuzz/findings/$$target- \
	    build/fuzz/corpus/$$target build/fuzz/seeds/$$target; \
	done

# Both flavours through quarnhost validate at level 10 under VALIDATE_SEEDS seeds, then the
# Windows build's module under Wine, a table at the end of each; fails if any check failed.
VALIDATE_SEEDS ?= 20
VALIDATE_LEVEL ?= 10
validate: release
	@set -e; status=0; \
	./build/release/bin/quarnhost validate build/release/modules/QuarnTools-windows.so \
	  build/release/modules/QuarnTools-mac.so \
	  --level $(VALIDATE_LEVEL) --repeat $(VALIDATE_SEEDS) --jobs 2 || status=$$?; \
	if bash scripts/ensure-deps.sh windows; then \
	  echo "== the Windows build's module under Wine"; \
	  cmake --preset win64 >/dev/null; \
	  cmake --build --preset win64 --target quarnhost QuarnTools-windows; \
	  $(WINE_READY); \
	  $(WINE_ENV) wine build/win64/bin/quarnhost.exe validate build/win64/modules/QuarnTools.p \
	    --level $(VALIDATE_LEVEL) --repeat $(VALIDATE_SEEDS) --jobs 2 || status=$$?; \
	else \
	  echo "make validate: the Windows build's module is left out: mingw-w64 or Wine is missing"; \
	fi; \
	exit $$status

# Both flavours through every check of level 1 under Valgrind's memcheck (docs/validate.md):
# no value the modules hand over may be undefined. About 15 minutes on two shared cores.
validate-memcheck: release
	./build/release/bin/quarnhost validate build/release/modules/QuarnTools-windows.so \
	  build/release/modules/QuarnTools-mac.so --level 1 --memcheck --jobs 2

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build
