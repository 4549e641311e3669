"""Shared helpers of the source readers: constellation rows, the
constellation of a position, zones, text in Windows-1252.

The readers turn public catalogues into normalised tab-separated records that
the C++ converters (tools/convert-catalogs) write into the program's formats.
Angles in the intermediate files are radians, J2000 equinox.
"""
import math

# The library's circle constant; radians written to the files come from it so
# that the program's own conversions give back the source's degrees.
PI = 3.141592654

# Constellation rows 0..87: the alphabetical order of the IAU abbreviations,
# case ignored (records carry this index).
ROW_ABBREVIATIONS = (
    "And Ant Aps Aql Aqr Ara Ari Aur Boo Cae Cam Cap Car Cas Cen Cep Cet Cha "
    "Cir Cma Cmi Cnc Col Com Cra Crb Crt Cru Crv Cvn Cyg Del Dor Dra Equ Eri "
    "For Gem Gru Her Hor Hya Hyi Ind Lac Leo Lep Lib Lmi Lup Lyn Lyr Men Mic "
    "Mon Mus Nor Oct Oph Ori Pav Peg Per Phe Pic Psa Psc Pup Pyx Ret Scl Sco "
    "Sct Ser Sex Sge Sgr Tau Tel Tra Tri Tuc Uma Umi Vel Vir Vol Vul").split()
assert len(ROW_ABBREVIATIONS) == 88

# Latin names in row order (the boundary file is ordered by these).
ROW_LATIN = [
    "Andromeda", "Antlia", "Apus", "Aquila", "Aquarius", "Ara", "Aries",
    "Auriga", "Bootes", "Caelum", "Camelopardalis", "Capricornus", "Carina",
    "Cassiopeia", "Centaurus", "Cepheus", "Cetus", "Chamaeleon", "Circinus",
    "Canis Major", "Canis Minor", "Cancer", "Columba", "Coma Berenices",
    "Corona Australis", "Corona Borealis", "Crater", "Crux", "Corvus",
    "Canes Venatici", "Cygnus", "Delphinus", "Dorado", "Draco", "Equuleus",
    "Eridanus", "Fornax", "Gemini", "Grus", "Hercules", "Horologium", "Hydra",
    "Hydrus", "Indus", "Lacerta", "Leo", "Lepus", "Libra", "Leo Minor",
    "Lupus", "Lynx", "Lyra", "Mensa", "Microscopium", "Monoceros", "Musca",
    "Norma", "Octans", "Ophiuchus", "Orion", "Pavo", "Pegasus", "Perseus",
    "Phoenix", "Pictor", "Piscis Austrinus", "Pisces", "Puppis", "Pyxis",
    "Reticulum", "Sculptor", "Scorpius", "Scutum", "Serpens", "Sextans",
    "Sagitta", "Sagittarius", "Taurus", "Telescopium", "Triangulum Australe",
    "Triangulum", "Tucana", "Ursa Major", "Ursa Minor", "Vela", "Virgo",
    "Volans", "Vulpecula"]
assert len(ROW_LATIN) == 88

# Order of the boundary file's offset table, by lower-case abbreviation.
BOUNDARY_ORDER = (
    "and ant aps aqr aql ara ari aur boo cae cam cnc cvn cma cmi cap car cas "
    "cen cep cet cha cir col com cra crb crv crt cru cyg del dor dra equ eri "
    "for gem gru her hor hya hyi ind lac leo lmi lep lib lup lyn lyr men mic "
    "mon mus nor oct oph ori pav peg per phe pic psc psa pup pyx ret sge sgr "
    "sco scl sct ser sex tau tel tri tra tuc uma umi vel vir vol vul").split()
assert len(BOUNDARY_ORDER) == 88

_ROW_OF = {a.lower(): i for i, a in enumerate(ROW_ABBREVIATIONS)}
_ROW_OF_LATIN = {n.lower(): i for i, n in enumerate(ROW_LATIN)}


def row_of_abbreviation(abbreviation):
    """Row 0..87 of an IAU abbreviation in any case, or -1."""
    return _ROW_OF.get(abbreviation.strip().lower(), -1)


def row_of_latin(name):
    return _ROW_OF_LATIN.get(name.strip().lower(), -1)


def zone_of(ra, dec):
    """Zone hour*18+band of a J2000 position in radians: hour of right
    ascension 0..23, band 0..17 of 10 degrees from the north pole."""
    hour = int(math.floor(ra * 12.0 / PI)) % 24
    band = int(math.floor((PI / 2 - dec) * 18.0 / PI))
    return hour * 18 + min(max(band, 0), 17)


def _precession_matrix(jd_from, jd_to):
    """Rigid rotation of equatorial vectors between two mean equinoxes:
    IAU 1976 precession (Lieske et al. 1977, A&A 58, 1), valid for a few
    centuries around J2000."""
    t0 = (jd_from - 2451545.0) / 36525.0
    t = (jd_to - jd_from) / 36525.0
    as2r = math.pi / 648000.0
    w = 2306.2181 + 1.39656 * t0 - 0.000139 * t0 * t0
    zeta = (w + ((0.30188 - 0.000344 * t0) + 0.017998 * t) * t) * t * as2r
    z = (w + ((1.09468 + 0.000066 * t0) + 0.018203 * t) * t) * t * as2r
    theta = ((2004.3109 + (-0.85330 - 0.000217 * t0) * t0)
             + ((-0.42665 - 0.000217 * t0) - 0.041833 * t) * t) * t * as2r
    cz, sz = math.cos(zeta), math.sin(zeta)
    cZ, sZ = math.cos(z), math.sin(z)
    ct, st = math.cos(theta), math.sin(theta)
    return [[cz * ct * cZ - sz * sZ, -sz * ct * cZ - cz * sZ, -st * cZ],
            [cz * ct * sZ + sz * cZ, -sz * ct * sZ + cz * cZ, -st * sZ],
            [cz * st, -sz * st, ct]]


JD_J2000 = 2451545.0
JD_B1875 = 2405889.258550475
_TO_B1875 = _precession_matrix(JD_J2000, JD_B1875)


def precess_to_b1875(ra, dec):
    """J2000 (radians, true pi) to the B1875 equinox of the IAU boundaries."""
    v = (math.cos(dec) * math.cos(ra), math.cos(dec) * math.sin(ra),
         math.sin(dec))
    m = _TO_B1875
    x, y, z = (sum(m[i][k] * v[k] for k in range(3)) for i in range(3))
    return math.atan2(y, x) % (2 * math.pi), math.asin(max(-1.0, min(1.0, z)))


class ConstellationFinder:
    """Constellation of a position by the table of Roman (1987, PASP 99,
    695): rows of B1875 right ascension ranges above a lower declination,
    first match wins. Reads Stellarium's data/constellations_spans.dat."""

    def __init__(self, spans_path):
        self.rows = []
        with open(spans_path, encoding="ascii") as f:
            for line in f:
                parts = line.split()
                if len(parts) != 4 or line.startswith("#"):
                    continue
                ra1, ra2 = self._hours(parts[0]), self._hours(parts[1])
                dec = self._degrees(parts[2])
                row = row_of_abbreviation(parts[3])
                if row < 0:
                    raise ValueError("unknown constellation " + parts[3])
                self.rows.append((ra1, ra2, dec, row))
        if len(self.rows) < 300:
            raise ValueError("constellation table too short: %s" % spans_path)

    @staticmethod
    def _hours(text):
        h, m, s = (float(p) for p in text.split(":"))
        return h + m / 60.0 + s / 3600.0

    @staticmethod
    def _degrees(text):
        sign = -1.0 if text.startswith("-") else 1.0
        parts = [abs(float(p)) for p in text.lstrip("+-").split(":")]
        value = parts[0] + (parts[1] / 60.0 if len(parts) > 1 else 0.0)
        return sign * value

    def row_at(self, ra_deg, dec_deg):
        """Row 0..87 of the constellation at a J2000 position in degrees."""
        ra, dec = precess_to_b1875(math.radians(ra_deg), math.radians(dec_deg))
        ra_h = math.degrees(ra) / 15.0
        dec_d = math.degrees(dec)
        for ra1, ra2, lower, row in self.rows:
            if dec_d >= lower and ra1 <= ra_h < ra2:
                return row
        return -1


def cp1252(text, max_bytes):
    """Text as Windows-1252 bytes of at most max_bytes; characters the code
    page lacks become '?' (a name is never silently dropped)."""
    data = text.encode("cp1252", errors="replace")
    return data[:max_bytes]


def to_radians(degrees):
    """Degrees to the radians the library's own constant gives."""
    return degrees * PI / 180.0


def write_tsv(path, header, rows):
    """Tab-separated records; text fields are Windows-1252 with tabs and
    line ends replaced, so the C++ side reads them byte for byte."""
    with open(path, "wb") as f:
        f.write(("#" + "\t".join(header) + "\n").encode("ascii"))
        for row in rows:
            fields = []
            for v in row:
                if isinstance(v, bytes):
                    b = v
                elif isinstance(v, float):
                    b = repr(v).encode("ascii")
                else:
                    b = str(v).encode("cp1252", errors="replace")
                fields.append(b.replace(b"\t", b" ").replace(b"\n", b" ")
                              .replace(b"\r", b" "))
            f.write(b"\t".join(fields) + b"\n")
