#!/usr/bin/env python3
"""The include graph of the program's folders, checked against its layers.

Reads every source and header of kivraw/<folder>/ (tests excluded: a test may
reach any folder through its test support) and follows the quoted includes
that name another folder ("chart/View.h"). The layers, lowest first, are the
table kivraw/layers.txt, which the build reads too (one library per folder):

    settings < chart < subsystems < mainwindow

A folder may include the folders its line names and whatever those reach;
every other cross-folder include is an error, as is a line naming a folder
not declared before it (so the folders form a directed graph without a
cycle). Prints the counts, and with --check exits non-zero on an error,
naming each offending include.
"""
import argparse
import os
import re
import sys

SUBSYSTEMS = ["objectinfo", "options", "printing", "solarsystem", "asteroids",
              "images", "telescope", "planner"]


def read_table(root):
    """The table's lines as (folder, [folders named]), lowest first."""
    table = []
    with open(os.path.join(root, "layers.txt"), encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            folder, _, named = line.partition(":")
            table.append((folder.strip(), named.split()))
    return table


def declared_reach(table):
    """Each folder's reach, and the table's own faults (a line naming a
    folder not declared before it)."""
    reach, faults = {}, []
    for folder, deps in table:
        folder_reach = set()
        for d in deps:
            if d not in reach:
                faults.append("%s lists %s, which is not declared before it" % (folder, d))
                continue
            folder_reach.add(d)
            folder_reach |= reach[d]
        reach[folder] = folder_reach
    return reach, faults


INCLUDE = re.compile(r'^\s*#\s*include\s+"([A-Za-z_]+)/([^"]+)"', re.M)


def program_files(base):
    """The sources and headers below `base`, its tests left out."""
    for dirpath, dirnames, filenames in os.walk(base):
        dirnames[:] = [d for d in dirnames if d != "tests"]
        for name in sorted(filenames):
            if name.endswith((".h", ".cpp")):
                yield os.path.join(dirpath, name)


def edges(root, folders):
    """(from folder, to folder, file, included path) for each cross-folder include."""
    found = []
    for folder in folders:
        for path in program_files(os.path.join(root, folder)):
            with open(path, encoding="utf-8", errors="replace") as f:
                text = f.read()
            for m in INCLUDE.finditer(text):
                target = m.group(1)
                if target in folders and target != folder:
                    found.append((folder, target, os.path.relpath(path, root),
                                  m.group(1) + "/" + m.group(2)))
    return found


def strongly_connected(nodes, graph):
    """Tarjan's components, each a sorted list of nodes."""
    index, low, stack, on, out = {}, {}, [], set(), []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        for w in sorted(graph.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            comp = []
            while True:
                w = stack.pop()
                on.discard(w)
                comp.append(w)
                if w == v:
                    break
            out.append(sorted(comp))

    for v in sorted(nodes):
        if v not in index:
            visit(v)
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("root", nargs="?",
                        default=os.path.join(os.path.dirname(__file__), "..", "..", "kivraw"))
    parser.add_argument("--check", action="store_true", help="exit 1 on a forbidden include")
    args = parser.parse_args()

    table = read_table(args.root)
    order = {folder: i for i, (folder, _) in enumerate(table)}
    reach, faults = declared_reach(table)
    found = edges(args.root, order)
    pairs = {}
    for a, b, _, _ in found:
        pairs[(a, b)] = pairs.get((a, b), 0) + 1
    sub_pairs = {p: n for p, n in pairs.items() if p[0] in SUBSYSTEMS and p[1] in SUBSYSTEMS}
    graph = {}
    for a, b in sub_pairs:
        graph.setdefault(a, set()).add(b)
    comps = [c for c in strongly_connected(SUBSYSTEMS, graph) if len(c) > 1]
    both_ways = sorted({tuple(sorted(p)) for p in sub_pairs if (p[1], p[0]) in sub_pairs})

    print("cross-folder includes: %d" % len(found))
    print("cross-subsystem includes: %d in %d folder pairs" %
          (sum(sub_pairs.values()), len(sub_pairs)))
    for (a, b), n in sorted(sub_pairs.items()):
        print("  %-12s -> %-12s %3d" % (a, b, n))
    print("pairs both ways: %d %s" % (len(both_ways), " ".join("%s<->%s" % p for p in both_ways)))
    print("cycles (strongly connected groups of subsystems): %d %s" %
          (len(comps), " ".join("{" + ",".join(c) + "}" for c in comps)))

    errors = []
    for a, b, path, inc in found:
        if b in reach[a]:
            continue
        if order[b] > order[a]:
            errors.append("%s includes %s: a folder above it" % (path, inc))
        else:
            errors.append("%s includes %s: %s may not reach %s" % (path, inc, a, b))
    errors.extend(faults)
    print("forbidden includes: %d" % len(errors))
    for e in errors:
        print("  " + e)
    if args.check and errors:
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
