#!/bin/sh
# Runs FileRoll on a fresh example node and shows its report, converted from
# CP866 for a UTF-8 terminal. The node is made anew on every run, so every
# demo starts from the same inbound and seen-list and shows the same report.
# Usage: run-demo.sh PROGRAM DIR (DIR is removed and made again).
set -eu
[ $# -eq 2 ] || { echo "usage: $0 PROGRAM DIR" >&2; exit 2; }
program=$1
demo=$2
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$demo"
sh "$here/make-node.sh" "$demo"
# A private copy in the node folder finds its support files beside itself;
# a FILEROLL_DIR of the caller's would send it to another node's files.
cp "$program" "$demo/fileroll"
unset FILEROLL_DIR
cd "$demo"
status=0
./fileroll inbound files report.txt || status=$?
if [ -f report.txt ]; then
  iconv -f CP866 -t UTF-8 report.txt
elif [ "$status" -eq 0 ]; then
  echo "(no report: nothing new was admitted)"
else
  echo "(no report: the run failed with exit code $status, see the message above)"
  exit "$status"
fi
