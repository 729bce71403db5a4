#!/bin/sh
# Runs FileRoll on a fresh example hub with three announce groups (see
# groups/fileroll.cfg) and shows each report, then tosses the one packet the
# run made with crashmail (which imports the point's netmail through the
# IMPORT line of its NETMAIL area) and shows the messages as they landed in each echo
# and in the netmail area, converted from CP866 for a UTF-8 terminal.
# Usage: run-demo-groups.sh PROGRAM DIR (DIR is removed and made again).
set -eu
[ $# -eq 2 ] || { echo "usage: $0 PROGRAM DIR" >&2; exit 2; }
program=$1
demo=$2
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$demo"
sh "$here/make-node.sh" "$demo"
iconv -f UTF-8 -t CP866 "$here/groups/fileroll.cfg" | sed 's/$/\r/' > "$demo/fileroll.cfg"
mkdir "$demo/pkt"
cp "$program" "$demo/fileroll"
unset FILEROLL_DIR
cd "$demo"
demo=$(pwd)
./fileroll inbound files report.txt

for report in report.txt r50.txt local.txt points.txt; do
  echo
  echo "======== $report"
  if [ -f "$report" ]; then iconv -f CP866 -t UTF-8 "$report"; else echo "(none: nothing new for it)"; fi
done

echo
if ! command -v crashmail >/dev/null 2>&1; then
  echo "(crashmail is not installed: apt-get install crashmail to see the messages tossed)"
  exit 0
fi
mkdir -p tosser/tmp tosser/out tosser/bad tosser/R50.FILES tosser/LOCAL.FILES tosser/NETMAIL
cat > tosser/crashmail.prefs <<PREFS
SYSOP "Sysop"
LOGFILE "$demo/tosser/crashmail.log"
LOGLEVEL 3
DUPEFILE "$demo/tosser/dupes" 1000
DUPEMODE BAD
INBOUND "$demo/pkt"
OUTBOUND "$demo/tosser/out"
TEMPDIR "$demo/tosser/tmp"
CREATEPKTDIR "$demo/tosser/tmp"
PACKETDIR "$demo/tosser/out"
STATSFILE "$demo/tosser/stats"
AKA 2:5020/1234
DOMAIN "FidoNet"
NETMAIL "NETMAIL" 2:5020/1234 MSG "$demo/tosser/NETMAIL"
IMPORT 2:5020/1234.1
AREA "BAD" 2:5020/1234 MSG "$demo/tosser/bad"
AREA "R50.FILES" 2:5020/1234 MSG "$demo/tosser/R50.FILES"
AREA "LOCAL.FILES" 2:5020/1234 MSG "$demo/tosser/LOCAL.FILES"
PREFS
crashmail SETTINGS tosser/crashmail.prefs TOSSDIR pkt NOSECURITY >/dev/null

# A stored message: From, To and Subject in the first 144 bytes, each up to
# its NUL, the text from byte 190 on, its kludges (0x01) shown as @.
field() { dd if="$1" bs=1 skip="$2" count="$3" 2>/dev/null | tr '\000' '\n' | head -n 1 | iconv -f CP866 -t UTF-8; }
for area in R50.FILES LOCAL.FILES NETMAIL bad; do
  for msg in $(ls tosser/$area | sort -n); do
    echo "======== $area, message $msg"
    echo "From: $(field "tosser/$area/$msg" 0 36)"
    echo "To:   $(field "tosser/$area/$msg" 36 36)"
    echo "Subj: $(field "tosser/$area/$msg" 72 72)"
    tail -c +191 "tosser/$area/$msg" | tr -d '\000' | tr '\r\001' '\n@' | iconv -f CP866 -t UTF-8
    echo
  done
done
