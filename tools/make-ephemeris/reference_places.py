#!/usr/bin/python3
"""Prints reference places computed straight from DE405 (not through the
generated files) the way the library defines them: geocentric, corrected for
light time, no aberration, no nutation, mean equator and equinox J2000 (ICRF),
TT = UT + the library's TT - UT table. The tests carry these as literals.

Usage: reference_places.py
"""
import math
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_ephemeris as gen  # noqa: E402

C_AU_PER_DAY = 173.1446334844206

DELTA_T = ([80, 78, 75, 73, 70, 68, 65, 52, 43, 36, 30, 26, 20, 16, 10, 6, 1, -2, -3, -4, -3, -3,
            -2, -1, 0, 1, 1, 3, 3, 5, 5, 6, 8, 9, 9, 11] +
           [11] * 5 + [12] * 7 + [11] * 4 + [10] * 3 + [9] +            # 1780-1799
           [9] * 3 + [8] * 8 + [9] * 9 +                              # 1800-1819
           [9, 8, 8, 8, 7, 7, 6, 6, 6, 5, 5, 4, 4] + [3] * 7 +        # 1820-1839
           [3, 3, 3] + [4] * 5 + [5] * 6 + [6] * 6 +                  # 1840-1859
           [6, 6, 6, 5, 5, 4, 4, 3, 1, 0, 0, -1, -2, -3, -4, -4, -5, -6, -6, -6] +
           [-6] * 5 + [-7] * 4 + [-6] + [-7] * 7 + [-6, -5, -4] +
           [-3, -2, -1, 1, 2, 3, 5, 6, 7, 9, 10, 11, 13, 14, 16, 17, 18, 19, 20, 21] +
           [21, 22, 22, 23, 23, 23] + [24] * 14 +
           [24, 25, 25, 26, 26, 27, 27, 28, 28, 29, 29, 30, 30, 30, 31, 31, 31, 32, 32, 33] +
           [33, 34, 34, 34, 35, 36, 37, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 48, 49, 50] +
           [51, 51, 52, 53, 54, 54, 55, 55, 56, 56, 57, 58, 59, 60, 61, 61, 62, 62, 63] +
           [64] * 5 + [65] * 5 + [66] * 3 + [67] * 3 + [68] * 2 + [69] * 9)
assert len(DELTA_T) == 36 + 246


def delta_t_days(jd_ut):
    """The library's TT - UT from 1780 on (the dates used here)."""
    T = (jd_ut - 2451545.0) / 36525.0
    years = 100.0 * (T + 2.199959)
    n = int(years)
    if n <= 245:
        seconds = DELTA_T[36 + n]
    else:
        seconds = DELTA_T[-1] + (DELTA_T[-1] - DELTA_T[-11]) / 10.0 * (years - 245)
    return seconds / 86400.0


def place(de, series, jd_ut):
    x = jd_ut + delta_t_days(jd_ut)
    earth = de.barycentric(np.array([x]))[0, 11]
    t = x
    for _ in range(20):
        body = de.barycentric(np.array([t]))[0, series]
        d = body - earth
        t_new = x - np.linalg.norm(d) / C_AU_PER_DAY
        if abs(t_new - t) < 1e-12:
            break
        t = t_new
    geometric = de.barycentric(np.array([x]))[0, series] - earth
    ra = math.atan2(d[1], d[0]) % (2 * math.pi)
    dec = math.atan2(d[2], math.hypot(d[0], d[1]))
    return ra, dec, float(np.linalg.norm(geometric))


def main():
    de = gen.De405(gen.DE405_DIR)
    cases = [("1995-10-10 0h", 2450000.5), ("2005-03-20 12h", 2453450.0),
             ("2025-06-15 0h", 2460841.5), ("2050-01-01 0h", 2469807.5)]
    bodies = [("Sun", 0, 10), ("Mars", 3, 3), ("Jupiter", 4, 4), ("Moon", 9, 9)]
    for label, jd in cases:
        print(f"// {label} UT, JD {jd}, TT - UT {delta_t_days(jd) * 86400.0:.6f} s")
        for name, body, series in bodies:
            ra, dec, dist = place(de, series, jd)
            print(f'{{"{name} {label}", {body}, {jd!r}, {ra:.12f}, {dec:.12f}, {dist:.10f}}},')


if __name__ == "__main__":
    main()
