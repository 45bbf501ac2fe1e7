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

# The solver's vector loops and the survey analysis' memory blocks also run as the
# program runs them: optimised, without the sanitizers, which change both. The rest
# of this build serves the program's own tests, the tests under a memory limit and
# the benchmarks' build check, and is optimised lightly (-O1): it compiles a third
# faster than at -O2.
RELEASE_DIR=${KV_RELEASE_TEST_DIR:-build/test-release}
cmake -S . -B "$RELEASE_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKV_SANITIZE=OFF -DKV_BUILD_BENCH=ON \
  -DCMAKE_C_FLAGS_RELEASE="-O1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="-O1 -DNDEBUG" -DKV_SOLVER_OPT=-O3 >/dev/null
cmake --build "$RELEASE_DIR" --target kv_numerics_tests kv_survey_tests kv_gdi_tests kv_app_tests kv_benches
# The program's own tests (windows, dialogs, files) run here under the C locale and
# below, sanitized, under a decimal comma: sanitized they took three times as long as
# all the other programs' tests together, and each run of them five minutes of a
# machine of two processors. This build runs them whole, those under a limit on the
# address space included, which the address sanitizer's reservations exceed and
# which skip themselves there.
echo "Optimised numerics, survey and program tests, without sanitizers, under LC_ALL=C:"
LC_ALL=C ctest --test-dir "$RELEASE_DIR" -R '^kv_(numerics|survey|app)_tests/' --output-on-failure -j "$jobs"
echo "Pictures under a limit on the address space, without sanitizers:"
LC_ALL=C "$RELEASE_DIR/kv_gdi_tests" --gtest_brief=1 --gtest_filter='PictureMemory.*'

# Every test but the fuzz replays and the solver's once more under a locale with a
# decimal comma: files must read back and write the same bytes, typed numbers must
# be read. The solver's tests read no file and take no typed number; they are the
# longest of the sanitized run and run once, under LC_ALL=C below.
if locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  echo "The tests under LC_ALL=de_DE.UTF-8:"
  LC_ALL=de_DE.UTF-8 ctest --test-dir "$BUILD_DIR" -E '^(fuzz_|kv_numerics_tests/)' --output-on-failure -j "$jobs"
elif [ -n "${CI:-}" ]; then
  echo "No de_DE.UTF-8 locale: CI must run the tests under a decimal-comma locale." >&2
  exit 1
else
  echo "No de_DE.UTF-8 locale on this machine: the tests under a decimal-comma locale are not run;"
  echo "the program's own sanitized tests run under LC_ALL=C instead."
  LC_ALL=C ctest --test-dir "$BUILD_DIR" -R '^kv_app_tests/' --output-on-failure -j "$jobs"
fi
echo "The tests under LC_ALL=C (the program's own ran above, optimised):"
LC_ALL=C ctest --test-dir "$BUILD_DIR" -E '^kv_app_tests/' --output-on-failure -j "$jobs"
