#!/usr/bin/env python3
"""Checks the module folders' layering from their includes.

A module is a folder under src/. Its top-level files are its headless core;
frame systems that form a library of their own live in <module>/system/.
The check prints, and fails on:
  - every pair of modules whose top-level files include each other;
  - every file outside src/main and tests/main that includes "main/...".

  tools/layer_check/layer_check.py [--root DIR]
"""
import argparse
import os
import re
import sys

# Modules that may include each other at the top level, with the reason.
ALLOWED_GROUPS = [
    ({"sim", "ai", "nav"},
     "the game record holds the computer players' and the navigation's state, and both step on it"),
]

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/[^"]*"')
SOURCE_SUFFIXES = (".h", ".cpp")


def source_files(folder):
    for dirpath, dirnames, filenames in os.walk(folder):
        dirnames.sort()
        for name in sorted(filenames):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.join(dirpath, name)


def included_modules(path, modules):
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            m = INCLUDE.match(line)
            if m and m.group(1) in modules:
                yield m.group(1)


def allowed(a, b):
    return any(a in group and b in group for group, _ in ALLOWED_GROUPS)


def check(root):
    src = os.path.join(root, "src")
    modules = {d for d in os.listdir(src) if os.path.isdir(os.path.join(src, d))}
    top = {}  # (module, included module) -> first including file
    problems = []
    for module in sorted(modules):
        folder = os.path.join(src, module)
        for path in source_files(folder):
            at_top = os.path.dirname(path) == folder
            for other in included_modules(path, modules):
                if other != module and at_top:
                    top.setdefault((module, other), os.path.relpath(path, root))
    for (a, b), file_a in sorted(top.items()):
        if a < b and (b, a) in top and not allowed(a, b):
            problems.append(f"{a} <-> {b}: {file_a} includes {b}/, {top[(b, a)]} includes {a}/")

    for tree in ("src", "tests", "tools", "bench", "fuzz"):
        base = os.path.join(root, tree)
        if not os.path.isdir(base):
            continue
        for path in source_files(base):
            rel = os.path.relpath(path, root)
            if rel.startswith(("src/main/", "tests/main/")):
                continue
            if "main" in included_modules(path, {"main"}):
                problems.append(f"{rel} includes main/ (only the program's own files may)")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(__file__), "..", ".."))
    args = parser.parse_args()
    problems = check(os.path.abspath(args.root))
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
