#!/usr/bin/env python3
"""Fails when the committed dist/ names a file it does not hold.

The desktop embeds apps/desktop/dist as committed; a page whose chunk is missing
stays on "Loading" for ever, and every window test then waits out its deadlines.
This looks at what git holds (not the working tree), so an asset built but never
added fails here in seconds.
"""
import re
import subprocess
import sys

DIST = "apps/desktop/dist/"
# Vite names an emitted file name-hash.ext and refers to it as assets/<file>
# (index.html, the preload lists) or ./<file> (imports between chunks).
REFERENCE = re.compile(r"(?:/?assets/|\./)([A-Za-z0-9_.-]+-[A-Za-z0-9_-]{8}\.(?:js|css|woff2|woff|ttf|svg|png))")


def main() -> int:
    listed = subprocess.run(["git", "ls-files", "-z", DIST], check=True, capture_output=True).stdout
    held = {path for path in listed.decode().split("\0") if path}
    names = {path.rsplit("/", 1)[-1] for path in held}
    missing = {}
    for path in sorted(held):
        if not path.endswith((".html", ".js", ".css")):
            continue
        text = subprocess.run(["git", "show", f":{path}"], check=True, capture_output=True).stdout.decode("utf-8", "replace")
        for name in REFERENCE.findall(text):
            if name not in names:
                missing.setdefault(name, path)
    if not held or f"{DIST}index.html" not in held:
        print(f"{DIST}index.html is not committed", file=sys.stderr)
        return 1
    for name, by in sorted(missing.items()):
        print(f"{by} refers to {name}, which dist/ does not hold: run npm run build and commit dist/ whole (git add -A)", file=sys.stderr)
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
