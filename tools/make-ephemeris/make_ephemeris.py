#!/usr/bin/python3
"""Writes the polynomial ephemeris files helvo.b98 (SLP98 layout) and
helvo.bdl (BdL layout) and the ecliptic file helvo.sun from the JPL DE405
ephemeris of Debian's casacore-data-jpl-de405 package, then measures the fit
by reading the written files back through the library's own reader
(check-ephemeris) against DE405.

Each 32-day record holds, per series, Chebyshev coefficients of x, y, z
(AU, ecliptic and equinox J2000, TT) over equal subintervals. The series are
fitted by least squares on Chebyshev nodes to DE405 converted to what each
series holds: heliocentric planets and Earth-Moon barycentre, geocentric
Moon, barycentric Sun. DE405's argument is TDB; TT differs from it by less
than 2 ms, which the files ignore.

Usage: make_ephemeris.py [--de405 DIR] [--out DIR] [--checker PATH]
"""
import argparse
import os
import struct
import subprocess
import sys
import tempfile

import numpy as np
from casacore.tables import table

DE405_DIR = "/usr/share/casacore/data/ephemerides/DE405"
MJD_TO_JD = 2400000.5
RECORD_DAYS = 32.0

# The reader's ecliptic-to-equator matrix (frame bias terms included); the
# files are written with its exact inverse so that reading gives DE405's frame.
ECLIPTIC_TO_EQUATOR = np.array([
    [1.0, 0.00000044036, -0.000000190919],
    [-0.000000479966, 0.917482137087, -0.397776982902],
    [0.0, 0.397776982902, 0.917482137087],
])
EQUATOR_TO_ECLIPTIC = np.linalg.inv(ECLIPTIC_TO_EQUATOR)

# (first stream index, coefficients per coordinate, subintervals) by series
# 0 Mercury .. 8 Pluto, 9 Moon, 10 Sun.
BDL_LAYOUT = [(0, 12, 4), (144, 9, 1), (171, 7, 2), (213, 8, 1), (237, 6, 1), (255, 6, 1),
              (273, 6, 1), (291, 6, 1), (309, 6, 1), (327, 15, 4), (507, 15, 1)]
SLP98_LAYOUT = [(0, 14, 4), (168, 10, 2), (228, 14, 2), (312, 12, 1), (348, 8, 1), (372, 8, 1),
                (396, 6, 1), (414, 6, 1), (432, 6, 1), (450, 16, 4), (642, 12, 2)]

BDL_STORAGE = (
    "DDDDFFFFFFFF" "DDDDFFFFFFFF" "DDDFFFFFFFFF"
    "DDDDFFFFFFFF" "DDDDFFFFFFFF" "DDDFFFFFFFFF"
    "DDDDFFFFFFFF" "DDDFFFFFFFFF" "DDFFFFFFFFFF"
    "DDDDFFFFFFFF" "DDDFFFFFFFFF" "DDDFFFFFFFFF"
    "DDDDFFFFF" "DDDDDFFFF" "DDDDFFFFF"
    "DDDDFFF" "DDDFFFF" "FFFFFFF"
    "DDDDFFF" "DDDFFFF" "FFFFFFF"
    "DDDDFFFF" "DDDDFFFF" "DDDFFFFF"
    "DDDFFF" "DDFFFF" "DDFFFF"
    "DDFFFF" "DDDFFF" "DDFFFF"
    "DDFFFF" "DDFFFF" "DDFFFF"
    "DDFFFF" "DDFFFF" "DDFFFF"
    "DDFFFF" "DDFFFF" "DDFFFF"
    "DDDFFFFFFFFFFFF" "DDDFFFFFFFFFFFF" "DDFFFFFFFFFFFFF"
    "DDFFFFFFFFFFFFF" "DDDFFFFFFFFFFFF" "DFFFFFFFFFFFFFF"
    "DFDFFFFFFFFFFFF" "DDFFFFFFFFFFFFF" "FDFFFFFFFFFFFFF"
    "DDDFFFFFFFFFFFF" "DDDFFFFFFFFFFFF" "DFFFFFFFFFFFFFF"
    "DFFFFFFFFFFFFFF" "DDFFFFFFFFFFFFF" "FFFFFFFFFFFFFFF")
assert len(BDL_STORAGE) == 552 and BDL_STORAGE.count("D") == 140

BDL_FIRST_JD = 2446768.5
BDL_LAST_JD = 2455216.5

# DE405 bodies in its coefficient table: 0 Mercury .. 8 Pluto, 9 Moon
# (geocentric), 10 Sun; 2 is the Earth-Moon barycentre.
DE_MOON = 9
DE_SUN = 10


class De405:
    """Evaluates DE405 positions (km, ICRF, barycentric; Moon geocentric)."""

    def __init__(self, directory):
        t = table(directory, ack=False)
        self.coefficients = t.getcol("x")
        # Rows are indexed by their own MJD column: the MJD0 keyword lies one
        # record before the first row.
        self.mjd = t.getcol("MJD")
        self.ipt = t.getcolkeywords("x")["Description"].reshape(3, 13)
        keywords = t.getkeywords()
        self.au = float(keywords["AU"])
        self.emrat = float(keywords["EMRAT"])
        t.close()
        step = np.diff(self.mjd)
        if not np.all(step == RECORD_DAYS):
            sys.exit("DE405 rows are not consecutive 32-day records")
        self.first_jd = self.mjd[0] + MJD_TO_JD
        self.last_jd = self.mjd[-1] + MJD_TO_JD + RECORD_DAYS

    def body(self, index, jd):
        jd = np.asarray(jd, dtype=float)
        shape = jd.shape
        jd = jd.ravel()
        row = np.floor((jd - self.first_jd) / RECORD_DAYS).astype(int)
        row = np.clip(row, 0, len(self.mjd) - 1)
        start = self.mjd[row] + MJD_TO_JD
        offset, n, subintervals = (int(v) for v in self.ipt[:, index])
        length = RECORD_DAYS / subintervals
        j = np.clip(np.floor((jd - start) / length).astype(int), 0, subintervals - 1)
        tau = 2.0 * (jd - start - j * length) / length - 1.0
        t = np.empty((len(jd), n))
        t[:, 0] = 1.0
        t[:, 1] = tau
        for k in range(2, n):
            t[:, k] = 2.0 * tau * t[:, k - 1] - t[:, k - 2]
        out = np.empty((len(jd), 3))
        # Coefficient c of axis k in subinterval j: the column array starts
        # at JPL word 3 (the two date words are not stored).
        base = offset - 3 + 3 * n * j
        for axis in range(3):
            idx = (base + n * axis)[:, None] + np.arange(n)[None, :]
            c = self.coefficients[row[:, None], idx]
            out[:, axis] = np.sum(c * t, axis=1)
        return out.reshape(shape + (3,))

    def series(self, s, jd):
        """What series s of the files holds, in AU, ICRF (before rotation)."""
        if s == 9:
            return self.body(DE_MOON, jd) / self.au
        sun = self.body(DE_SUN, jd)
        if s == 10:
            return sun / self.au
        return (self.body(s, jd) - sun) / self.au

    def barycentric(self, jd):
        """Positions of the 12 series as the reader returns them: barycentric,
        AU, ICRF; series 11 the Earth."""
        sun = self.body(DE_SUN, jd)
        emb = self.body(2, jd)
        moon = self.body(DE_MOON, jd)
        out = np.empty(np.shape(jd) + (12, 3))
        for s in range(9):
            out[..., s, :] = self.body(s, jd)
        out[..., 9, :] = emb + moon * (self.emrat / (1.0 + self.emrat))
        out[..., 10, :] = sun
        out[..., 11, :] = emb - moon / (1.0 + self.emrat)
        return out / self.au


def fit_file(de, layout, stream_length, starts):
    """Chebyshev coefficients (records x stream) for records beginning at starts."""
    stream = np.zeros((len(starts), stream_length))
    for s, (first, n, subintervals) in enumerate(layout):
        length = RECORD_DAYS / subintervals
        nodes = max(4 * n, 64)
        tau = np.cos(np.pi * (np.arange(nodes) + 0.5) / nodes)
        basis = np.polynomial.chebyshev.chebvander(tau, n - 1)
        solve = np.linalg.pinv(basis)  # n x nodes
        for j in range(subintervals):
            jd = starts[:, None] + j * length + (tau[None, :] + 1.0) * length / 2.0
            icrf = de.series(s, jd)                       # records x nodes x 3
            ecl = icrf @ EQUATOR_TO_ECLIPTIC.T
            for axis in range(3):
                c = ecl[:, :, axis] @ solve.T              # records x n
                index = first + 3 * n * j + n * axis
                stream[:, index:index + n] = c
    return stream


def write_atomic(path, data):
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def slp98_bytes(starts, stream):
    out = bytearray()
    for start, row in zip(starts, stream):
        out += struct.pack("<d", start)
        out += row.astype("<f8").tobytes()
    assert len(out) == 5720 * len(starts)
    return bytes(out)


def bdl_bytes(starts, stream):
    out = bytearray()
    is_double = np.array([c == "D" for c in BDL_STORAGE])
    for start, row in zip(starts, stream):
        out += struct.pack("<dd", start, start + RECORD_DAYS)
        out += row[is_double].astype("<f8").tobytes()
        out += (row[~is_double] * 100000.0).astype("<f4").tobytes()
    assert len(out) == 2784 * len(starts)
    return bytes(out)


def ecliptic_bytes():
    """365 points of the files' ecliptic of J2000, equally spaced in
    longitude from 0: declinations, then right ascensions (f32 radians)."""
    lon = np.arange(365) * 2.0 * np.pi / 365.0
    ecl = np.stack([np.cos(lon), np.sin(lon), np.zeros_like(lon)], axis=1)
    equ = ecl @ ECLIPTIC_TO_EQUATOR.T
    ra = np.mod(np.arctan2(equ[:, 1], equ[:, 0]), 2.0 * np.pi)
    dec = np.arcsin(equ[:, 2] / np.linalg.norm(equ, axis=1))
    return dec.astype("<f4").tobytes() + ra.astype("<f4").tobytes()


def sample_times(starts, per_record, rng):
    times = [starts[:, None] + rng.uniform(0.0, RECORD_DAYS, (len(starts), per_record))]
    # Every subinterval boundary of every layout: multiples of 8 days.
    times.append(starts[:, None] + np.arange(0.0, RECORD_DAYS, 8.0)[None, :])
    return np.sort(np.concatenate(times, axis=1).ravel())


def write_reference(path, de, times):
    positions = de.barycentric(times)
    with open(path, "wb") as f:
        f.write(struct.pack("<q", len(times)))
        for jd, p in zip(times, positions):
            f.write(struct.pack("<d", jd))
            f.write(p.astype("<f8").tobytes())


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.dirname(os.path.dirname(here))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--de405", default=DE405_DIR)
    parser.add_argument("--out", default=os.path.join(root, "data"))
    parser.add_argument("--checker",
                        default=os.path.join(root, "build", "tools", "make-ephemeris",
                                             "check-ephemeris"))
    parser.add_argument("--samples", type=int, default=8, help="random dates per record")
    args = parser.parse_args()

    de = De405(args.de405)
    print(f"DE405: {len(de.mjd)} records, JD {de.first_jd} to {de.last_jd}, "
          f"AU {de.au} km, EMRAT {de.emrat}")
    os.makedirs(args.out, exist_ok=True)

    slp_starts = de.mjd + MJD_TO_JD
    print(f"fitting helvo.b98: {len(slp_starts)} records ...", flush=True)
    slp_stream = fit_file(de, SLP98_LAYOUT, 714, slp_starts)
    write_atomic(os.path.join(args.out, "helvo.b98"), slp98_bytes(slp_starts, slp_stream))

    bdl_count = int(round((BDL_LAST_JD - BDL_FIRST_JD) / RECORD_DAYS))
    bdl_starts = BDL_FIRST_JD + RECORD_DAYS * np.arange(bdl_count)
    print(f"fitting helvo.bdl: {bdl_count} records ...", flush=True)
    bdl_stream = fit_file(de, BDL_LAYOUT, 552, bdl_starts)
    write_atomic(os.path.join(args.out, "helvo.bdl"), bdl_bytes(bdl_starts, bdl_stream))

    write_atomic(os.path.join(args.out, "helvo.sun"), ecliptic_bytes())
    for name in ("helvo.b98", "helvo.bdl", "helvo.sun"):
        print(f"wrote {name}: {os.path.getsize(os.path.join(args.out, name))} bytes")

    if not os.path.exists(args.checker):
        print(f"fit not measured: build {args.checker} first", file=sys.stderr)
        return 1
    rng = np.random.default_rng(405)
    status = 0
    with tempfile.TemporaryDirectory() as tmp:
        for kind, name, starts, first, last in (
                (1, "helvo.b98", slp_starts, slp_starts[0], slp_starts[-1] + RECORD_DAYS),
                (0, "helvo.bdl", bdl_starts, BDL_FIRST_JD, BDL_LAST_JD)):
            times = sample_times(starts, args.samples, rng)
            times = np.append(times, last)
            reference = os.path.join(tmp, f"{name}.ref")
            write_reference(reference, de, times)
            print(f"\nfit of {name} against DE405, {len(times)} dates, as seen from the Earth:",
                  flush=True)
            r = subprocess.run([args.checker, str(kind), os.path.join(args.out, name),
                                repr(float(first)), repr(float(last)), reference])
            status |= r.returncode
    return status


if __name__ == "__main__":
    sys.exit(main())
