#!/usr/bin/env bash
# Fuzzing campaigns with clang's libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, built in build/fuzz:
#   fuzz/run.sh TARGET [SECONDS] [JOBS]   one target, JOBS processes on it
#   fuzz/run.sh all [SECONDS] [JOBS]      every target for SECONDS each, JOBS
#                                         targets at a time, then a summary
#                                         table (target, executions, coverage,
#                                         features, exec/s, result)
#   fuzz/run.sh "T1 T2 ..." [SECONDS] [JOBS]  the named targets, as "all" does
#   fuzz/run.sh twice TARGET [INPUT...]   no campaign: runs the target twice on
#                                         each input (default: its seed corpus)
#                                         and prints the coverage of each run;
#                                         exit 1 when a second run covered less
#                                         (the first left something behind)
# A campaign on one target ends after SECONDS or after ten million
# executions (KV_FUZZ_RUNS), whichever comes first.
# Each target starts from its seed corpus and keeps what it finds in
# build/fuzz/corpus/TARGET. A crashing input is written as
# build/fuzz/TARGET-crash-* (-timeout-, -oom-, -leak- and -slow-unit- likewise);
# add it to fuzz/corpus/TARGET once the fault is mended, so that every test
# run replays it. The run's output is in build/fuzz/logs/TARGET.log.
# The exit status is 0 only when no target reported anything.
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -ge 1 ] || { echo "usage: fuzz/run.sh TARGET|all|\"TARGET ...\" [SECONDS] [JOBS] | twice TARGET [INPUT...]" >&2; exit 2; }
twice=()
if [ "$1" = twice ]; then
  [ $# -ge 2 ] || { echo "usage: fuzz/run.sh twice TARGET [INPUT...]" >&2; exit 2; }
  twice=("${@:3}")
  set -- "$2"
  [ ${#twice[@]} -gt 0 ] || twice=("fuzz/corpus/$1")
fi
target=$1 seconds=${2:-60} jobs=${3:-1} runs=${KV_FUZZ_RUNS:-10000000}
case "$seconds$jobs$runs" in *[!0-9]*) echo "SECONDS, JOBS and KV_FUZZ_RUNS are whole numbers" >&2; exit 2 ;; esac
[ "$jobs" -ge 1 ] || jobs=1
if ! command -v clang++ >/dev/null || ! dpkg-query -W -f='${Status}' libclang-rt-dev 2>/dev/null | grep -q "install ok installed"; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends clang libclang-rt-dev
fi
./scripts/install-deps.sh
build=$PWD/build/fuzz
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKV_SANITIZE=ON -DKV_FUZZ=ON -DKV_BUILD_TESTS=OFF -DKV_BUILD_BENCH=OFF >/dev/null
export QT_QPA_PLATFORM=offscreen
# A freed block waits in a quarantine of 32 MB (instead of 256) before reuse:
# with the default, every run of a target that makes a chart touches fresh
# memory, at half the speed; a use after free within a run is still found.
export ASAN_OPTIONS=detect_leaks=1:quarantine_size_mb=32 UBSAN_OPTIONS=print_stacktrace=1
# Leaks of third-party libraries only (the font configuration caches).
export LSAN_OPTIONS=suppressions=$PWD/cmake/lsan.supp
# The targets that read files get their input as a file in a folder of the
# campaign, in memory where there is a memory file system (writing the file
# on disk took most of each run), removed at the end.
shm=/dev/shm
[ -d "$shm" ] && [ -w "$shm" ] || shm="$build"
TMPDIR=$(mktemp -d "$shm/kv-fuzz.XXXXXX")
export TMPDIR
mkdir -p "$build/logs"
trap 'rm -rf "$TMPDIR"' EXIT

known=$(sed -n 's/^kv_fuzz_target(\([a-z0-9_]*\) .*/\1/p' fuzz/targets.cmake)
if [ "$target" = all ]; then
  targets=$known
else
  targets=$target
  for t in $targets; do
    grep -qx "$t" <<<"$known" || { echo "no fuzz target named $t" >&2; exit 2; }
  done
fi
if [ ${#twice[@]} -gt 0 ]; then
  cmake --build "$build" -j4 --target "fuzz_${target}_twice"
  KV_CONFIG_DIR="$build/config-$target" "$build/fuzz/fuzz_${target}_twice" "${twice[@]}"
  exit
fi
several=no
[ "$target" = all ] || [ "$(wc -w <<<"$targets")" -gt 1 ] && several=yes
cmake --build "$build" -j4 --target $(printf 'fuzz_%s ' $targets)

# fuzz_one TARGET SECONDS JOBS: one campaign; libFuzzer's output goes to stdout.
# Several processes on one target share its corpus through fork mode.
fuzz_one() {
  local t=$1 work="$build/corpus/$1"
  local parallel=()
  [ "$3" -gt 1 ] && parallel=(-fork="$3")
  mkdir -p "$work"
  KV_CONFIG_DIR="$build/config-$t" "$build/fuzz/fuzz_$t" -max_total_time="$2" -runs="$runs" -timeout=20 -rss_limit_mb=4096 \
    "${parallel[@]}" -print_final_stats=1 -artifact_prefix="$build/$t-" "$work" "fuzz/corpus/$t"
}

# result TARGET: what the target's log reports, "clean" when nothing.
result() {
  local log="$build/logs/$1.log" what unit
  unit=$(sed -n 's/.*Test unit written to \([^ ]*\).*/\1/p' "$log" | tail -1)
  if grep -q '^exit 0$' "$log"; then
    if [ -n "$unit" ]; then echo "SLOW: $(sed -n 's/^Slowest unit: \([0-9]* s\).*/\1/p' "$log" | tail -1) $unit"
    else echo clean; fi
    return
  fi
  what=$(grep -m1 -o 'ERROR: [A-Za-z]*: [A-Za-z-]*\|ERROR: libFuzzer: [a-z-]*\|runtime error: .\{0,60\}\|deadly signal' "$log" ||
         true)
  echo "FAILED: ${what:-$(grep -m1 '^exit ' "$log" || echo 'no exit status')}${unit:+ $unit}"
}

# The figures of one finished campaign: executions, coverage, features, exec/s.
figures() {
  local log="$build/logs/$1.log" execs rate cov ft
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2 || true)
  ft=$(grep -o 'ft: [0-9]*' "$log" | tail -1 | cut -d' ' -f2 || true)
  printf '%12s %9s %9s %9s' "${execs:-?}" "${cov:-?}" "${ft:-?}" "${rate:-?}"
}

run_one() {
  local t=$1 rc=0
  fuzz_one "$t" "$seconds" "$2" >"$build/logs/$t.log" 2>&1 || rc=$?
  echo "exit $rc" >>"$build/logs/$t.log"
}

if [ "$several" = no ]; then
  run_one "$target" "$jobs"
  cat "$build/logs/$target.log"
else
  running=0
  for t in $targets; do
    run_one "$t" 1 &
    running=$((running + 1))
    if [ "$running" -ge "$jobs" ]; then wait -n || true; running=$((running - 1)); fi
  done
  wait
fi

printf '%-26s %12s %9s %9s %9s  %s\n' target executions coverage features exec/s result
status=0
for t in $targets; do
  r=$(result "$t")
  [ "$r" = clean ] || status=1
  printf '%-26s %s  %s\n' "$t" "$(figures "$t")" "$r"
done
exit $status
