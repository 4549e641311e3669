#!/usr/bin/env python3
"""Counts the program's mutable state, folder by folder.

Reads every source and header of kivraw/<folder>/ (tests and test support
excluded) with comments, strings and preprocessor lines removed, and follows
the braces to tell namespace, class and function scopes apart. It counts:

  namespace  variables defined at namespace scope (or `inline static` class
             members) that are neither `const` nor `constexpr`;
  inline     those of them that are `inline` variables in a header;
  local      function-local `static` variables that are neither `const`
             nor `constexpr`;
  windows    the function-local statics that hold a window (a type named
             fm...), and among them the raw pointers (`static fmX* p`).

A reader of braces, not a compiler: a variable written as `T name(args);` at
namespace scope reads as a function declaration and is not counted. Prints a
table; with --list, every counted line. With --check FOLDER..., exits
non-zero when one of those folders still has an inline mutable variable in a
header or a window kept in a static of its own (windows made once belong in
settings/WindowRegistry.h), naming each; --check alone checks every folder.
"""
import argparse
import os
import re
import sys

from include_layers import program_files

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "kivraw")
# A window class, not a type nested in one (fmX::Seam is a seam, not a window).
WINDOW = re.compile(r"\bfm[A-Z]\w*\b(?!\s*::)")


def strip(text):
    """Text with comments, string and character literals and preprocessor
    lines blanked (newlines kept, so line numbers stay)."""
    out = []
    i, n = 0, len(text)
    line_start = True
    while i < n:
        c = text[i]
        if line_start and c == "#":
            while i < n and text[i] != "\n":
                if text[i] == "\\" and i + 1 < n and text[i + 1] == "\n":
                    out.append("\n")
                    i += 2
                    continue
                i += 1
            continue
        if c == "/" and text.startswith("//", i):
            while i < n and text[i] != "\n":
                i += 1
            continue
        if c == "/" and text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append("\n" * text.count("\n", i, end))
            i = end
            continue
        if c == "R" and text.startswith('R"', i):
            m = re.match(r'R"([^(]*)\(', text[i:])
            if m:
                close = ")" + m.group(1) + '"'
                end = text.find(close, i + m.end())
                end = n if end < 0 else end + len(close)
                out.append('""' + "\n" * text.count("\n", i, end))
                i = end
                continue
        if c in "\"'":
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            out.append(c + c)
            i = j + 1
            line_start = False
            continue
        out.append(c)
        if c == "\n":
            line_start = True
        elif not c.isspace():
            line_start = False
        i += 1
    return "".join(out)


def top_level(head):
    """The head with everything inside parentheses, brackets and angle
    brackets of templates removed."""
    out, depth = [], 0
    for c in head:
        if c in "([":
            depth += 1
            if depth == 1:
                out.append(c)
        elif c in ")]":
            depth -= 1
            if depth == 0:
                out.append(c)
        elif depth == 0:
            out.append(c)
    return "".join(out)


def is_mutable_variable(decl, at_class):
    d = " ".join(decl.split())
    if not d:
        return False
    words = re.findall(r"[A-Za-z_]\w*", top_level(d))
    if not words:
        return False
    if words[0] in ("typedef", "using", "template", "friend", "static_assert",
                    "namespace", "class", "struct", "enum", "union", "return",
                    "extern", "operator", "public", "private", "protected",
                    "Q_OBJECT", "Q_DECLARE_METATYPE", "Q_DECLARE_FLAGS"):
        return False
    if "const" in words or "constexpr" in words or "constinit" in words and "const" in words:
        return False
    if at_class and not ("static" in words and "inline" in words):
        return False
    flat = top_level(d)
    eq = flat.find("=")
    paren = flat.find("(")
    if paren >= 0 and (eq < 0 or paren < eq):
        return False  # a function declaration
    if "operator" in words:
        return False
    return True


def scan(path):
    text = strip(open(path, encoding="utf-8", errors="replace").read())
    header = path.endswith(".h")
    found = []  # (kind, line, text)
    stack = []  # scope kinds: "ns", "class", "fn", "init"
    head_start = 0
    i, n = 0, len(text)

    def line_of(pos):
        return text.count("\n", 0, pos) + 1

    def scope():
        return stack[-1] if stack else "ns"

    def in_function():
        return "fn" in stack

    def record_local(start, decl):
        d = " ".join(decl.split())
        m = re.match(r"(static|thread_local)\b(.*)", d)
        if not m or re.search(r"\b(const|constexpr)\b", top_level(m.group(2)).split("=")[0]):
            return
        line = line_of(start + len(decl) - len(decl.lstrip()))
        kind = "local"
        if WINDOW.search(d.split("=")[0]):
            raw = re.search(r"\bfm[A-Z]\w*\s*\*", d.split("=")[0]) is not None
            kind = "window-raw" if raw else "window"
        found.append((kind, line, d))

    while i < n:
        c = text[i]
        if c == "{":
            head = text[head_start:i]
            h = " ".join(head.split())
            flat = top_level(h)
            if scope() == "init":
                stack.append("init")
                i += 1
                continue
            if in_function():
                # A block, a lambda's body or a braced initialiser: a static
                # declared with one is counted here, at its opening brace.
                record_local(head_start, text[head_start:i])
                stack.append("blk")
                head_start = i + 1
                i += 1
                continue
            if re.search(r"\bnamespace\b", flat) or re.match(r"extern\s*\"\"", h):
                stack.append("ns")
                head_start = i + 1
            elif re.search(r"\b(class|struct|union|enum)\b", flat) and "(" not in flat.split("=")[0] and "=" not in flat:
                stack.append("class")
                head_start = i + 1
            elif re.search(r"\)\s*:", flat) and re.search(r"\w\s*$", flat):
                stack.append("init")  # a member initialiser in a constructor's list
            elif re.search(r"(=|,|\(|\w|\])\s*$", flat) and not re.search(
                    r"\b(const|override|final|noexcept|mutable)\s*$", flat):
                stack.append("init")  # a variable's initialiser
            else:
                stack.append("fn")
                head_start = i + 1
            i += 1
            continue
        if c == "}":
            kind = stack.pop() if stack else "ns"
            if kind in ("ns", "class", "fn"):
                head_start = i + 1
            i += 1
            continue
        if c == ";" and scope() != "init":
            decl = text[head_start:i]
            d = " ".join(decl.split())
            if in_function():
                record_local(head_start, decl)
            elif is_mutable_variable(d, scope() == "class"):
                words = re.findall(r"[A-Za-z_]\w*", top_level(d))
                kind = "inline" if header and "inline" in words else "namespace"
                found.append((kind, line_of(head_start + len(decl) - len(decl.lstrip())), d))
            head_start = i + 1
        i += 1
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("root", nargs="?", default=ROOT, help="the kivraw folder (default: this tree's)")
    parser.add_argument("--list", action="store_true", help="print every counted line")
    parser.add_argument("--check", nargs="*", metavar="FOLDER",
                        help="fail when these folders (all when none is named) have an inline "
                             "mutable variable in a header or a window in a static of its own")
    args = parser.parse_args()
    rows = {}
    listed = []
    for folder in sorted(os.listdir(args.root)):
        base = os.path.join(args.root, folder)
        if not os.path.isdir(base) or folder in ("testsupport", "resources"):
            continue
        counts = {"namespace": 0, "inline": 0, "local": 0, "window": 0, "window-raw": 0}
        files_inline = set()
        for path in program_files(base):
            for kind, line, text in scan(path):
                counts[kind] += 1
                if kind == "inline":
                    files_inline.add(path)
                listed.append((folder, kind, os.path.relpath(path, args.root), line, text))
        counts["inline-files"] = len(files_inline)
        rows[folder] = counts
    print(f"{'folder':<12} {'namespace':>9} {'inline':>7} {'(files)':>7} {'local':>6} {'windows':>8} {'(raw)':>6}")
    total = {k: 0 for k in ("namespace", "inline", "inline-files", "local", "window", "window-raw")}
    for folder, c in rows.items():
        ns = c["namespace"] + c["inline"]
        win = c["window"] + c["window-raw"]
        loc = c["local"] + win
        print(f"{folder:<12} {ns:>9} {c['inline']:>7} {c['inline-files']:>7} {loc:>6} {win:>8} {c['window-raw']:>6}")
        for k in total:
            total[k] += c[k]
    ns = total["namespace"] + total["inline"]
    win = total["window"] + total["window-raw"]
    print(f"{'total':<12} {ns:>9} {total['inline']:>7} {total['inline-files']:>7} "
          f"{total['local'] + win:>6} {win:>8} {total['window-raw']:>6}")
    print("namespace: namespace-scope mutable variables (inline ones included); "
          "local: function-local statics (windows included)")
    if args.list:
        for folder, kind, path, line, text in listed:
            print(f"{kind:<10} {path}:{line}: {text[:110]}")
    if args.check is not None:
        checked = set(args.check) if args.check else set(rows)
        why = {"inline": "inline mutable variable in a header",
               "window": "window kept in a static of its own, not in the window registry",
               "window-raw": "window kept in a static of its own, not in the window registry"}
        bad = [(p, l, k, t) for f, k, p, l, t in listed if k in why and f in checked]
        for p, l, k, t in bad:
            print(f"error: kivraw/{p}:{l}: {why[k]}: {t}", file=sys.stderr)
        return 1 if bad else 0
    return 0


if __name__ == "__main__":
    sys.exit(main())
