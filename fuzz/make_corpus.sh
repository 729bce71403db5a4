#!/bin/sh
# Writes the seed corpus of one fuzz target into a folder:
#   fuzz/make_corpus.sh TARGET FOLDER
# The targets read their settings from the end of an input (as
# FuzzedDataProvider does) and the text from its start.
set -eu
target=$1
out=$2
mkdir -p "$out"
n=0
seed() { n=$((n + 1)); printf "$1" > "$out/seed$n"; }
# `count` copies of a character.
run() { printf "%$1s" '' | tr ' ' "$2"; }

case $target in
tic)
  # Settings bytes at the end: showTicOrigin, continuationLimit,
  # headerStyle, view, cutDesc, useLongDesc, useSeenList, holdMissing,
  # showMissing (last byte first).
  on='\001\000\001\002\000\001\001\000\001'
  off='\000\001\000\001\001\000\000\001\000'
  for tic in \
    'Area AREA\r\nFile A.ZIP\r\nSize 1\r\nLDesc A long description\r\nDesc short\r\n' \
    'area utils\r\nfile a.zip\r\ndesc one\r\ndesc two\r\n' \
    ' AREAX\r\n FILEB.ZIP extra words\r\nSIZE $FF\r\n' \
    'AREA A\rFILE MISSING.ZIP\rSIZE -5\r' \
    'AREA A\nFILE MISSING.ZIP\nSIZE 2147483648\n' \
    'AREA HIDDEN\r\nFILE A.ZIP\r\n' \
    'AREA A\r\nFILE ../CANARY\r\nSIZE 7\r\n' \
    'AREA A\r\nFILE SUB/CANARY\r\nSIZE 7\r\n' \
    'AREA A\r\nFILE SUB\\CANARY\r\nSIZE 7\r\n' \
    'AREA A\r\nFILE FIFO.ZIP\r\nSIZE 7\r\n' \
    'AREA A\r\nFILE DIR.ZIP\r\nSIZE 7\r\n' \
    'AREA A\r\nFILE A\000B\r\nSIZE 7\r\n' \
    'AREA A\r\nFILE .\r\nSIZE 7\r\nAREADESC x\r\nFILES y\r\n' \
    'AREA A\r\nFILE B.ZIP\r\n\032LDESC after the end\r\n' \
    'Area A\r\nFile A.ZIP\r\nOrigin 2:5020/1 hatched\r\n from 2:5020/2\r\nORIGIN\r\nDesc x\r\n'; do
    seed "$tic$on"
    seed "$tic$off"
  done
  ;;
settings)
  seed 'VIEW 2\r\nHEADER 1\r\nCSIZE 70000\r\nSORT EXT\r\nCUTDESC YES\r\n'
  seed 'view $3\r\n   sort   ext   x\r\nSHNOTFOUND YES\r\nHOLDFILES NO\r\nSHOWADESC NO\r\n'
  seed 'VIEW\t3\r\nVIEW=3\r\nAFTFESTAT NO\r\nUSEDUPES NO\r\nUSELDESC NO\r\nVIEW -1\r\n'
  seed 'HEADER 257\nCSIZE -1\nVIEW\nNO \n\032VIEW 0\n'
  seed '\311\315\317\273\310\321\274\272\263\371\376\307\305\266\304\301\302extra'
  seed 'PKTDIR /p\r\nADDRESS 2:5020/1\r\nAREAS * !R50.*\r\nGROUP R50\r\n  AREAS R50.* !R50.ADULT\r\n  ECHO R50.FILES\r\nENDGROUP\r\nGROUP P\r\nAREAS NODELIST\r\nNETMAIL 2:5020/1.5 Ivan\r\n'
  seed 'GROUP A\nAREAS A*?*B !A*\nREPORT ./r\nGROUP a\nREPORT r\nTICORIGIN YES\nVIEW 9\nENDGROUP\nENDGROUP\n'
  ;;
template)
  # Totals (16 bytes) and the choice of macro set (last byte) at the end.
  sets='\001\000\000\000\000\000\022\326\207\000\000\000\000\000\000\000\014\001'
  for line in \
    'Made @@@@@@DATE @@@@TIME' \
    '@@@@DAYWK1|@@@@DAYWK2@@@@TIME' \
    'Files: @@@@FILES1 @@@@FILES2 bytes: @@@@FSIZE1 @@@@FSIZE2' \
    '@@@@DISK1c @@@@DISK2@ @@@@DISK11 @@@@DISK2' \
    '@@@@@@@@TIME @@@@DATE @@@@disk1' \
    '\215\340 soft letters'; do
    seed "$line$sets"
  done
  seed "$(run 246 x)@@@@DISK2$sets"
  seed "$(run 255 '@')$sets"
  ;;
description)
  seed "$(run 60 w) and some words after a very long one that wrap onto more lines\nsecond line\n\nthird"
  seed 'Description Not Available\n \n  leading and trailing blanks  \n\215\340'
  seed "$(run 255 x)\n$(run 120 'a ')\n"
  ;;
line_reader)
  # The last byte picks the line length limit. 0xFF n b is 509 n + 1 b's:
  # these put a CR, a CR LF and an 0x1A on the 64 KiB buffer boundary.
  seed 'one\r\ntwo\rthree\nfour\n\rfive\032six\001'
  seed "\377\200a\377\000a$(run 380 a)\r\nnext\001"
  seed "\377\200a\377\000a$(run 381 a)\r\nnext\001"
  seed "\377\200a\377\000a$(run 382 a)\032\r\n\001"
  seed "\377\377x\377\377y\r\n\000\000"
  ;;
*)
  echo "no seeds for $target" >&2
  exit 1
  ;;
esac
