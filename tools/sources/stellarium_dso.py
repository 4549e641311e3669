"""Reader of Stellarium's deep-sky catalogue nebulae/default/catalog.dat:
gzip over a Qt data stream (big-endian; reals as f64; a string is a u32 byte
length, 0xFFFFFFFF for none, then UTF-16BE), version "3.16"."""
import gzip
import struct

_U32_FIELDS_1 = ["ngc", "ic", "m", "c", "b", "sh2", "vdb", "rcw", "ldn", "lbn",
                 "cr", "mel", "pgc", "ugc"]


class _Stream:
    def __init__(self, data):
        self.data, self.pos = data, 0

    def u32(self):
        v = struct.unpack_from(">I", self.data, self.pos)[0]
        self.pos += 4
        return v

    def f64(self):
        v = struct.unpack_from(">d", self.data, self.pos)[0]
        self.pos += 8
        return v

    def text(self):
        n = self.u32()
        if n == 0xFFFFFFFF:
            return ""
        if n % 2 or self.pos + n > len(self.data):
            raise ValueError("bad string length at %d" % self.pos)
        v = self.data[self.pos:self.pos + n].decode("utf-16-be")
        self.pos += n
        return v


def read_catalog(path):
    with gzip.open(path, "rb") as f:
        return read_catalog_spans(f.read())[0]


def read_catalog_spans(data):
    """The records of the uncompressed catalogue bytes and the byte span of
    each. List of dicts with the fields the converters use: ngc, ic, m, ugc,
    pgc (0 = none), bmag, vmag (None = none), type (Stellarium's code),
    morph (morphological type text)."""
    s = _Stream(data)
    spans = []
    version, edition = s.text(), s.text()
    if not version.startswith("3."):
        raise ValueError("unsupported catalog version %r" % version)
    objects = []
    while s.pos < len(s.data):
        begin = s.pos
        o = {"id": s.u32(), "ra": s.f64(), "dec": s.f64()}
        b, v = s.f64(), s.f64()
        o["bmag"] = b if b < 99 else None
        o["vmag"] = v if v < 99 else None
        o["type"] = s.u32()
        o["morph"] = s.text()
        s.f64(), s.f64()   # axes, degrees
        s.u32()            # position angle
        for _ in range(6):  # z, z error, parallax, its error, distance, its error
            s.f64()
        for name in _U32_FIELDS_1:
            o[name] = s.u32()
        s.text()           # Ced
        s.u32(), s.u32()   # Arp, VV
        for _ in range(7):  # PK, PN G, SNR G, ACO, HCG, ESO, VdBH
            s.text()
        for _ in range(5):  # DWB, Tr, St, Ru, VdB-Ha
            s.u32()
        objects.append(o)
        spans.append((begin, s.pos))
    if s.pos != len(s.data):
        raise ValueError("catalog.dat does not end at a record boundary")
    return objects, spans
