#!/usr/bin/env python3
"""Writes the entry-point names of the host's five families, as the
specification lists them, to data/api_names.txt (one section per family, names
in binding order). The binding test compares the client layer's tables with
that file, so the file must come from the text, not from the code.

usage: extract_api_names.py PIECE-02.md [OUT]
"""
import re
import sys

FAMILIES = [
    ("client", "- Client family (77 names):"),
    ("vfs", "- Virtual-file-system family (78 names):"),
    ("pcb", "- PCB family (238 names):"),
    ("sch", "- Schematic family (162 distinct names):"),
    ("workspace", "- Workspace manager:"),
]


def main():
    text = open(sys.argv[1], encoding="utf-8").read()
    part = text[text.index("# Part 7.102:"):text.index("# Part 7.103:")]
    out = []
    for name, lead in FAMILIES:
        line = next(l for l in part.splitlines() if l.startswith(lead))
        names = re.findall(r"`([A-Za-z_0-9]+)`", line)
        out.append("[%s] %d" % (name, len(names)))
        out.extend(names)
    path = sys.argv[2] if len(sys.argv) > 2 else "data/api_names.txt"
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
