#!/usr/bin/env python3
"""Writes charsets.txt: the upper half of each 8-bit character set the
program knows, as Python's codecs decode it, and the box-drawing and block
glyphs, each with its UTF-8 form and Unicode name. The tests compare the
program's own tables with it.

    python3 tests/data/make_charsets.py > tests/data/charsets.txt
"""
import unicodedata

# The program's name of each set, and Python's.
SETS = [("CP866", "cp866"), ("KOI8-R", "koi8_r"), ("CP1251", "cp1251")]


def row(label, byte, ch):
    return "%s %s %04X %s %s" % (label, byte, ord(ch), ch.encode("utf-8").hex().upper(),
                                 unicodedata.name(ch))


def main():
    print("# Made by make_charsets.py from Python's codecs; do not edit.")
    print("# set byte code-point utf-8 name; '-' where the set has no character.")
    for label, codec in SETS:
        for byte in range(0x80, 0x100):
            try:
                print(row(label, "%02X" % byte, bytes([byte]).decode(codec)))
            except UnicodeDecodeError:
                print("%s %02X - - -" % (label, byte))
    # Box drawing and block elements: the glyphs that get a stand-in by shape.
    for cp in range(0x2500, 0x25A0):
        print(row("GLYPH", "-", chr(cp)))


main()
