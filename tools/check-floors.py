#!/usr/bin/env python3
"""Fails when an include or a CMake target link runs up the floors.

The tree is built in floors; a folder may use its own floor and the ones
below it, never one above:

  app/                 the morix program, its window and web view, and the
                       account platform wired into it (app/account)
  host/                the Linux host: wires the engine, platform and account
  accountui/           the account screens and their facade, beside host/:
                       over the account library, knowing no engine or host
  platform/            stand-ins for device facilities (players, store, pay)
  account/             the account library (no host, no engine runtime)
  source/              the engine; source/common is its base

Headers are included by their file name alone (every folder is an include
root), so an include is resolved through an index of the tree's headers.
Tests, benchmarks and tools may use any floor and are not read.

Usage: check-floors.py [SOURCE_ROOT]
"""
import os
import re
import sys

# Each area and the areas it may use besides itself. Longer prefixes win, so
# source/common is not taken for the engine.
ALLOWED = {
    "source/common": set(),
    "source": {"source/common"},
    "platform": {"source", "source/common"},
    "account": {"source/common"},
    "host": {"source", "source/common", "platform", "account"},
    "accountui": {"source/common", "account"},
    "app": {"source", "source/common", "platform", "account", "host", "accountui"},
}

SKIPPED = ("tests", "bench", "tools", "build", "bundle", "cmake")
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".c", ".mm")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)


def area_of(path):
    best = None
    for area in ALLOWED:
        if path == area or path.startswith(area + "/"):
            if best is None or len(area) > len(best):
                best = area
    return best


def tree_files(root):
    for top in sorted(os.listdir(root)):
        if top.startswith(".") or top in SKIPPED or not os.path.isdir(os.path.join(root, top)):
            continue
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs.sort()
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(folder, name), root)


def include_arrows(root, files):
    by_name = {}
    for path in files:
        by_name.setdefault(os.path.basename(path), []).append(path)
    for path in files:
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            text = f.read()
        for name in INCLUDE.findall(text):
            for target in by_name.get(os.path.basename(name), []):
                yield path, target, '#include "%s"' % name


LIBRARY = re.compile(r"morix_library\(\s*(\w+)\s+(\S+)(.*?)\)", re.DOTALL)
LINKS = re.compile(r"target_link_libraries\(\s*(\w+)(.*?)\)", re.DOTALL)


def cmake_lists(root):
    for top in ("", "accountui", "app"):
        path = os.path.join(root, top, "CMakeLists.txt")
        if os.path.exists(path):
            with open(path, encoding="utf-8") as f:
                yield os.path.relpath(path, root), f.read()


def link_arrows(root):
    folders, links = {}, []
    for list_path, text in cmake_lists(root):
        text = re.sub(r"#.*", "", text)
        for name, folder, rest in LIBRARY.findall(text):
            folders[name] = folder
            deps = rest.split("DEPS", 1)[1] if "DEPS" in rest else ""
            links += [(name, dep, list_path) for dep in deps.split()]
        for name, rest in LINKS.findall(text):
            links += [(name, dep, list_path) for dep in rest.split()]
        # Targets defined in app/CMakeLists.txt without morix_library.
        for name in re.findall(r"add_(?:library|executable)\(\s*(\w+)", text):
            folders.setdefault(name, os.path.dirname(list_path) or ".")
    for name, dep, list_path in links:
        if name in folders and dep in folders:
            yield folders[name], folders[dep], "%s links %s (%s)" % (name, dep, list_path)


def upward(source, target):
    a, b = area_of(source), area_of(target)
    return a is not None and b is not None and a != b and b not in ALLOWED[a]


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    files = list(tree_files(root))
    found = [(s, t, why) for s, t, why in include_arrows(root, files) if upward(s, t)]
    found += [(s, t, why) for s, t, why in link_arrows(root) if upward(s, t)]
    for source, target, why in found:
        print("%s -> %s: %s runs up from %s to %s" % (source, target, why, area_of(source), area_of(target)))
    print("%d files read, %d arrows running up" % (len(files), len(found)))
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
