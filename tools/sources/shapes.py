#!/usr/bin/env python3
"""Outline sources: constellation boundaries (KStars cbounds.dat), the Milky
Way (d3-celestial mw.json) and extended-object outlines (Stellarium
outlines.dat, named as the RNGC/IC file names the objects through
OpenNGC). Writes normalised vertex lists (radians, J2000):

  bounds.tsv    row per vertex: constellation row, RA, Dec (in boundary-file order)
  milkyway.tsv  row per vertex: contour, RA, Dec
  outlines.tsv  row per vertex: object name, contour, flags, RA, Dec

Usage:
  shapes.py bounds cbounds.dat OUT.tsv [--partial]
  shapes.py milkyway mw.json MAX_POINTS OUT.tsv
  shapes.py outlines outlines.dat OpenNGC.kscat OUT.tsv
"""
import json
import math
import os
import re
import sqlite3
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import skycommon  # noqa: E402


# ---------------------------------------------------------------- boundaries

def read_cbounds(path):
    """Latin name -> list of (RA hours, Dec degrees), closed polygons."""
    blocks, name = {}, None
    with open(path, encoding="ascii") as f:
        for line in f:
            line = line.strip()
            if not line:
                continue
            if line.startswith(":"):
                name = line[1:].strip()
                blocks[name] = []
            else:
                parts = line.split()
                blocks[name].append((float(parts[0]), float(parts[1])))
    return blocks


def open_polygon(points):
    """Drops the closing vertex: the reader closes a boundary itself."""
    if len(points) > 1 and points[0] == points[-1]:
        return points[:-1]
    return points


def boundary_entries(blocks, partial=False):
    """88 vertex lists (radians) in boundary-file order. Serpens: Caput,
    one (0, 0) separator, Cauda; the reader closes only the part after the
    separator, so Caput keeps its closing vertex."""
    entries = []
    for abbreviation in skycommon.BOUNDARY_ORDER:
        row = skycommon.row_of_abbreviation(abbreviation)
        latin = skycommon.ROW_LATIN[row]
        if partial and latin not in blocks and "Serpens Caput" not in blocks:
            entries.append([])
            continue
        if partial and latin not in blocks and latin != "Serpens":
            entries.append([])
            continue
        if latin == "Serpens":
            caput = blocks["Serpens Caput"]
            if caput[0] != caput[-1]:
                caput = caput + [caput[0]]
            cauda = open_polygon(blocks["Serpens Cauda"])
            vertices = [_rad(p) for p in caput] + [(0.0, 0.0)] + \
                [_rad(p) for p in cauda]
        else:
            vertices = [_rad(p) for p in open_polygon(blocks[latin])]
        if len(vertices) > 32767:
            raise ValueError("too many vertices for " + latin)
        entries.append(vertices)
    return entries


def _rad(point):
    ra_h, dec = point
    return (skycommon.to_radians((ra_h * 15.0) % 360.0), skycommon.to_radians(dec))


# ----------------------------------------------------------------- Milky Way

def _tangent(points):
    """Planar coordinates (east, north in degrees) about the ring's mean
    direction, so that thinning and winding are measured without the
    distortion or the 0h seam of right ascension."""
    vx = vy = vz = 0.0
    for ra, dec in points:
        r, d = math.radians(ra), math.radians(dec)
        vx += math.cos(d) * math.cos(r)
        vy += math.cos(d) * math.sin(r)
        vz += math.sin(d)
    norm = math.sqrt(vx * vx + vy * vy + vz * vz)
    if norm < 1e-9:
        return None
    ra0 = math.atan2(vy, vx)
    dec0 = math.asin(vz / norm)
    out = []
    for ra, dec in points:
        r, d = math.radians(ra), math.radians(dec)
        c = math.sin(dec0) * math.sin(d) + math.cos(dec0) * math.cos(d) * math.cos(r - ra0)
        if c <= 0.05:
            return None  # not a small ring: no single tangent plane
        x = math.cos(d) * math.sin(r - ra0) / c
        y = (math.cos(dec0) * math.sin(d) - math.sin(dec0) * math.cos(d) * math.cos(r - ra0)) / c
        out.append((math.degrees(x), math.degrees(y)))
    return out


def _angle(a, b):
    """Angular distance in degrees between (RA, Dec) degree pairs."""
    ra1, d1, ra2, d2 = (math.radians(v) for v in (a[0], a[1], b[0], b[1]))
    c = math.sin(d1) * math.sin(d2) + math.cos(d1) * math.cos(d2) * math.cos(ra1 - ra2)
    return math.degrees(math.acos(max(-1.0, min(1.0, c))))


def _cross_track(p, a, b):
    """Distance in degrees of p from the great circle through a and b."""
    def vec(q):
        r, d = math.radians(q[0]), math.radians(q[1])
        return (math.cos(d) * math.cos(r), math.cos(d) * math.sin(r), math.sin(d))
    va, vb, vp = vec(a), vec(b), vec(p)
    n = (va[1] * vb[2] - va[2] * vb[1], va[2] * vb[0] - va[0] * vb[2],
         va[0] * vb[1] - va[1] * vb[0])
    nn = math.sqrt(sum(c * c for c in n))
    if nn < 1e-12:
        return _angle(p, a)
    return abs(math.degrees(math.asin(max(-1.0, min(1.0, sum(n[i] * vp[i] for i in range(3)) / nn)))))


def thin(points, tolerance):
    """Douglas-Peucker on the sphere, for a closed ring: keeps the vertices
    that move the outline by more than `tolerance` degrees."""
    n = len(points)
    if n <= 4:
        return points
    # Split the ring at its first vertex and the vertex farthest from it.
    far = max(range(n), key=lambda i: _angle(points[0], points[i]))
    keep = [False] * n
    keep[0] = keep[far] = True
    stack = [(0, far), (far, n)]
    while stack:
        i, j = stack.pop()
        end = points[j % n]
        best, index = -1.0, -1
        for k in range(i + 1, j):
            d = _cross_track(points[k], points[i], end)
            if d > best:
                best, index = d, k
        if index >= 0 and best > tolerance:
            keep[index] = True
            stack.append((i, index))
            stack.append((index, j))
    return [p for p, k in zip(points, keep) if k]


def galactic_latitude(ra_deg, dec_deg):
    """Galactic latitude (degrees) of a J2000 position; pole at RA 192.85948,
    Dec 27.12825 (the J2000 values of the IAU 1958 system)."""
    ra, dec = math.radians(ra_deg), math.radians(dec_deg)
    rp, dp = math.radians(192.85948), math.radians(27.12825)
    s = math.sin(dec) * math.sin(dp) + math.cos(dec) * math.cos(dp) * math.cos(ra - rp)
    return math.degrees(math.asin(max(-1.0, min(1.0, s))))


def _offset(point, east, north):
    ra, dec = point
    return ((ra + east / max(math.cos(math.radians(dec)), 1e-6)) % 360.0,
            max(-90.0, min(90.0, dec + north)))


def milky_way_on_right(ring):
    """True when, travelling the ring as drawn on a chart (east on the left,
    north up), the galactic plane lies on the right more often than not."""
    right = left = 0
    for a, b in zip(ring, ring[1:] + ring[:1]):
        dra = ((b[0] - a[0] + 180.0) % 360.0) - 180.0
        de = dra * math.cos(math.radians((a[1] + b[1]) / 2))
        dn = b[1] - a[1]
        length = math.hypot(de, dn)
        if length < 1e-9:
            continue
        mid = _offset(a, de / 2, dn / 2)
        # Right of travel on the chart is (-north, east) in sky terms.
        r = _offset(mid, -dn / length * 0.5, de / length * 0.5)
        l = _offset(mid, dn / length * 0.5, -de / length * 0.5)
        if abs(galactic_latitude(*r)) < abs(galactic_latitude(*l)):
            right += 1
        else:
            left += 1
    return right >= left


def encloses_on_right(ring):
    """True when a small ring, drawn on a chart, turns clockwise: its
    enclosed area lies on the right of travel. The chart shows east on the
    left and north up, so the screen's shoelace sign equals that of
    (east, north) offsets."""
    plane = _tangent(ring)
    if plane is None:
        return None
    area = 0.0
    for (x1, y1), (x2, y2) in zip(plane, plane[1:] + plane[:1]):
        area += x1 * y2 - x2 * y1
    # The chart draws east (x) to the left with north up, which turns the
    # sky's winding over: a ring that is anticlockwise in (east, north), a
    # positive area, is clockwise on the chart.
    return area > 0


def milky_way_contours(mw_path, max_points):
    """Rings of d3-celestial's brightest-outline level ol1 (one polygon: the
    band's two edges, then the dark holes), thinned to at most max_points
    points. The first contour has the Milky Way on its right, the later
    ones on their left."""
    with open(mw_path, encoding="utf-8") as f:
        features = {x["id"]: x for x in json.load(f)["features"]}
    polygon = features["ol1"]["geometry"]["coordinates"][0]
    rings = []
    for ring in polygon:
        pts = [((p[0]) % 360.0, p[1]) for p in ring]
        if len(pts) > 1 and pts[0] == pts[-1]:
            pts = pts[:-1]
        rings.append(pts)
    # Few contours: the two edges and the holes big enough to be seen on a
    # wide chart; the renderer fills at most 64 regions.
    rings = rings[:2] + sorted((r for r in rings[2:] if len(r) >= 100),
                               key=len, reverse=True)
    lo, hi = 0.0, 5.0
    for _ in range(30):
        mid = (lo + hi) / 2
        if sum(len(thin(r, mid)) for r in rings) > max_points:
            lo = mid
        else:
            hi = mid
    thinned = [thin(r, hi) for r in rings]
    thinned = [r for r in thinned if len(r) >= 4]
    out = []
    for index, ring in enumerate(thinned):
        if index < 2:
            on_right = milky_way_on_right(ring)
            want_right = index == 0
        else:
            # A hole: the Milky Way is outside it, so it must be on the left,
            # which is the hole's own area on the right.
            on_right = encloses_on_right(ring)
            want_right = True
        if on_right is not None and on_right != want_right:
            ring = ring[::-1]
        out.append(ring)
    # The second edge bounds the band from the other side: the band must lie
    # on its left, as for every later contour.
    if len(out) > 1 and milky_way_on_right(out[1]):
        out[1] = out[1][::-1]
    return out, hi


# ------------------------------------------------------- extended objects

# Outlines of the program's named extended objects, by the source's
# designation -> the short name under which the program asks for them.
NAMED_OUTLINES = {"SH 2-275": "Rosette", "NGC 2264": "Cone",
                  "NGC 3372": "Carenae", "PGC 17223": "LMC", "NGC 292": "SMC"}

MAX_CONTOURS = 32
MAX_POINTS_PER_CONTOUR = 512
MAX_VALUES = 1024       # one marker + two values per point, per contour
MAX_NAME_BYTES = 1024   # all names joined by '#', with the terminating zero


def read_outlines(path):
    """List of (designation, [(RA h, Dec deg), ...]) per contour."""
    contours, current, name = [], None, None
    with open(path, encoding="utf-8") as f:
        for line in f:
            parts = line.split()
            if len(parts) < 3 or line.lstrip().startswith("#"):
                continue
            ra, dec, kind = float(parts[0]), float(parts[1]), parts[2]
            if kind == "start":
                name = " ".join(parts[3:])
                current = [(ra, dec)]
            elif kind in ("vertex", "end") and current is not None:
                current.append((ra, dec))
                if kind == "end":
                    contours.append((name, current))
                    current = None
    return contours


def rngcic_name_of(designation, messier_names):
    """The name the RNGC/IC reader gives the object: 'NGC 1976' for 'M 42';
    None when that reader does not designate it."""
    d = re.sub(r"\s+", " ", designation.strip()).upper()
    m = re.match(r"^M (\d+)$", d)
    if m:
        return messier_names.get(int(m.group(1)))
    m = re.match(r"^(NGC|IC) (\d+)([A-Z]?)$", d)
    if m:
        return "%s %d%s" % (m.group(1), int(m.group(2)), m.group(3))
    return None


def messier_names(kscat_path):
    """Messier number -> 'NGC n' / 'IC n' from OpenNGC's identifiers."""
    db = sqlite3.connect("file:%s?mode=ro" % kscat_path, uri=True)
    result = {}
    for name, identifier in db.execute(
            "select name, catalog_identifier from cat where name like 'M %'"):
        m = re.match(r"^(NGC|IC)(\d{4})$", identifier)
        mm = re.match(r"^M (\d+)$", name)
        if m and mm:
            result[int(mm.group(1))] = "%s %d" % (m.group(1), int(m.group(2)))
    return result


def catalogue_places(kscat_path):
    """'NGC n' / 'IC n' -> (RA deg, Dec deg, major axis arcmin or 0)."""
    db = sqlite3.connect("file:%s?mode=ro" % kscat_path, uri=True)
    result = {}
    for identifier, ra, dec, major in db.execute(
            "select catalog_identifier, ra, dec, major_axis from cat"):
        m = re.match(r"^(NGC|IC)(\d{4})([A-Z]?)$", identifier)
        if m and ra is not None and dec is not None:
            result["%s %d%s" % (m.group(1), int(m.group(2)), m.group(3))] = \
                (ra % 360.0, dec, major or 0.0)
    return result


def contour_centre(points):
    """Mean direction (RA, Dec degrees) of a contour's vertices."""
    x = y = z = 0.0
    for ra, dec in points:
        r, d = math.radians(ra), math.radians(dec)
        x += math.cos(d) * math.cos(r)
        y += math.cos(d) * math.sin(r)
        z += math.sin(d)
    n = math.sqrt(x * x + y * y + z * z) or 1.0
    return math.degrees(math.atan2(y, x)) % 360.0, math.degrees(math.asin(z / n))


def misplaced(name, points, places):
    """How far (degrees) a contour lies from the catalogue object it is named
    after, when farther than the object could reach (two major axes, at
    least 2 degrees); None when it fits or the object has no place."""
    place = places.get(name)
    if place is None:
        return None
    distance = _angle(contour_centre(points), place[:2])
    return distance if distance > max(2.0, 2.0 * place[2] / 60.0) else None


def outline_objects(outlines_path, kscat_path):
    """Ordered list of (name, [contour points in degrees]) within the
    format's limits, and the designations left out. A contour lying far from
    the object its designation names (Stellarium's "NGC 1978" in Orion, an
    LMC cluster) is left out rather than drawn in the wrong sky."""
    by_messier = messier_names(kscat_path)
    places = catalogue_places(kscat_path)
    objects, order, left_out = {}, [], []
    for designation, points in read_outlines(outlines_path):
        names = []
        rn = rngcic_name_of(designation, by_messier)
        pts = [((ra * 15.0) % 360.0, dec) for ra, dec in points]
        if rn:
            distance = misplaced(rn, pts, places)
            if distance is not None:
                left_out.append("%s (outline %.0f deg from the object)" % (designation.strip(), distance))
                continue
            names.append(rn)
        key = re.sub(r"\s+", " ", designation.strip()).upper()
        if key in NAMED_OUTLINES:
            names.append(NAMED_OUTLINES[key])
        if not names:
            left_out.append(designation.strip())
        if len(pts) > 1 and pts[0] == pts[-1]:
            pts = pts[:-1]
        for n in names:
            if n not in objects:
                objects[n] = []
                order.append(n)
            objects[n].append(pts)
    result, joined = [], 0
    for name in order:
        contours = objects[name][:MAX_CONTOURS]
        thinned = []
        values = 0
        for c in contours:
            c = c[:MAX_POINTS_PER_CONTOUR] if len(c) <= MAX_POINTS_PER_CONTOUR \
                else c[::math.ceil(len(c) / MAX_POINTS_PER_CONTOUR)]
            if values + 1 + 2 * len(c) > MAX_VALUES:
                break
            values += 1 + 2 * len(c)
            thinned.append(c)
        size = len(name.encode("cp1252"))
        if joined + size + (1 if joined else 0) + 1 > MAX_NAME_BYTES or size > 63:
            left_out.append(name)
            continue
        joined += size + (1 if joined else 0)
        result.append((name, thinned))
    return result, left_out


def contour_flags(points):
    """Filled contour (bit 0) with the inside on the right (bit 2) or on
    the left (bit 3) as the chart draws it."""
    on_right = encloses_on_right(points)
    if on_right is None:
        return 1
    return 1 | (4 if on_right else 8)


# ------------------------------------------------------------------- main

def main(argv):
    if len(argv) >= 2 and argv[1] == "bounds" and len(argv) in (4, 5):
        # --partial: an excerpt; constellations it lacks are left out.
        entries = boundary_entries(read_cbounds(argv[2]), partial=len(argv) == 5)
        rows = [(skycommon.row_of_abbreviation(skycommon.BOUNDARY_ORDER[e]), ra, dec)
                for e, vs in enumerate(entries) for ra, dec in vs]
        skycommon.write_tsv(argv[3], ["row", "ra", "dec"], rows)
        print("boundaries: 88 constellations, %d vertices" % len(rows))
        return 0
    if len(argv) >= 2 and argv[1] == "milkyway" and len(argv) == 5:
        contours, tolerance = milky_way_contours(argv[2], int(argv[3]))
        rows = [(c, skycommon.to_radians(ra), skycommon.to_radians(dec))
                for c, ring in enumerate(contours) for ra, dec in ring]
        skycommon.write_tsv(argv[4], ["contour", "ra", "dec"], rows)
        print("milky way: %d contours, %d points (thinned at %.3f deg)" % (
            len(contours), len(rows), tolerance))
        return 0
    if len(argv) >= 2 and argv[1] == "outlines" and len(argv) == 5:
        objects, left_out = outline_objects(argv[2], argv[3])
        rows = []
        for name, contours in objects:
            for c, pts in enumerate(contours):
                flags = contour_flags(pts)
                for ra, dec in pts:
                    rows.append((name, c, flags, skycommon.to_radians(ra),
                                 skycommon.to_radians(dec)))
        skycommon.write_tsv(argv[4], ["name", "contour", "flags", "ra", "dec"], rows)
        print("outlines: %d objects, %d contours, %d points; left out (not "
              "designated by the RNGC/IC file, or misplaced): %s" % (
                  len(objects), sum(len(c) for _n, c in objects), len(rows),
                  ", ".join(left_out)))
        return 0
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
