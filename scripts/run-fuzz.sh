#!/usr/bin/env bash
# Builds the libFuzzer targets in build/fuzz (clang, AK_FUZZ=ON) when needed and runs them.
#   scripts/run-fuzz.sh --short [target...]   a fixed seed and count, about 30 s per target, the
#                                             four side by side; fails when any target crashes,
#                                             leaks, times out or dies
#   scripts/run-fuzz.sh [target...]           1 000 000 inputs per target, one target at a time on
#                                             FUZZ_WORKERS processes (default 4) sharing its corpus
# Targets: scenefile controller picture settings font (default: all). FUZZ_RUNS and FUZZ_SECONDS
# change the bounds. New inputs go to build/fuzz/corpus/<target>, crash reproducers to
# build/fuzz/artifacts, logs to build/fuzz/logs; nothing is written into the source tree.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$ROOT/build/fuzz
ALL=(scenefile controller picture settings font)

short=0
targets=()
for arg in "$@"; do
  case $arg in
    --short) short=1 ;;
    scenefile|controller|picture|settings|font) targets+=("$arg") ;;
    *) echo "run-fuzz: unknown argument '$arg' (use --short and target names: ${ALL[*]})" >&2; exit 2 ;;
  esac
done
[ ${#targets[@]} -gt 0 ] || targets=("${ALL[@]}")

RUNS=${FUZZ_RUNS:-1000000}
# The short run's inputs per target, about 30 s each here (the settings store syncs every write).
declare -A SHORT_RUNS=([scenefile]=100000 [controller]=100000 [picture]=100000 [settings]=6000 [font]=20000)
# Inputs as long as the files that once broke a loader: 400 KB of nesting, a whole font.
declare -A MAX_LEN=([scenefile]=524288 [controller]=524288 [picture]=262144 [settings]=131072 [font]=1048576)
SECONDS_PER_TARGET=${FUZZ_SECONDS:-30}
WORKERS=${FUZZ_WORKERS:-4}
(( WORKERS >= 1 && WORKERS <= 4 )) || { echo "run-fuzz: FUZZ_WORKERS must be 1 to 4" >&2; exit 2; }

if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DAK_WERROR=ON \
    -DAK_FUZZ=ON -DAK_BUILD_TESTS=OFF -DAK_BUILD_BENCH=OFF >/dev/null
fi
cmake --build "$BUILD" -j "${FUZZ_JOBS:-$(nproc)}" --target $(printf 'fuzz_%s ' "${targets[@]}") >/dev/null

mkdir -p "$BUILD/artifacts" "$BUILD/logs"
# The settings target makes a folder per input and syncs every change: keep that in memory.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
export ALSOFT_DRIVERS=null SDL_VIDEODRIVER=dummy

# fuzz <target> <log> <extra libFuzzer flags...>: one process on the target's corpus.
fuzz() {
  local t=$1 logfile=$2; shift 2
  mkdir -p "$BUILD/corpus/$t"
  local seeds=("$ROOT/fuzz/corpus/$t")
  # The font's seed is the game's own font, the system's DejaVu Sans (fonts-dejavu-core).
  if [ "$t" = font ]; then
    mkdir -p "$BUILD/seeds/font"
    cp -f /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf "$BUILD/seeds/font/"
    seeds=("$BUILD/seeds/font")
  fi
  "$BUILD/fuzz/fuzz_$t" -dict="$ROOT/fuzz/dict/$t.dict" -artifact_prefix="$BUILD/artifacts/$t-" \
    -timeout=25 -rss_limit_mb=2048 -print_final_stats=1 -max_len="${MAX_LEN[$t]}" "$@" \
    "$BUILD/corpus/$t" "${seeds[@]}" >"$logfile" 2>&1
}

# Inputs run, coverage and the outcome, from a libFuzzer log.
summary() {
  local logfile=$1
  local done_line runs
  done_line=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$logfile" | tail -1 || true)
  runs=$(grep -E '^stat::number_of_executed_units:' "$logfile" | awk '{s+=$2} END {print s+0}')
  echo "runs=$runs ${done_line:+$(echo "$done_line" | grep -oE 'cov: [0-9]+ ft: [0-9]+')}"
}

failed=0
report_failure() {
  local t=$1 logfile=$2
  failed=1
  echo "  $t FAILED: $(grep -E 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error|fuzz check failed|SUMMARY' "$logfile" | head -3 | tr '\n' ' ')"
  echo "  log: $logfile; reproducers: $(ls "$BUILD"/artifacts/"$t"-* 2>/dev/null | tr '\n' ' ')"
}

if (( short )); then
  declare -A pids
  for t in "${targets[@]}"; do
    # A fixed seed and count: the same binary runs the same inputs, so CI does not pass or fail by
    # luck (new ground is the long run's job). The time bound only guards a slow machine.
    fuzz "$t" "$BUILD/logs/$t-short.log" -seed=1 -runs="${SHORT_RUNS[$t]}" -max_total_time=$((SECONDS_PER_TARGET * 4)) &
    pids[$t]=$!
  done
  for t in "${targets[@]}"; do
    if wait "${pids[$t]}"; then
      echo "$t: ok, $(summary "$BUILD/logs/$t-short.log")"
    else
      report_failure "$t" "$BUILD/logs/$t-short.log"
    fi
  done
else
  for t in "${targets[@]}"; do
    start=$(date +%s%N)
    pids=()
    for ((w = 0; w < WORKERS; ++w)); do
      share=$(( RUNS / WORKERS + (w < RUNS % WORKERS ? 1 : 0) ))
      fuzz "$t" "$BUILD/logs/$t-long-$w.log" -runs="$share" -seed=$((w + 1)) &
      pids+=($!)
    done
    ok=1
    for ((w = 0; w < WORKERS; ++w)); do
      wait "${pids[$w]}" || { ok=0; report_failure "$t" "$BUILD/logs/$t-long-$w.log"; }
    done
    wall=$(( ($(date +%s%N) - start) / 1000000000 ))
    cat "$BUILD"/logs/"$t"-long-*.log > "$BUILD/logs/$t-long.log"
    cov=$(grep -hE '^#[0-9]+[[:space:]]+DONE' "$BUILD"/logs/"$t"-long-*.log | grep -oE 'cov: [0-9]+ ft: [0-9]+' | sort -t' ' -k2 -n | tail -1)
    runs=$(grep -hE '^stat::number_of_executed_units:' "$BUILD"/logs/"$t"-long-*.log | awk '{s+=$2} END {print s+0}')
    printf '%s: %s, %s inputs on %d processes in %d s, %s\n' "$t" "$([ $ok = 1 ] && echo ok || echo FAILED)" \
      "$runs" "$WORKERS" "$wall" "${cov:-no coverage line}"
  done
fi
exit $failed
