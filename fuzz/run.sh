#!/bin/sh
# Runs one fuzz target for a number of seconds with its seed corpus and dictionary.
#   fuzz/run.sh <name> <build dir> [seconds] [extra libFuzzer options]
# New inputs go to <build dir>/fuzz-corpus/<name>; crashes and slow inputs to
# <build dir>/fuzz-findings/<name>.
set -e
name=$1
build=$2
secs=${3:-600}
shift 3 2>/dev/null || shift $#
here=$(cd "$(dirname "$0")" && pwd)
work="$build/fuzz-corpus/$name"
findings="$build/fuzz-findings/$name"
mkdir -p "$work" "$findings"
dict=""
[ -f "$here/$name.dict" ] && dict="-dict=$here/$name.dict"
exec "$build/fuzz/fuzz_$name" $dict -max_total_time="$secs" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$findings/" "$@" "$work" "$here/corpus/$name"
