#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer + UndefinedBehaviorSanitizer)
# in build-fuzz/ and runs each one.
#
#   scripts/fuzz.sh [TARGET...] [libFuzzer flags, e.g. -max_total_time=60 or -runs=1000000]
#
# No TARGET runs them all (names as in fuzz/<module>/<name>_fuzz.cpp). Without a
# time or run limit each target runs 60 s. A single allocation over 128 MB is
# a finding (unless another -malloc_limit_mb is given), and so is one input that takes
# longer than the target's time limit (30 s unless its bv_fuzz_target names one). FUZZ_JOBS=N runs N targets at once
# (default 1). Inputs that found new paths go to build-fuzz/corpus/<name>/ (the
# checked-in seeds stay untouched), crashes to build-fuzz/findings/, each run's
# output to build-fuzz/logs/<name>.log. The last line per target gives the
# inputs run and the peak memory. Exits non-zero when the build fails or any
# target finds something.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${BV_FUZZ_BUILD:-$ROOT/build-fuzz}"
JOBS="${FUZZ_JOBS:-1}"

names=()
flags=()
for arg in "$@"; do
  case "$arg" in
    -*) flags+=("$arg") ;;
    *) names+=("$arg") ;;
  esac
done
limited=0
for f in "${flags[@]+"${flags[@]}"}"; do
  case "$f" in -max_total_time=*|-runs=*) limited=1 ;; esac
done
[ "$limited" -eq 1 ] || flags+=("-max_total_time=60")
# Every target bounds its allocations: one block over 128 MB (a reservation
# by a claimed count) is a finding. The largest a decoder may make is 64 MiB.
case " ${flags[*]} " in *" -malloc_limit_mb="*) ;; *) flags+=("-malloc_limit_mb=128") ;; esac

mkdir -p "$BUILD/logs" "$BUILD/findings" "$BUILD/corpus"
if ! cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBV_FUZZ=ON \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >"$BUILD/logs/configure.log" 2>&1; then
  tail -n 30 "$BUILD/logs/configure.log" >&2
  echo "fuzz: FAILED to configure the clang fuzz build in $BUILD (clang and libclang-rt-14-dev" \
       "come with scripts/install-deps.sh); see $BUILD/logs/configure.log" >&2
  exit 2
fi
if ! cmake --build "$BUILD" -j "${FUZZ_BUILD_JOBS:-6}" --target bv_fuzz_all >"$BUILD/logs/build.log" 2>&1; then
  grep -E "error|Error" "$BUILD/logs/build.log" | head -n 30 >&2 || true
  echo "fuzz: FAILED to build the fuzz targets; see $BUILD/logs/build.log" >&2
  exit 2
fi

declare -A binary seeds timeouts
all=()
while IFS=$'\t' read -r name bin corpus timeout; do
  [ -n "$name" ] || continue
  binary[$name]="$BUILD/fuzz/$bin"
  seeds[$name]="$corpus"
  timeouts[$name]="${timeout:-30}"
  all+=("$name")
done <"$BUILD/fuzz/targets.tsv"
if [ ${#names[@]} -eq 0 ]; then names=("${all[@]}"); fi
for name in "${names[@]}"; do
  if [ -z "${binary[$name]:-}" ]; then
    echo "fuzz: unknown target '$name' (known: ${all[*]})" >&2
    exit 2
  fi
done

# Runs one target; prints its summary line; fails when it found something.
run_one() {
  local name="$1" log="$BUILD/logs/$1.log" status=0
  mkdir -p "$BUILD/corpus/$name"
  (cd "$BUILD" && BRUNVALDER_SERVER=http://127.0.0.1:9 "${binary[$name]}" -print_final_stats=1 \
      -timeout="${timeouts[$name]}" -artifact_prefix="$BUILD/findings/$name-" "${flags[@]}" \
      "$BUILD/corpus/$name" "${seeds[$name]}") >"$log" 2>&1 || status=$?
  local runs rss
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)"
  rss="$(sed -n 's/^stat::peak_rss_mb: *//p' "$log" | tail -n 1)"
  if [ "$status" -eq 0 ]; then
    echo "fuzz: $name: ok, ${runs:-?} inputs, peak rss ${rss:-?} MB"
  else
    echo "fuzz: $name: FINDING (exit $status), ${runs:-?} inputs; see $log and $BUILD/findings/" >&2
    grep -m 5 -E "ERROR|runtime error|fuzz property|Deadly|Timeout|out-of-memory" "$log" >&2 || true
  fi
  return "$status"
}

failed=0
running=0
for name in "${names[@]}"; do
  if [ "$running" -ge "$JOBS" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
  run_one "$name" &
  running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
if [ "$failed" -ne 0 ]; then
  echo "fuzz: FAILED: some target found a fault" >&2
  exit 1
fi
echo "fuzz: all ${#names[@]} targets ok"
