#!/usr/bin/env python3
"""Turns records of an MPC CometEls JSON file (as KStars ships it in
cometels.json.gz) into MPC one-line comet elements.

usage: cometels_to_mpc.py cometels.json.gz NAME [NAME ...] > comets.txt

Each NAME is matched against Designation_and_name (exact). Columns follow
the MPC one-line comet format: number and orbit type 1-5, provisional
designation 6-12, perihelion date 15-29, q 31-39, e 42-49, peri 52-59,
node 62-69, incl 72-79, epoch 82-89, H 92-95, G 97-100, name 103-158,
reference 160-168.
"""
import gzip
import json
import sys


def line(r):
    number = f"{r['Comet_num']:04d}" if 'Comet_num' in r else "    "
    desig = r.get('Provisional_packed_desig', '')
    text = f"{number}{r['Orbit_type']}{desig:<7}  "
    text += f"{r['Year_of_perihelion']:04d} {r['Month_of_perihelion']:02d} {r['Day_of_perihelion']:7.4f}"
    text += f" {r['Perihelion_dist']:9.6f}  {r['e']:8.6f}  {r['Peri']:8.4f}  {r['Node']:8.4f}"
    epoch = (f"{r['Epoch_year']:04d}{r['Epoch_month']:02d}{r['Epoch_day']:02d}"
             if 'Epoch_year' in r else " " * 8)
    text += f"  {r['i']:8.4f}  {epoch}"
    text += f"  {r['H']:4.1f} {r['G']:4.1f}  {r['Designation_and_name']:<56} {r.get('Ref', ''):<9}"
    return text


def main():
    records = json.load(gzip.open(sys.argv[1]))
    wanted = sys.argv[2:]
    for name in wanted:
        for r in records:
            if r.get('Designation_and_name') == name:
                print(line(r))
                break
        else:
            sys.exit(f"not found: {name}")


if __name__ == '__main__':
    main()
