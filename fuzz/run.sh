#!/bin/sh
# Runs every fuzz target of a build for a given time, each from a fresh seed
# corpus, and fails on any finding (crash, sanitizer report, leak, hang,
# memory blow-up). Findings are kept in BUILD/fuzz-findings.
#   fuzz/run.sh BUILD SECONDS
set -eu
build=$1
seconds=$2
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$build/fuzz-findings"
status=0
summary=""
for binary in "$build"/fuzz/*_fuzz; do
  name=$(basename "$binary" _fuzz)
  corpus="$build/fuzz-corpus/$name"
  rm -rf "$corpus"
  sh "$here/make_corpus.sh" "$name" "$corpus"
  dict=""
  [ -f "$here/$name.dict" ] && dict="-dict=$here/$name.dict"
  log="$build/fuzz-$name.log"
  echo "fuzzing $name for $seconds s"
  if "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$build/fuzz-findings/$name-" $dict "$corpus" \
      > "$log" 2>&1; then
    result=clean
  else
    result=FINDING
    status=1
    tail -n 60 "$log"
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  summary="$summary$(printf '%-12s %12s executions  %s' "$name" "${runs:-?}" "$result")
"
done
printf '%s' "$summary"
exit $status
