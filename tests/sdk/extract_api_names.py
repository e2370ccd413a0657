#!/usr/bin/env python3
"""Writes the entry-point names of the host's five families, as the design
document lists them (the lines that begin "- Client family (77 names):" and so
on), to data/api_names.txt: one section per family, names in binding order.
The binding test compares the client layer's tables with that file, so the
file must come from the document, not from the code.

usage: extract_api_names.py DOCUMENT.md [OUT]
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
    out = []
    for name, lead in FAMILIES:
        lines = [l for l in text.splitlines() if l.startswith(lead)]
        if len(lines) != 1:
            sys.exit("expected one line beginning %r, found %d" % (lead, len(lines)))
        line = lines[0]
        names = re.findall(r"`([A-Za-z_0-9]+)`", line)
        out.append("[%s] %d" % (name, len(names)))
        out.extend(names)
    path = sys.argv[2] if len(sys.argv) > 2 else "data/api_names.txt"
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
