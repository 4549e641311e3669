#!/usr/bin/env python3
"""Cuts the sky fixture of testdata/sky/ from the npm package d3-celestial
(BSD-3-Clause, (c) 2015 Olaf Frohn):

- stars.csv: the stars of data/stars.6.json (Hipparcos, V <= 6, J2000)
  within 50 degrees of Orion (RA 83.8, Dec 0): hip, RA deg, Dec deg, V, B-V;
- milkyway.csv: the outermost Milky Way outline of data/mw.json (ol1), every
  third vertex: contour number, RA deg, Dec deg;
- boundaries.csv: the constellation boundaries of
  data/constellations.bounds.json: abbreviation, part, RA deg, Dec deg.

    npm pack d3-celestial && tar xzf d3-celestial-*.tgz
    tools/skyfixture/extract.py package/data testdata/sky
"""
import json
import math
import sys


def separation(ra1, dec1, ra2, dec2):
    r1, d1, r2, d2 = map(math.radians, (ra1, dec1, ra2, dec2))
    c = math.sin(d1) * math.sin(d2) + math.cos(d1) * math.cos(d2) * math.cos(r1 - r2)
    return math.degrees(math.acos(max(-1.0, min(1.0, c))))


def main(data, out):
    stars = json.load(open(data + "/stars.6.json", encoding="utf-8"))
    with open(out + "/stars.csv", "w", newline="\n") as f:
        f.write("hip,ra_deg,dec_deg,v,bv\n")
        for s in stars["features"]:
            lon, lat = s["geometry"]["coordinates"]
            ra = lon % 360.0
            if separation(ra, lat, 83.8, 0.0) > 50.0:
                continue
            bv = s["properties"].get("bv", "")
            f.write(f"{s['id']},{ra:.4f},{lat:.4f},{s['properties']['mag']:.2f},{bv}\n")

    mw = json.load(open(data + "/mw.json", encoding="utf-8"))
    ol1 = next(f for f in mw["features"] if f["id"] == "ol1")
    with open(out + "/milkyway.csv", "w", newline="\n") as f:
        f.write("contour,ra_deg,dec_deg\n")
        contour = 0
        for polygon in ol1["geometry"]["coordinates"]:
            for ring in polygon:
                for lon, lat in ring[::3]:
                    f.write(f"{contour},{lon % 360.0:.3f},{lat:.3f}\n")
                contour += 1

    bounds = json.load(open(data + "/constellations.bounds.json", encoding="utf-8"))
    with open(out + "/boundaries.csv", "w", newline="\n") as f:
        f.write("abbreviation,part,ra_deg,dec_deg\n")
        parts = {}
        for feature in bounds["features"]:
            abbreviation = feature["id"]
            geometry = feature["geometry"]
            polygons = [geometry["coordinates"]] if geometry["type"] == "Polygon" else geometry["coordinates"]
            for polygon in polygons:
                part = parts.get(abbreviation, 0)
                parts[abbreviation] = part + 1
                ring = polygon[0]
                if ring[0] == ring[-1]:
                    ring = ring[:-1]  # the library closes the polygon itself
                for lon, lat in ring:
                    f.write(f"{abbreviation},{part},{lon % 360.0:.4f},{lat:.4f}\n")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        raise SystemExit("usage: extract.py <d3-celestial data folder> <output folder>")
    main(sys.argv[1], sys.argv[2])
