#!/bin/sh
# Reports the node's new files with FileRoll and posts the report to an echo
# area with hpt's post command. fileroll.cron and fileroll.service beside it
# run it under flock(1), so a run and its post are never cut in two by another
# run. Copy it to the node folder and set the paths below to your node's.
#
# Exit status, as FileRoll's:
#   0    posted, or nothing was new (then there is no report to post);
#   1    FileRoll failed and changed nothing: its message is on standard
#        error, and the next run reports the same files;
#   2    the fileroll line below is wrong: FileRoll's usage is on standard
#        error, and nothing changed;
#   203  FileRoll ran out of memory: nothing changed either;
#   3    the post failed: the report is moved aside as unposted-*.txt, since
#        its TICs are recorded already and the next run that finds nothing new
#        would remove it. Post it by hand.
set -u

# Full paths: cron's PATH is /usr/bin:/bin, and `make install` puts FileRoll
# in /usr/local/bin.
fileroll=/usr/bin/fileroll
hpt=/usr/bin/hpt
tics=/var/spool/ftn/tic        # the TICs saved for FileRoll
files=/var/spool/ftn/files     # the files they announce
report=newfiles.txt

# The node folder: fileroll.cfg, the templates, the area lists, fileroll.dup.
# The cron file or the service sets it; this is the same folder for a run by
# hand.
FILEROLL_DIR=${FILEROLL_DIR:-/var/spool/ftn/node}
export FILEROLL_DIR
cd "$FILEROLL_DIR" || exit 1

status=0
"$fileroll" "$tics" "$files" "$report" || status=$?
case $status in
  0) ;;
  203) echo "post-newfiles: $fileroll ran out of memory" >&2; exit 203 ;;
  *) exit "$status" ;;
esac
[ -f "$report" ] || exit 0

# The report is CP866 with CR LF line ends, as echoes carry it. Without -x hpt
# only stores the message in the area; the tosser's next `hpt scan` sends it
# (add -x to send it at once). hpt finds its configuration in its default
# place, or where FIDOCONFIG names it: set that beside FILEROLL_DIR in the cron
# file or the service when yours lives elsewhere.
if ! "$hpt" post -nf "FileRoll" -nt "All" -s "New files" -e NEWFILES \
    -z "FileRoll" -f loc "$report"; then
  unposted=unposted-$(date +%Y%m%d%H%M%S).txt
  mv "$report" "$unposted"
  echo "post-newfiles: hpt could not post $report; kept as $FILEROLL_DIR/$unposted" >&2
  exit 3
fi
