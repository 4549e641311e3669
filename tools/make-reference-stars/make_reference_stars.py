#!/usr/bin/env python3
"""Writes helvo.vrs, the telescope's reference stars, from helvo.sao.

Takes the brightest stars that carry a proper name in helvo.sao (the names
the library's name search finds), at most COUNT of them, and writes one name
a line after a comment header, in Windows-1252 with CR LF line ends.

    tools/make-reference-stars/make_reference_stars.py data/helvo.sao data/helvo.vrs [COUNT]
"""
import struct
import sys

GROUPS = 260
RECORD = 26
LONGEST_NAME = 31  # the library's name buffer holds 31 bytes


def named_stars(data):
    offsets = struct.unpack_from("<%di" % GROUPS, data, 0)
    counts = struct.unpack_from("<%dh" % GROUPS, data, 4 * GROUPS)
    stars = []
    for g in range(GROUPS):
        for k in range(counts[g]):
            at = offsets[g] + RECORD * k
            sao, = struct.unpack_from("<i", data, at)
            magnitude, = struct.unpack_from("<f", data, at + 12)
            length = data[at + 21]
            name_at, = struct.unpack_from("<i", data, at + 22)
            if length <= 1:
                continue
            name = data[name_at:name_at + length - 1]
            if b"\0" in name or name.startswith(b"#") or len(name) > LONGEST_NAME:
                continue
            if not (-30 < magnitude < 30):
                continue
            stars.append((magnitude, sao, name))
    return stars


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    count = int(sys.argv[3]) if len(sys.argv) > 3 else 60
    with open(sys.argv[1], "rb") as f:
        data = f.read()
    stars = sorted(named_stars(data))[:count]
    lines = [b"# Valid reference stars for the telescope alignment: one SAO star name a line.",
             b"# Lines beginning with # are comments. At most 512 names are read."]
    lines += [name for _, _, name in stars]
    with open(sys.argv[2], "wb") as f:
        f.write(b"\r\n".join(lines) + b"\r\n")


if __name__ == "__main__":
    main()
