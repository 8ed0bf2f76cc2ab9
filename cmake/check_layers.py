#!/usr/bin/env python3
"""Checks that the folders of src/ include one another in one direction only.

Usage: check_layers.py SRC_DIR

Each folder may include itself and the folders below it in LAYERS. A ui/
folder may also include the ui/ folders of its own or a lower layer; the core
(any file outside a ui/ folder) never includes a ui/ folder. canvas and cli
share a layer, so neither may include the other. Prints every offending
include as FILE:LINE and exits with 1 when there is one.
"""
import os
import re
import sys

# Lowest first. Keep in step with the table in the README's developer section.
LAYERS = [
    ["base"],
    ["model"],
    ["app"],
    ["geometry"],
    ["session"],
    ["stitching"],
    ["render"],
    ["exchange"],
    ["generators"],
    ["libraries"],
    ["commands"],
    ["canvas", "cli"],
]
RANK = {name: i for i, names in enumerate(LAYERS) for name in names}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def check_file(src, rel):
    errors = []
    parts = rel.split("/")
    if len(parts) == 1:
        return errors  # the desktop program's main.cpp sits on top of everything
    folder = parts[0]
    in_ui = "ui" in parts[1:-1]
    if folder not in RANK:
        return [f"{rel}: folder '{folder}' has no place in the layer table of {sys.argv[0]}"]
    with open(os.path.join(src, rel), encoding="utf-8", errors="replace") as f:
        for lineno, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            inc = m.group(1).split("/")
            if len(inc) < 2 or inc[0] not in RANK:
                continue  # a header beside the file, or not one of ours
            target = inc[0]
            why = None
            if "ui" in inc[1:-1] and not in_ui:
                why = "the core includes a window file"
            elif target != folder and RANK[target] >= RANK[folder]:
                why = f"'{folder}' may not include '{target}', which is not below it"
            if why:
                errors.append(f'{rel}:{lineno}: #include "{m.group(1)}": {why}')
    return errors


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    src = sys.argv[1]
    errors = []
    count = 0
    for dirpath, _, files in os.walk(src):
        for name in sorted(files):
            if name.endswith((".h", ".cpp")):
                count += 1
                errors += check_file(src, os.path.relpath(os.path.join(dirpath, name), src))
    for e in sorted(errors):
        print(e)
    if errors:
        print(f"{len(errors)} include(s) against the layer order", file=sys.stderr)
        return 1
    print(f"layer order holds for {count} files")
    return 0


if __name__ == "__main__":
    sys.exit(main())
