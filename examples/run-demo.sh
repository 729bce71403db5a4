#!/bin/sh
# Runs FileRoll on a fresh copy of the example node and shows the report,
# converted from CP866 for a UTF-8 terminal.
set -eu
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
demo="$build/demo"
rm -rf "$demo"
mkdir -p "$demo"
cp -R "$here/node/." "$demo/"
cp "$build/fileroll" "$demo/fileroll"
cd "$demo"
status=0
./fileroll inbound files report.txt || status=$?
if [ -f report.txt ]; then
  iconv -f CP866 -t UTF-8 report.txt
else
  echo "(no report: nothing new was admitted; exit code $status)"
fi
