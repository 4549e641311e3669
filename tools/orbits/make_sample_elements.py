#!/usr/bin/env python3
"""Writes the sample element files data/Exemple_asteroides.kivra and
data/Exemple_cometes.kivra from Debian's kstars-data.

usage: make_sample_elements.py KSTARS_DATA_FOLDER LIBHELVO_SO OUTPUT_FOLDER

KSTARS_DATA_FOLDER holds asteroids.dat (a JSON answer of the JPL small-body
database) and cometels.json.gz (MPC CometEls), as /usr/share/kstars of the
kstars-data package. The elements are written as MPC lines (the MPCORB
asteroid line, the one-line comet format), then parsed by the library's own
ParseACmpc and written in the program's element text by its ExportACKivra, so
that the samples are exactly what the program reads and writes.

Run by hand (see data/README.md); CI uses the committed files.
"""
import ctypes
import gzip
import json
import math
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cometels_to_mpc import line as comet_line  # noqa: E402

ASTEROIDS = 300  # the first numbered asteroids of the file
GAUSS_DEG_PER_DAY = 0.9856076686  # k in degrees per day (Gaussian constant)
DIGITS = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"


def packed_number(n):
    if n < 100000:
        return f"{n:05d}"
    if n < 620000:
        return DIGITS[n // 10000] + f"{n % 10000:04d}"
    v = n - 620000
    out = ""
    for _ in range(4):
        out = DIGITS[v % 62] + out
        v //= 62
    return "~" + out


def packed_epoch(mjd):
    """MPC packed date of a Modified Julian Day at 0 h TT."""
    jd = int(mjd) + 2400001  # civil day number of the date
    # Fliegel and Van Flandern (1968), Communications of the ACM 11(10), 657.
    l = jd + 68569
    n = 4 * l // 146097
    l = l - (146097 * n + 3) // 4
    i = 4000 * (l + 1) // 1461001
    l = l - 1461 * i // 4 + 31
    j = 80 * l // 2447
    day = l - 2447 * j // 80
    l = j // 11
    month = j + 2 - 12 * l
    year = 100 * (n - 49) + i + l
    return DIGITS[year // 100] + f"{year % 100:02d}" + DIGITS[month] + DIGITS[day]


def asteroid_line(row, fields):
    r = dict(zip(fields, row))
    full = r["full_name"].strip()
    number = int(full.split()[0])
    name = full.split(" ", 1)[1].split(" (")[0]
    h = float(r["H"]) if r["H"] else 99.0
    g = float(r["G"]) if r["G"] else 0.15
    a = float(r["a"])
    n = GAUSS_DEG_PER_DAY / a ** 1.5
    text = f"{packed_number(number):<7} {h:5.2f} {g:5.2f} {packed_epoch(float(r['epoch_mjd']))} "
    text += f"{float(r['ma']):9.5f}  {float(r['w']):9.5f}  {float(r['om']):9.5f}  {float(r['i']):9.5f}  "
    text += f"{float(r['e']):9.7f} {n:11.8f} {a:11.7f}"
    text = text.ljust(166) + f"({number}) {name}".ljust(28)
    return text


def run(helvo, kind, lines, output):
    with tempfile.TemporaryDirectory() as tmp:
        source = os.path.join(tmp, "in.txt")
        records = os.path.join(tmp, "out.ac")
        with open(source, "w", encoding="cp1252") as f:
            f.write("\n".join(lines) + "\n")
        line_number = ctypes.c_int32(0)
        result = helvo.ParseACmpc(kind, source.encode(), records.encode(), ctypes.byref(line_number))
        if result != 0:
            sys.exit(f"ParseACmpc: {result} at line {line_number.value}")
        result = helvo.ExportACKivra(kind, 0, 0, records.encode(), output.encode())
        if result < 0:
            sys.exit(f"ExportACKivra: {result}")
        print(f"{output}: {len(lines)} objects, {result} names with commas")


def main():
    folder, library, out = sys.argv[1:4]
    helvo = ctypes.CDLL(library)
    helvo.ParseACmpc.argtypes = [ctypes.c_int16, ctypes.c_char_p, ctypes.c_char_p, ctypes.POINTER(ctypes.c_int32)]
    helvo.ParseACmpc.restype = ctypes.c_int16
    helvo.ExportACKivra.argtypes = [ctypes.c_int16] * 3 + [ctypes.c_char_p] * 2
    helvo.ExportACKivra.restype = ctypes.c_int16

    with open(os.path.join(folder, "asteroids.dat"), encoding="utf-8") as f:
        sbdb = json.load(f)
    numbered = [row for row in sbdb["data"] if row[0].strip()[0].isdigit()][:ASTEROIDS]
    run(helvo, 1, [asteroid_line(row, sbdb["fields"]) for row in numbered],
        os.path.join(out, "Exemple_asteroides.kivra"))

    comets = json.load(gzip.open(os.path.join(folder, "cometels.json.gz")))
    run(helvo, 0, [comet_line(r) for r in comets if "Epoch_year" in r],
        os.path.join(out, "Exemple_cometes.kivra"))


if __name__ == "__main__":
    main()
