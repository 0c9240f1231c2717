#!/usr/bin/env bash
# Fuzzes one target, or all in turn, for the given number of seconds each:
#   scripts/fuzz.sh TARGET|all SECONDS
# Builds the fuzz preset (clang, libFuzzer, ASan, UBSan), runs each target on
# its corpus fuzz/corpus/TARGET with new inputs going to build/fuzz-work/TARGET,
# then merges into the corpus only the new inputs that add coverage. Findings
# land in build/fuzz-work/TARGET/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."

targets=(divide_source recipient_domains recipient_reading settings_load signature_file outgoing_run settings_roundtrip)
if [ $# -ne 2 ] || ! [[ "$2" =~ ^[0-9]+$ ]]; then
  echo "usage: scripts/fuzz.sh TARGET|all SECONDS   (targets: ${targets[*]})" >&2
  exit 2
fi
if [ "$1" = all ]; then
  chosen=("${targets[@]}")
elif [[ " ${targets[*]} " == *" $1 "* ]]; then
  chosen=("$1")
else
  echo "fuzz: no target $1 (targets: ${targets[*]})" >&2
  exit 2
fi
seconds=$2

bash scripts/setup.sh fuzz
build_targets=()
for t in "${chosen[@]}"; do build_targets+=("fuzz_$t"); done
# Two targets may be fuzzed side by side: one builds at a time.
mkdir -p build
(
  flock 9
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz -j 2 --target "${build_targets[@]}"
) 9>build/.fuzz-build.lock

# The targets write the settings files they load; a memory-backed folder
# spares the disk the flush of every save.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi

status=0
for t in "${chosen[@]}"; do
  corpus=fuzz/corpus/$t
  work=build/fuzz-work/$t
  mkdir -p "$corpus" "$work/new" "$work/findings"
  log=$work/fuzz.log
  before=$(find "$corpus" -type f | wc -l)
  echo "=== $t: ${seconds}s on $before inputs"
  started=$(date +%s)
  touch "$work/started"
  set +e
  build/fuzz/bin/fuzz_$t -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2560 -print_final_stats=1 \
    -artifact_prefix="$work/findings/" "$work/new" "$corpus" >"$log" 2>&1
  rc=$?
  set -e
  ran=$(( $(date +%s) - started ))
  last=$(grep -E '^#[0-9]+' "$log" | tail -n 1 || true)
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  [ -n "$execs" ] || execs=$(sed -E -n 's/^#([0-9]+).*/\1/p' <<<"$last")
  cov=$(sed -E -n 's/.* cov: ([0-9]+).*/\1/p' <<<"$last")
  ft=$(sed -E -n 's/.* ft: ([0-9]+).*/\1/p' <<<"$last")
  # The corpus is minimised over what it held and what the run found, by the
  # edges reached (not how often), which keeps it to a few hundred inputs; the
  # hand-made seeds and the regression inputs stay whatever they cover, and
  # everything found stays in build/fuzz-work for the next run.
  rm -rf "$work/merged" && mkdir -p "$work/merged"
  if build/fuzz/bin/fuzz_$t -merge=1 -use_counters=0 -timeout=30 -rss_limit_mb=2560 "$work/merged" "$corpus" "$work/new" \
       >"$work/merge.log" 2>&1; then
    find "$corpus" -type f ! -name 'seed-*' ! -name 'crash-*' -delete
    # libFuzzer names an input by its SHA-1: one the seeds already hold is not copied again.
    kept=$(find "$corpus" -type f -exec sha1sum {} + | cut -d' ' -f1)
    for f in "$work/merged"/*; do
      [ -e "$f" ] || continue
      grep -qx "$(basename "$f")" <<<"$kept" || cp "$f" "$corpus/"
    done
  else
    echo "fuzz: merging failed, the corpus is left as it was (see $work/merge.log)" >&2
  fi
  after=$(find "$corpus" -type f | wc -l)
  # Findings of earlier runs stay in the folder; only this run's count.
  findings=$(find "$work/findings" -type f -newer "$work/started" | wc -l)
  echo "$t: ran ${ran}s, executions ${execs:-?}, cov ${cov:-?} ft ${ft:-?}, corpus $before -> $after, findings $findings (exit $rc)"
  if [ "$rc" -ne 0 ] || [ "$findings" -ne 0 ]; then
    status=1
    grep -E -m 5 'ERROR|check failed|runtime error|SUMMARY' "$log" || true
    find "$work/findings" -type f -newer "$work/started"
  fi
done
exit $status
