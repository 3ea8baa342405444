#!/usr/bin/env python3
"""Fails when a library includes a header from a layer above it.

Each desktop library publishes its headers under zel/desktop/<library>/, so an
include line names the floor it comes from. A file may include headers of its
own library and of libraries on lower floors, never of a library on its own
floor or above. Components and the platform never include desktop headers.

Usage: check_layers.py <source root>
"""
import pathlib
import re
import sys

# Floors, lowest first. Libraries on one floor do not include each other.
FLOORS = [
    ["base", "records", "catalogue", "identity"],
    ["core"],
    ["supervision"],
    ["cli_install", "desktop_update"],
    ["integration_setup", "context"],
    ["sign_in", "tool_setup"],
    ["shell"],
    ["app"],
]
FLOOR = {library: n for n, floor in enumerate(FLOORS) for library in floor}
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]zel/desktop/([a-z_]+)/', re.M)
SOURCES = ("*.cpp", "*.hpp", "*.h", "*.in")


def sources(folder):
    for pattern in SOURCES:
        yield from folder.rglob(pattern)


def main(root):
    root = pathlib.Path(root)
    desktop = root / "apps" / "desktop"
    faults = []
    for folder in sorted(p for p in desktop.iterdir() if p.is_dir()):
        library = folder.name
        if library not in FLOOR:
            if any(sources(folder)) and library not in ("frontend", "dist", "src-isolation", "bench"):
                faults.append(f"{folder}: a desktop library with no floor; add it to {__file__}")
            continue
        for path in sources(folder):
            for used in INCLUDE.findall(path.read_text(errors="replace")):
                if used not in FLOOR:
                    faults.append(f"{path}: includes zel/desktop/{used}/, which is no known library")
                elif used != library and FLOOR[used] >= FLOOR[library]:
                    faults.append(f"{path}: {library} includes zel/desktop/{used}/, which is not below it")
    for lower in ("components", "platform"):
        for path in sources(root / lower):
            if INCLUDE.search(path.read_text(errors="replace")):
                faults.append(f"{path}: {lower} include a desktop header")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parents[2]))
