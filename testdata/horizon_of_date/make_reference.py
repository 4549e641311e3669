#!/usr/bin/python3
"""J2000 places of points of the horizon and of the zenith, seen from a site
at an instant, by python3-ephem (libastro): pressure 0, so no refraction.

The J2000 place of a direction comes from steering a FixedBody of epoch J2000
until ephem puts it at that azimuth and altitude (a few thousandths of an
arc second).
Prints C++ table rows: name, site, UT date, azimuth and altitude (degrees),
J2000 RA and Dec (degrees)."""
import math
import ephem

SITES = {
    "Paris": ("48:50:24", "2:23:00", 24),
    "Sydney": ("-33:52:00", "151:12:30", 40),
}
CASES = [
    ("Paris", "1990/03/10 22:00:00", [0, 75, 90, 160, 245, 310], True),
    ("Paris", "2026/12/15 03:30:00", [0, 75, 160, 180, 245, 310], True),
    ("Sydney", "2026/12/15 12:00:00", [20, 135, 200, 290], True),
    ("Sydney", "1990/03/10 10:00:00", [90, 180], True),
]


def j2000_of(obs, az, alt):
    # radec_of's frame is its own (the observer's epoch); differences in it
    # still steer the FixedBody of epoch J2000 onto the direction.
    target = obs.radec_of(math.radians(az), math.radians(alt))
    ra, dec = float(target[0]), float(target[1])
    body = ephem.FixedBody()
    body._epoch = ephem.J2000
    for _ in range(10):
        body._ra, body._dec = ra, dec
        body.compute(obs)
        seen = obs.radec_of(body.az, body.alt)
        ra = (ra + math.remainder(float(target[0]) - float(seen[0]), 2 * math.pi)) % (2 * math.pi)
        dec += float(target[1]) - float(seen[1])
    body._ra, body._dec = ra, dec
    body.compute(obs)
    return ra, dec, math.degrees(body.alt), math.degrees(body.az)


for site, when, azimuths, zenith in CASES:
    lat, lon, elev = SITES[site]
    obs = ephem.Observer()
    obs.lat, obs.lon, obs.elevation = lat, lon, elev
    obs.pressure = 0
    obs.date = when
    points = [(a, 0.0) for a in azimuths] + ([(0.0, 90.0)] if zenith else [])
    if site == "Paris" and when.startswith("2026"):
        points.append((180.0, 80.0))  # the telescope's all-sky view
        points.append((180.0, 0.75))  # the horizon view south, a 3 degree field
    for az, alt in points:
        ra, dec, check_alt, check_az = j2000_of(obs, az, alt)
        y, mo, d, h, mi, se = ephem.Date(when).tuple()
        name = f"{site} {y}-{mo:02d}-{d:02d} {h:02d}:{mi:02d} az {az:g} alt {alt:g}"
        print(f'    {{"{name}", k{site}, {{{d}, {mo}, {y}, {h}, {mi}, 0, {round(se)}}}, {az:g}, {alt:g}, '
              f'{math.degrees(ra):.7f}, {math.degrees(dec):.7f}}},')
