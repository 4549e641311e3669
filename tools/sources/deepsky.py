#!/usr/bin/env python3
"""Deep-sky source reader: OpenNGC (the SQLite file OpenNGC.kscat of KStars)
joined with Stellarium's catalog.dat for Messier and UGC numbers, B and V
magnitudes, morphological types and finer object types. Writes one
normalised record per NGC/IC object (deepsky.tsv) for the deep-sky and
RNGC/IC files.

Usage: deepsky.py OpenNGC.kscat catalog.dat constellations_spans.dat OUT.tsv
"""
import math
import os
import re
import sqlite3
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import skycommon  # noqa: E402
import stellarium_dso  # noqa: E402

# OpenNGC object types as KStars stores them -> the program's object kinds.
KIND_OF_TYPE = {
    0: 1,     # star                       -> Simple Star
    17: 2,    # double star                -> Binary Star
    13: 4,    # asterism (a star group)    -> Multiple Star
    3: 10,    # open cluster
    4: 11,    # globular cluster
    5: 12,    # emission/reflection nebula -> Diffuse Nebulae
    7: 12,    # supernova remnant          -> Diffuse Nebulae (no kind of its own)
    6: 14,    # planetary nebula
    8: 8,     # galaxy
    14: 9,    # galaxy cluster
    15: 13,   # dark nebula
    255: 21,  # unknown / not found
}
# Stellarium types that name a kind OpenNGC's coarse type does not have.
STELLARIUM_CLUSTER_WITH_NEBULA = 16
STELLARIUM_QUASARS = (4, 25)

_ID_RE = re.compile(r"^(NGC|IC)(\d{4})([A-Z]*)(?: NED(\d+))?$")
_MESSIER_RE = re.compile(r"^M (\d+)$")
# Cross-identifications of OpenNGC's name lists: catalogue + number.
_CROSS_ID_RE = re.compile(r"^[A-Z][A-Za-z0-9]*[ +\-]?[0-9+\-. A-Za-z]*\d")


def split_identifier(identifier):
    """('NGC', 224, '', 0) of 'NGC0224'; ('IC', 80, '', 1) of 'IC0080 NED01';
    ('M', 40, '', 0) of 'M 40'; None otherwise."""
    m = _ID_RE.match(identifier)
    if m:
        return m.group(1), int(m.group(2)), m.group(3), int(m.group(4) or 0)
    m = _MESSIER_RE.match(identifier)
    if m:
        return "M", int(m.group(1)), "", 0
    return None


def is_cross_id(text):
    return bool(_CROSS_ID_RE.match(text)) and any(c.isdigit() for c in text) \
        and not text.startswith("30 Dor")


def fits(text, size):
    try:
        return len(text.encode("cp1252")) <= size
    except UnicodeEncodeError:
        return False


def real_or_empty(value):
    return "" if value is None or (isinstance(value, float) and math.isnan(value)) \
        else repr(float(value))


def build(kscat_path, catalog_path, finder):
    by_key = {}
    for o in stellarium_dso.read_catalog(catalog_path):
        if o["ngc"]:
            by_key.setdefault(("NGC", o["ngc"]), o)
        if o["ic"]:
            by_key.setdefault(("IC", o["ic"]), o)
        if o["m"] and not o["ngc"] and not o["ic"]:
            by_key.setdefault(("M", o["m"]), o)
    db = sqlite3.connect("file:%s?mode=ro" % kscat_path, uri=True)
    rows = []
    skipped = 0
    for (identifier, name, long_name, kstype, mag, major, minor, pa, ra, dec) in db.execute(
            "select catalog_identifier, name, long_name, type, magnitude, "
            "major_axis, minor_axis, position_angle, ra, dec from cat "
            "order by catalog_identifier"):
        parts = split_identifier(identifier)
        if parts is None:
            skipped += 1
            continue
        cat, number, suffix, component = parts
        # The Stellarium record of the catalogue number itself (not of a
        # lettered or NED component, which it does not list).
        st = by_key.get((cat, number)) if not suffix and not component else None
        kind = KIND_OF_TYPE.get(kstype, 21)
        if st is not None:
            if st["type"] == STELLARIUM_CLUSTER_WITH_NEBULA and kind in (10, 12):
                kind = 15
            elif st["type"] in STELLARIUM_QUASARS:
                kind = 19
        messier = st["m"] if st is not None else 0
        if cat == "M":
            messier = number
        ugc = st["ugc"] if st is not None and 0 < st["ugc"] <= 32767 else 0
        pgc = st["pgc"] if st is not None else 0
        names = [t.strip() for t in (long_name or "").split(",") if t.strip()]
        if not pgc:
            for t in names:
                m = re.match(r"^PGC (\d+)$", t)
                if m:
                    pgc = int(m.group(1))
        common = [t for t in names if not is_cross_id(t)]
        own = "%s %d%s" % (cat, number, suffix)
        cross = [t for t in names if is_cross_id(t) and t != own and fits(t, 14)]
        if messier and cat != "M":
            cross.insert(0, "M %d" % messier)
        if ugc and "UGC %d" % ugc not in cross:
            cross.append("UGC %d" % ugc)
        same = next((t for t in cross if re.match(r"^(NGC|IC) \d+[A-Z]?$", t)
                     and t != own and fits(t, 11)), "")
        common_short = next((t for t in common if fits(t, 20)), "")
        remarks = [t for t in common if fits(t, 32)][:2]
        remarks += [""] * (2 - len(remarks))
        morph = st["morph"].strip() if st is not None else ""
        description = morph if fits(morph, 8) else ""
        designation = "%d%s" % (number, suffix) + ("-%d" % component if component else "")
        vmag = st["vmag"] if st is not None else None
        bmag = st["bmag"] if st is not None else None
        row = finder.row_at(ra, dec)
        rows.append((
            {"NGC": 1, "IC": 2, "M": 3}[cat], number, suffix, component,
            designation, kind, messier, ugc, pgc, row,
            skycommon.to_radians(ra % 360.0), skycommon.to_radians(dec),
            real_or_empty(mag), real_or_empty(vmag), real_or_empty(bmag),
            real_or_empty(major), real_or_empty(minor),
            int(round(pa)) if pa is not None else -1,
            common_short, description, "|".join(cross[:6]),
            remarks[0], remarks[1], same,
            1 if (cat != "M" and not suffix and not component) else 0))
    return rows, skipped


HEADER = ["catalogue", "number", "suffix", "component", "designation", "kind",
          "messier", "ugc", "pgc", "constellation", "ra", "dec", "mag",
          "vmag", "bmag", "size1", "size2", "pa", "common", "description",
          "ids", "remark1", "remark2", "same", "dreyer"]


def main(argv):
    if len(argv) != 5:
        sys.stderr.write(__doc__)
        return 2
    finder = skycommon.ConstellationFinder(argv[3])
    rows, skipped = build(argv[1], argv[2], finder)
    skycommon.write_tsv(argv[4], HEADER, rows)
    kinds = {}
    for r in rows:
        kinds[r[5]] = kinds.get(r[5], 0) + 1
    print("deep sky: %d objects (%d NGC, %d IC, %d Messier-only), %d with a "
          "Messier number; %d rows without an NGC/IC identifier left out" % (
              len(rows), sum(r[0] == 1 for r in rows), sum(r[0] == 2 for r in rows),
              sum(r[0] == 3 for r in rows), sum(r[6] > 0 for r in rows), skipped))
    print("deep sky per kind: " + ", ".join(
        "%d: %d" % (k, kinds[k]) for k in sorted(kinds)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
