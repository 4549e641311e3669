#!/usr/bin/env python3
"""Predefined observing sites helvo.loc from KStars' citydb.sqlite.

The program reads at most 512 sites (the 513th stops the reading), so the
sites are chosen to cover the world evenly: farthest-point sampling over the
cities, starting from Greenwich's neighbourhood, then listed by country and
name. The file is Windows-1252 text with the degree sign as byte 0xB0; a
field never holds a comma (the reader splits at every comma).

Usage: sites.py citydb.sqlite OUT.loc [MAX_SITES]
"""
import math
import sqlite3
import sys

MAX_SITES = 512
UNKNOWN_ELEVATION = -10  # citydb's default: elevation not given


def parse_angle(text):
    """' 51° 39\\' 00"' -> (sign, degrees, minutes, seconds)."""
    t = text.strip()
    sign = -1 if t.startswith("-") else 1
    t = t.lstrip("+-").replace("°", " ").replace("'", " ").replace('"', " ")
    parts = [p for p in t.split() if p]
    if len(parts) == 1:  # some rows give decimal degrees
        total = int(round(float(parts[0]) * 3600))
        return sign, total // 3600, total // 60 % 60, total % 60
    d = int(parts[0])
    m = int(parts[1]) if len(parts) > 1 else 0
    s = int(round(float(parts[2]))) if len(parts) > 2 else 0
    if s == 60:
        m, s = m + 1, 0
    return sign, d, m, s


def clean(text):
    """A field: no comma (it would split the line), no leading or trailing
    blank; None when the code page cannot hold it."""
    t = " ".join(text.replace(",", " ").split())
    try:
        t.encode("cp1252")
    except UnicodeEncodeError:
        return None
    return t


def choose(cities, count):
    """Farthest-point sampling: each next site is the city farthest from all
    sites chosen so far. Deterministic for a given list."""
    vec = []
    for c in cities:
        la, lo = math.radians(c["lat"]), math.radians(c["lon"])
        vec.append((math.cos(la) * math.cos(lo), math.cos(la) * math.sin(lo), math.sin(la)))
    start = min(range(len(cities)), key=lambda i: math.hypot(cities[i]["lat"] - 51.48,
                                                             cities[i]["lon"]))
    best = [2.0] * len(cities)   # chord distance to the nearest chosen site
    chosen = []
    current = start
    for _ in range(min(count, len(cities))):
        chosen.append(current)
        cx, cy, cz = vec[current]
        best[current] = -1.0
        for i, (x, y, z) in enumerate(vec):
            if best[i] >= 0:
                d = (x - cx) ** 2 + (y - cy) ** 2 + (z - cz) ** 2
                if d < best[i]:
                    best[i] = d
        current = max(range(len(cities)), key=lambda i: best[i])
        if best[current] < 0:
            break
    return [cities[i] for i in chosen]


def main(argv):
    if len(argv) not in (3, 4):
        sys.stderr.write(__doc__)
        return 2
    limit = int(argv[3]) if len(argv) == 4 else MAX_SITES
    if not 0 < limit <= MAX_SITES:
        raise SystemExit("at most %d sites" % MAX_SITES)
    db = sqlite3.connect("file:%s?mode=ro" % argv[1], uri=True)
    cities, dropped = [], 0
    for name, province, country, lat, lon, tz, elevation in db.execute(
            "select Name, Province, Country, Latitude, Longitude, TZ, Elevation "
            "from city order by id"):
        n, region = clean(name or ""), clean(country or "")
        if not n or region is None or tz is None:
            dropped += 1
            continue
        la, lo = parse_angle(lat), parse_angle(lon)
        cities.append({
            "name": n, "region": region or "-", "la": la, "lo": lo,
            "lat": la[0] * (la[1] + la[2] / 60 + la[3] / 3600),
            "lon": lo[0] * (lo[1] + lo[2] / 60 + lo[3] / 3600),
            "tz": float(tz),
            "alt": 0 if elevation is None or elevation <= UNKNOWN_ELEVATION
            else int(round(elevation))})
    sites = sorted(choose(cities, limit), key=lambda c: (c["region"], c["name"]))
    lines = ["# Predefined observing sites: name, region, latitude, longitude,",
             "# altitude (metres; 0 where the source gives none), time zone.",
             "# From KStars' citydb.sqlite (kstars-data, GPL-2+)."]
    for c in sites:
        s, d, m, sec = c["la"]
        lat = "%d°%02d'%02d\"%s" % (d, m, sec, "S" if s < 0 else "N")
        s, d, m, sec = c["lo"]
        lon = "%d°%02d'%02d\"%s" % (d, m, sec, "W" if s < 0 else "E")
        tz = "UTC%+g" % c["tz"]
        lines.append("%s, %s, %s, %s, %d, %s" % (c["name"], c["region"], lat, lon,
                                                 c["alt"], tz))
    data = ("\r\n".join(lines) + "\r\n").encode("cp1252")
    with open(argv[2], "wb") as f:
        f.write(data)
    print("sites: %d of %d cities (%d without a usable name or time zone)" % (
        len(sites), len(cities), dropped))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
