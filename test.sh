#!/usr/bin/env bash
# Builds the program and every test, then runs the tests headless.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
BUILD_DIR=${KV_BUILD_DIR:-build/test}
# Let compiler caches hit across checkouts in other folders (CI clones afresh).
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
SANITIZE=${KV_SANITIZE:-ON}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKV_SANITIZE="$SANITIZE" -DKV_BUILD_BENCH=OFF >/dev/null
cmake --build "$BUILD_DIR"
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

# The program as ./run.sh builds it (the same folder, build type, flags and linker),
# with every test program and the benchmarks: an optimisation level or a linker
# changes what a test sees (an exception thrown in code the compiler moved aside,
# undefined behaviour), so every test runs here once, without the sanitizers, under
# the C locale. ./run.sh after this builds nothing new.
RELEASE_DIR=build/release
cmake -S . -B "$RELEASE_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$RELEASE_DIR"
echo "Every test in the program's own build, without sanitizers, under LC_ALL=C:"
LC_ALL=C ctest --test-dir "$RELEASE_DIR" --output-on-failure -j "$jobs"
# A shell or a batch system may start every program under a hard limit on the address
# space, which a test may lower but never raise: the tests of a window and a status bar
# without room for their pictures run under one too, and pass or skip.
echo "The tests of pictures without room, under a hard limit on the address space:"
hard=(prlimit --as=4000000000:4000000000)
LC_ALL=C "${hard[@]}" "$RELEASE_DIR/kv_ui_tests" --gtest_brief=1 --gtest_filter='FormsTest.AWindowTheMemoryHasNoRoomToPaint*'
LC_ALL=C "${hard[@]}" "$RELEASE_DIR/kv_controls_tests" --gtest_brief=1 \
  --gtest_filter='StatusBarTest.APanelChangedWithoutRoomForItsPicture*'

# The sanitized tests under a locale with a decimal comma: files must read back and
# write the same bytes, typed numbers must be read. The solver's tests read no file and
# take no typed number, nor do the fuzz replays take a locale; they run sanitized under
# LC_ALL=C below. Every other program ran under LC_ALL=C above, optimised.
if locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  echo "The sanitized tests under LC_ALL=de_DE.UTF-8:"
  LC_ALL=de_DE.UTF-8 ctest --test-dir "$BUILD_DIR" -E '^(fuzz_|kv_numerics_tests/|unwind)' --output-on-failure -j "$jobs"
elif [ -n "${CI:-}" ]; then
  echo "No de_DE.UTF-8 locale: CI must run the tests under a decimal-comma locale." >&2
  exit 1
else
  echo "No de_DE.UTF-8 locale on this machine: the tests under a decimal-comma locale are not run;"
  echo "the sanitized tests run under LC_ALL=C instead."
  LC_ALL=C ctest --test-dir "$BUILD_DIR" -E '^(fuzz_|kv_numerics_tests/|unwind)' --output-on-failure -j "$jobs"
fi
echo "The solver's tests, the fuzz replays and the unwind check, sanitized, under LC_ALL=C:"
LC_ALL=C ctest --test-dir "$BUILD_DIR" -R '^(fuzz_|kv_numerics_tests/|unwind)' --output-on-failure -j "$jobs"
