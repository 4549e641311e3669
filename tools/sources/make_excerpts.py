#!/usr/bin/env python3
"""Cuts the small source excerpts of tools/testdata/sky-sources from the
unpacked source packages (the scratch folder of tools/make-default-data).
Binary and database excerpts keep the sources' own record layouts.

Usage: make_excerpts.py UNPACKED_ROOT OUT_DIR
"""
import gzip
import json
import os
import shutil
import sqlite3
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import stellarium_dso  # noqa: E402

# Orion and Canis Major: Sirius, Betelgeuse, Rigel, Bellatrix, the belt, and
# HIP 5 stars near 0h for the zone seam.
HIPS = [32349, 27989, 24436, 25336, 26311, 26727, 25930, 33579, 30324, 1, 2, 3, 118321]
NGC_IDS = ["NGC0224", "NGC1976", "NGC0292", "IC0434", "NGC0080", "IC0080 NED01",
           "NGC5194", "M 45", "M 40", "NGC0317B", "NGC2237", "NGC2264"]
OUTLINES = ["M 42", "NGC 3372", "SH 2-275", "IC 434"]


def main(root, out):
    S = os.path.join(root, "usr/share")
    D3 = os.path.join(root, "package/data")
    os.makedirs(os.path.join(out, "stellarium/stars/default"), exist_ok=True)
    os.makedirs(os.path.join(out, "stellarium/data"), exist_ok=True)
    os.makedirs(os.path.join(out, "stellarium/nebulae/default"), exist_ok=True)
    os.makedirs(os.path.join(out, "d3"), exist_ok=True)
    os.makedirs(os.path.join(out, "kstars"), exist_ok=True)
    hips = set(HIPS)

    stars = json.load(open(os.path.join(D3, "stars.14.json"), encoding="utf-8"))
    stars["features"] = [f for f in stars["features"] if f["id"] in hips]
    json.dump(stars, open(os.path.join(out, "d3/stars.14.json"), "w"))
    names = json.load(open(os.path.join(D3, "starnames.json"), encoding="utf-8"))
    keep = {k: {x: v[x] for x in ("name", "bayer", "flam", "c", "desig") if x in v}
            for k, v in names.items() if int(k) in hips}
    json.dump(keep, open(os.path.join(out, "d3/starnames.json"), "w"), ensure_ascii=False)

    sd = os.path.join(S, "stellarium/stars/default")
    od = os.path.join(out, "stellarium/stars/default")
    for fn in ("cross-id.dat", "gcvs_hip_part.dat", "wds_hip_part.dat"):
        with open(os.path.join(sd, fn), encoding="utf-8") as f, \
                open(os.path.join(od, fn), "w", encoding="utf-8") as g:
            for line in f:
                first = line.split()[0] if line.split() else ""
                if line.startswith("#") or (first.isdigit() and int(first) in hips):
                    g.write(line)
    # HIP star file: the real 28-byte records of the chosen stars in one
    # level-0 file (all in zone 0), their spectral types renumbered.
    types = open(os.path.join(sd, "stars_hip_sp_0v0_4.cat"), encoding="utf-8").read().split("\n")
    new_types, records = [""], []
    for level in range(3):
        data = open(os.path.join(sd, "stars_%d_0v0_8.cat" % level), "rb").read()
        header = struct.unpack_from("<8i", data, 0)
        zones = 20 * 4 ** header[4]
        count = sum(struct.unpack_from("<%dI" % zones, data, 32))
        start = 32 + 4 * zones
        for i in range(count):
            r = bytearray(data[start + 28 * i:start + 28 * i + 28])
            if struct.unpack_from("<I", r, 0)[0] & 0xFFFFFF in hips:
                sp = types[struct.unpack_from("<H", r, 14)[0]]
                new_types.append(sp)
                struct.pack_into("<H", r, 14, len(new_types) - 1)
                records.append(bytes(r))
    header = struct.pack("<8i", -2090925046, 0, 0, 8, 0, -2000, 12800, 256)
    counts = [len(records)] + [0] * 19
    with open(os.path.join(od, "stars_0_0v0_8.cat"), "wb") as f:
        f.write(header + struct.pack("<20I", *counts) + b"".join(records))
    open(os.path.join(od, "stars_hip_sp_0v0_4.cat"), "w", encoding="utf-8").write("\n".join(new_types))

    shutil.copy(os.path.join(S, "stellarium/data/constellations_spans.dat"),
                os.path.join(out, "stellarium/data/"))
    with open(os.path.join(S, "xplanet/stars/BSC"), encoding="latin-1") as f, \
            open(os.path.join(out, "BSC"), "w", encoding="latin-1") as g:
        for line in f:
            if line.startswith("#") and len(line) < 80:
                g.write(line)
            elif any(line.rstrip().endswith(" %d" % s) for s in (151881, 113271, 131907, 112740)):
                g.write(line)

    # OpenNGC rows and the catalogue row with its licence.
    src = sqlite3.connect(os.path.join(S, "kstars/OpenNGC.kscat"))
    path = os.path.join(out, "kstars/OpenNGC.kscat")
    if os.path.exists(path):
        os.remove(path)
    dst = sqlite3.connect(path)
    for (sql,) in src.execute("select sql from sqlite_master where type='table' and name in ('cat','catalogs')"):
        dst.execute(sql)
    dst.executemany("insert into catalogs values (%s)" % ",".join("?" * 13),
                    src.execute("select * from catalogs").fetchall())
    rows = src.execute("select * from cat where catalog_identifier in (%s)" %
                       ",".join("?" * len(NGC_IDS)), NGC_IDS).fetchall()
    dst.executemany("insert into cat values (%s)" % ",".join("?" * 19), rows)
    dst.commit()

    # Stellarium catalog.dat: header and the raw records of the same objects.
    raw = gzip.open(os.path.join(S, "stellarium/nebulae/default/catalog.dat")).read()
    objs, spans = stellarium_dso.read_catalog_spans(raw)
    wanted = {("ngc", 224), ("ngc", 1976), ("ngc", 292), ("ic", 434), ("ngc", 5194),
              ("m", 45), ("m", 40), ("ngc", 2237), ("ngc", 2264)}
    body = [raw[a:b] for o, (a, b) in zip(objs, spans)
            if any(o[k] == n and (k != "m" or not o["ngc"]) for k, n in wanted)]
    with gzip.open(os.path.join(out, "stellarium/nebulae/default/catalog.dat"), "wb") as f:
        f.write(raw[:spans[0][0]] + b"".join(body))

    with open(os.path.join(S, "stellarium/nebulae/default/outlines.dat"), encoding="utf-8") as f, \
            open(os.path.join(out, "stellarium/nebulae/default/outlines.dat"), "w", encoding="utf-8") as g:
        on = False
        for line in f:
            parts = line.split()
            if len(parts) >= 3 and parts[2] == "start":
                on = " ".join(parts[3:]) in OUTLINES
            if on:
                g.write(line)

    with open(os.path.join(S, "kstars/cbounds.dat"), encoding="ascii") as f, \
            open(os.path.join(out, "kstars/cbounds.dat"), "w", encoding="ascii") as g:
        on = False
        for line in f:
            if line.startswith(":"):
                on = line.strip() in (":Orion", ":Serpens Caput", ":Serpens Cauda")
            if on:
                g.write(line)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.stderr.write(__doc__)
        sys.exit(2)
    main(sys.argv[1], sys.argv[2])
