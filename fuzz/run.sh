#!/usr/bin/env bash
# Fuzzing campaigns with clang's libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, built in build/fuzz:
#   fuzz/run.sh TARGET [SECONDS] [JOBS]   one target, JOBS processes on it
#   fuzz/run.sh all [SECONDS] [JOBS]      every target for SECONDS each, JOBS
#                                         targets at a time, then a summary
#                                         table (target, executions, coverage,
#                                         exec/s, result)
# Each target starts from its seed corpus and keeps what it finds in
# build/fuzz/corpus/TARGET. A crashing input is written as
# build/fuzz/crash-TARGET-*; add it to fuzz/corpus/TARGET once the fault is
# mended, so that every test run replays it.
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -ge 1 ] || { echo "usage: fuzz/run.sh TARGET|all [SECONDS] [JOBS]" >&2; exit 2; }
target=$1 seconds=${2:-60} jobs=${3:-1}
if ! command -v clang++ >/dev/null || ! dpkg-query -W libclang-rt-dev >/dev/null 2>&1; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends clang libclang-rt-dev
fi
./scripts/install-deps.sh
build=build/fuzz
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKV_SANITIZE=ON -DKV_FUZZ=ON -DKV_BUILD_TESTS=OFF -DKV_BUILD_BENCH=OFF >/dev/null
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1
# Leaks of third-party libraries only (the font configuration caches).
export LSAN_OPTIONS=suppressions=$PWD/cmake/lsan.supp

# fuzz_one TARGET SECONDS JOBS: one campaign; its output goes to stdout.
fuzz_one() {
  local t=$1 work="$build/corpus/$1"
  mkdir -p "$work"
  KV_CONFIG_DIR="$build/config-$t" "$build/fuzz/fuzz_$t" -max_total_time="$2" -timeout=20 -rss_limit_mb=4096 \
    -jobs="$3" -workers="$3" -print_final_stats=1 \
    -artifact_prefix="$build/crash-$t-" "$work" "fuzz/corpus/$t"
}

if [ "$target" != all ]; then
  cmake --build "$build" --target "fuzz_$target"
  fuzz_one "$target" "$seconds" "$jobs"
  exit
fi

targets=$(sed -n 's/^kv_fuzz_target(\([a-z0-9_]*\) .*/\1/p' fuzz/targets.cmake)
cmake --build "$build" --target $(printf 'fuzz_%s ' $targets)
logs="$build/logs"
mkdir -p "$logs"
running=0
for t in $targets; do
  (fuzz_one "$t" "$seconds" 1 >"$logs/$t.log" 2>&1; echo "exit $?" >>"$logs/$t.log") &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then wait -n; running=$((running - 1)); fi
done
wait
printf '%-24s %12s %9s %9s  %s\n' target executions coverage exec/s result
failed=0
for t in $targets; do
  log="$logs/$t.log"
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  result=clean
  if ! grep -q '^exit 0$' "$log"; then
    result="FAILED: $(grep -m1 -o 'ERROR: [A-Za-z]*: [a-z-]*\|SUMMARY: [A-Za-z]*: [a-z-]*\|deadly signal\|Test unit written to [^ ]*' "$log" || echo see "$log")"
    failed=1
  fi
  printf '%-24s %12s %9s %9s  %s\n' "$t" "${execs:-?}" "${cov:-?}" "${rate:-?}" "$result"
done
exit $failed
