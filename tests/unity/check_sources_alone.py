#!/usr/bin/env python3
"""Compiles on its own, for syntax only, each source that a unity batch could
hide a diagnostic of the non-unity presets (`ci`, `dev`) in.

g++ warns of a class defined in a header that holds a type of an anonymous
namespace (-Wsubobject-linkage, an error under -Werror). In a unity batch every
source is included by the batch, so g++ takes each source's file-local types in
a coroutine frame for types of a header; the unity builds turn the warning off
(cmake/zel.cmake), and with it the real case: a coroutine template of a header
whose frame holds a type of a source's anonymous namespace, which stops the
non-unity builds. Here the warning is on again, as those builds have it.
Only a type can reach a template's frame, so the sources at risk are those
whose anonymous namespace declares one (a class, union or enumeration, or a
lambda's closure) and that include, directly or not, a header of this tree
defining a coroutine; each is compiled with its batch's command line.

Usage: check_sources_alone.py <unity build dir> [jobs]
"""
import concurrent.futures
import json
import os
import pathlib
import re
import shlex
import subprocess
import sys

UNITY_FILE = re.compile(r"/Unity/unity_\d+_(cxx|c)\.(cxx|c)$")
INCLUDE = re.compile(r'^#include "([^"]+)"', re.M)
INCLUDE_LINE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]', re.M)
ANONYMOUS_NAMESPACE = re.compile(r"\bnamespace\s*\{")
COROUTINE = re.compile(r"\bco_(await|return|yield)\b")
# What declares a type: a class key, or a lambda's introducer before its
# parameters, body, specifier or template parameters.
TYPE_DECLARED = re.compile(r"\b(struct|class|union|enum)\b|\[[^\[\]]*\]\s*(\(|\{|mutable\b|->|<)")
COMMENT_OR_LITERAL = re.compile(r'//[^\n]*|/\*.*?\*/|"(\\.|[^"\\\n])*"|\'(\\.|[^\'\\\n])*\'', re.S)


def declares_type_in_anonymous_namespace(text):
    """Whether an anonymous namespace of the source declares a type: text
    matched in its blocks, comments and literals aside. A raw string may hold
    a brace that would end a block early: such a source counts as at risk."""
    if 'R"' in text:
        return bool(ANONYMOUS_NAMESPACE.search(text))
    text = COMMENT_OR_LITERAL.sub(" ", text)
    for opening in ANONYMOUS_NAMESPACE.finditer(text):
        depth, end = 1, opening.end()
        while end < len(text) and depth:
            depth += {"{": 1, "}": -1}.get(text[end], 0)
            end += 1
        if TYPE_DECLARED.search(text, opening.end(), end):
            return True
    return False


class Includes:
    """Whether a file of this tree reaches, through its include lines, a header
    of this tree that defines a coroutine. An include line names a header by
    the end of its path, so a name may stand for more than one: each counts."""

    def __init__(self, root):
        listed = subprocess.run(["git", "-C", str(root), "ls-files", "*.hpp", "*.h"],
                                capture_output=True, text=True, check=True).stdout.split()
        self.by_name = {}
        for header in listed:
            parts = header.split("/")
            for i in range(len(parts)):
                self.by_name.setdefault("/".join(parts[i:]), set()).add(str(root / header))
        self.known = {}

    def reach_coroutine(self, path):
        if path in self.known:
            return self.known[path]
        self.known[path] = False  # a cycle adds nothing
        text = pathlib.Path(path).read_text(errors="replace")
        found = path.endswith((".hpp", ".h")) and bool(COROUTINE.search(text))
        if not found:
            found = any(self.reach_coroutine(header)
                        for name in INCLUDE_LINE.findall(text) for header in self.by_name.get(name, ()))
        self.known[path] = found
        return found


def alone(entry, source):
    """The batch's command line for `source` alone, syntax only."""
    args = shlex.split(entry["command"])
    if os.path.basename(args[0]) == "ccache":
        args = args[1:]
    out, skip = [], False
    for arg in args:
        if skip:
            skip = False
        elif arg in ("-o", "-MT", "-MF"):
            skip = True
        elif arg in ("-c", "-MD", "-Wno-subobject-linkage"):
            continue
        elif arg == entry["file"]:
            out.append(source)
        else:
            out.append(arg)
    return out + ["-fsyntax-only"]


def main(build, jobs):
    build = pathlib.Path(build).resolve()
    root = pathlib.Path(__file__).resolve().parents[2]
    entries = [e for e in json.loads((build / "compile_commands.json").read_text())
               if UNITY_FILE.search(e["file"])]
    includes = Includes(root)
    work = []
    for entry in entries:
        for source in INCLUDE.findall(pathlib.Path(entry["file"]).read_text()):
            if (declares_type_in_anonymous_namespace(pathlib.Path(source).read_text(errors="replace"))
                    and includes.reach_coroutine(source)):
                work.append((entry, source))

    def compile_alone(item):
        entry, source = item
        done = subprocess.run(alone(entry, source), cwd=entry["directory"], capture_output=True, text=True)
        return source, done.returncode, done.stderr

    failed = 0
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        for source, code, errors in pool.map(compile_alone, work):
            if code != 0:
                failed += 1
                print(f"FAIL {os.path.relpath(source, root)} does not compile on its own:")
                print("\n".join(errors.splitlines()[:20]))
    print(f"{len(work) - failed} of {len(work)} sources at risk compile on their own")
    return 1 if failed else 0


if __name__ == "__main__":
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], int(sys.argv[2]) if len(sys.argv) == 3 else 2))
