#!/usr/bin/env python3
"""Star source reader: joins the public star lists into one normalised record
per SAO star (stars.tsv) for the SAO zone and information files.

Sources (see data/README.md):
  d3-celestial data/stars.14.json      HIP, J2000 position, V magnitude
  d3-celestial data/starnames.json     HIP -> proper name
  stellarium stars/default/cross-id.dat HIP -> SAO
  stellarium stars/default/stars_[012]_0v0_8.cat + stars_hip_sp_0v0_4.cat
                                       HIP -> spectral type text
  stellarium gcvs_hip_part.dat / wds_hip_part.dat  variable / double by HIP
  xplanet stars/BSC                    SAO -> Flamsteed, Bayer, constellation;
                                       positions of bright stars lacking HIP
  stellarium data/constellations_spans.dat  constellation of a position

Usage: stars.py D3_DATA_DIR STELLARIUM_DIR XPLANET_BSC OUT.tsv
"""
import json
import math
import os
import re
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import skycommon  # noqa: E402

# Spectral letter -> code of the zone files (low four bits). Letters without
# a code of their own (S, D, L, T, ...) get code 3, "blank": a code of 0
# would stop every chart.
SPECTRAL_CODES = {"A": 1, "F": 2, "K": 4, "G": 5, "M": 6, "B": 7, "C": 9,
                  "R": 10, "N": 11, "O": 12, "W": 13, "P": 14}
UNKNOWN_SPECTRAL_CODE = 3

LUMINOSITY_CLASSES = ["I", "Ia", "Ib", "II", "IIa", "IIb", "III", "IIIa",
                      "IIIb", "IV", "IVa", "IVb", "V", "Va", "Vb"]
UNKNOWN_LUMINOSITY = 15  # "?"

GREEK_BSC = ["Alp", "Bet", "Gam", "Del", "Eps", "Zet", "Eta", "The", "Iot",
             "Kap", "Lam", "Mu", "Nu", "Xi", "Omi", "Pi", "Rho", "Sig", "Tau",
             "Ups", "Phi", "Chi", "Psi", "Ome"]

UNKNOWN_MAGNITUDE = -100  # stored magnitude x 10 meaning "not known"


def spectral_code(sp):
    """Code of the first spectral class letter of a type text such as
    'A1V+DA', 'kA2hA5mA7V', 'sdB', 'M1-M2Ia-Iab'; 3 when unknown."""
    s = sp.strip()
    m = re.match(r"^(?:sd|d|g|c|k[A-Z][0-9.]*h?)?([OBAFGKMCRNWPSDL])", s)
    if not m:
        return UNKNOWN_SPECTRAL_CODE
    return SPECTRAL_CODES.get(m.group(1), UNKNOWN_SPECTRAL_CODE)


def luminosity_class(sp):
    """Index of the first luminosity class in a spectral type, 15 unknown.
    'M1-M2Ia-Iab' -> Ia, 'G8III-IV' -> III, 'B8Iae' -> Ia, 'A1V+DA' -> V."""
    # The class follows the temperature subclass: search after the first
    # digit or letter of the class so that the 'I' of a prefix is not taken.
    m = re.search(r"[OBAFGKMCRNWS][0-9.]*(?:[-/][0-9.]+)?\s*"
                  r"(IV|V|III|II|I)(a(?!b)|b)?", sp)
    if not m:
        return UNKNOWN_LUMINOSITY
    text = m.group(1) + (m.group(2) or "")
    if text in LUMINOSITY_CLASSES:
        return LUMINOSITY_CLASSES.index(text)
    return LUMINOSITY_CLASSES.index(m.group(1))


def read_cross_ids(path):
    """HIP -> SAO (first SAO listed for the HIP, components included)."""
    sao = {}
    with open(path, encoding="ascii") as f:
        for line in f:
            if line.startswith("#"):
                continue
            parts = line.rstrip("\n").split("\t")
            if len(parts) < 3 or not parts[0].strip() or not parts[2].strip():
                continue
            hip, number = int(parts[0]), int(parts[2])
            if 0 < number <= 259999 and hip not in sao:
                sao[hip] = number
    return sao


def read_spectral_types(stars_dir):
    """HIP -> spectral type text from Stellarium's HIP star files: 28-byte
    records whose low 24 bits are the HIP number and whose u16 at offset 14
    indexes the spectral type list."""
    names_path = os.path.join(stars_dir, "stars_hip_sp_0v0_4.cat")
    with open(names_path, encoding="utf-8") as f:
        types = f.read().split("\n")
    result = {}
    for level in range(3):
        path = os.path.join(stars_dir, "stars_%d_0v0_8.cat" % level)
        if not os.path.exists(path):
            continue
        with open(path, "rb") as f:
            data = f.read()
        header = struct.unpack_from("<8i", data, 0)
        if header[0] != -2090925046 or header[1] != 0:
            raise ValueError("not a HIP star file: " + path)
        zones = 20 * 4 ** header[4]
        count = sum(struct.unpack_from("<%dI" % zones, data, 32))
        start = 32 + 4 * zones
        if start + 28 * count > len(data):
            raise ValueError("truncated star file: " + path)
        for i in range(count):
            offset = start + 28 * i
            hip = struct.unpack_from("<I", data, offset)[0] & 0xFFFFFF
            index = struct.unpack_from("<H", data, offset + 14)[0]
            if hip and 0 < index < len(types) and hip not in result:
                result[hip] = types[index]
    return result


def read_hip_set(path):
    hips = set()
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("#"):
                continue
            field = line.split()[0] if line.split() else ""
            if field.isdigit():
                hips.add(int(field))
    return hips


def read_bsc(path):
    """xplanet BSC: SAO -> (dec, ra_h, V, flamsteed, bayer, component, row)."""
    result = {}
    line_re = re.compile(r'^\s*(-?[\d.]+)\s+([\d.]+)\s+(-?[\d.]+)\s+"(.*)"\s+'
                         r'(\d+)\s+(\d+)\s+(\d+)\s*$')
    with open(path, encoding="latin-1") as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            m = line_re.match(line)
            if not m:
                raise ValueError("unexpected BSC line: " + line)
            dec, ra_h, vmag = float(m.group(1)), float(m.group(2)), float(m.group(3))
            name, sao = m.group(4).ljust(10), int(m.group(7))
            if sao <= 0:
                continue
            flam_text, greek, comp, const = name[0:3], name[3:6], name[6], name[7:10]
            flam = int(flam_text) if flam_text.strip().isdigit() else -1
            bayer = GREEK_BSC.index(greek.strip()) if greek.strip() in GREEK_BSC else -1
            component = int(comp) if comp.isdigit() and bayer >= 0 else -1
            row = skycommon.row_of_abbreviation(const) if const.strip() else -1
            result.setdefault(sao, (dec, ra_h, vmag, flam, bayer, component, row))
    return result


def cp1252_name(name):
    """A proper name as Windows-1252, at most 31 bytes; names the code page
    cannot hold whole are left out rather than shown with '?'."""
    try:
        data = name.strip().encode("cp1252")
    except UnicodeEncodeError:
        return b""
    if len(data) > 31:
        return b""
    return data


def magnitude_tenths(v):
    if v is None or math.isnan(v):
        return UNKNOWN_MAGNITUDE
    return max(-99, min(127, int(math.floor(v * 10.0 + 0.5))))


def build(d3_dir, stellarium_dir, bsc_path, finder):
    stars_dir = os.path.join(stellarium_dir, "stars", "default")
    sao_of = read_cross_ids(os.path.join(stars_dir, "cross-id.dat"))
    spectra = read_spectral_types(stars_dir)
    variables = read_hip_set(os.path.join(stars_dir, "gcvs_hip_part.dat"))
    doubles = read_hip_set(os.path.join(stars_dir, "wds_hip_part.dat"))
    bsc = read_bsc(bsc_path)
    with open(os.path.join(d3_dir, "stars.14.json"), encoding="utf-8") as f:
        features = json.load(f)["features"]
    with open(os.path.join(d3_dir, "starnames.json"), encoding="utf-8") as f:
        names = json.load(f)

    stars = {}  # SAO -> record dict
    for feature in features:
        hip = int(feature["id"])
        sao = sao_of.get(hip)
        if not sao:
            continue
        ra_deg, dec_deg = feature["geometry"]["coordinates"]
        ra_deg %= 360.0
        mag = feature["properties"].get("mag")
        mag = float(mag) if mag is not None else float("nan")
        old = stars.get(sao)
        if old is not None and not (mag < old["mag"]):
            continue  # components sharing one SAO number: keep the brightest
        sp = spectra.get(hip, "")
        info = names.get(str(hip), {})
        stars[sao] = {
            "ra": ra_deg, "dec": dec_deg, "mag": mag,
            "spcode": spectral_code(sp) if sp else UNKNOWN_SPECTRAL_CODE,
            "lum": luminosity_class(sp) if sp else UNKNOWN_LUMINOSITY,
            "var": 1 if hip in variables else 0,
            "mult": 1 if hip in doubles else 0,
            "name": cp1252_name(info.get("name", "")),
        }
    # Bright stars of the BSC without a Hipparcos entry in the chart list.
    for sao, (dec, ra_h, vmag, *_rest) in bsc.items():
        if sao not in stars:
            stars[sao] = {"ra": ra_h * 15.0, "dec": dec, "mag": vmag,
                          "spcode": UNKNOWN_SPECTRAL_CODE,
                          "lum": UNKNOWN_LUMINOSITY, "var": 0, "mult": 0,
                          "name": b""}
    rows = []
    for sao in sorted(stars):
        s = stars[sao]
        flam, bayer, component, row = -1, -1, -1, -1
        if sao in bsc:
            _d, _r, _v, flam, bayer, component, row = bsc[sao]
        if row < 0:
            row = finder.row_at(s["ra"], s["dec"])
        rows.append((sao, skycommon.to_radians(s["ra"]),
                     skycommon.to_radians(s["dec"]), magnitude_tenths(s["mag"]),
                     s["spcode"], flam, bayer, component, row,
                     repr(s["mag"]) if not math.isnan(s["mag"]) else "nan",
                     s["var"], s["mult"], s["lum"], s["name"]))
    return rows


HEADER = ["sao", "ra", "dec", "mag10", "spcode", "flamsteed", "bayer",
          "component", "constellation", "mag", "variable", "multiple",
          "luminosity", "name"]


def main(argv):
    if len(argv) != 5:
        sys.stderr.write(__doc__)
        return 2
    d3_dir, stellarium_dir, bsc_path, out_path = argv[1:]
    finder = skycommon.ConstellationFinder(
        os.path.join(stellarium_dir, "data", "constellations_spans.dat"))
    rows = build(d3_dir, stellarium_dir, bsc_path, finder)
    skycommon.write_tsv(out_path, HEADER, rows)
    named = sum(1 for r in rows if r[-1])
    print("stars: %d SAO stars, %d with a spectral type, %d with Bayer letter,"
          " %d with Flamsteed number, %d named" % (
              len(rows), sum(1 for r in rows if r[4] != UNKNOWN_SPECTRAL_CODE),
              sum(1 for r in rows if r[6] >= 0),
              sum(1 for r in rows if r[5] > 0), named))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
