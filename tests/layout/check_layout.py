#!/usr/bin/env python3
"""Checks that the tree keeps its layout.

Modules (modules/) and test doubles (tests/fakes/) are built against the public contracts in
include/ alone: a quoted include of theirs that is found only under src/ is a fault.

Usage: check_layout.py <source root>. Prints each fault and exits 1 when there is one.
"""
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)
SOURCE_SUFFIXES = {".h", ".hpp", ".c", ".cc", ".cpp"}


def sources(folder):
    return sorted(p for p in folder.rglob("*") if p.suffix in SOURCE_SUFFIXES and p.is_file())


def includes(path):
    text = path.read_text(encoding="utf-8", errors="replace")
    for match in INCLUDE.finditer(text):
        line = text.count("\n", 0, match.start()) + 1
        yield line, match.group(1)


def module_faults(root):
    """Quoted includes of modules and doubles that only the library's sources can satisfy."""
    src = root / "src"
    faults = []
    for top in (root / "modules", root / "tests" / "fakes"):
        for path in sources(top):
            # What the file's own build can see: its folder, its module's root, the public
            # headers and, for the doubles, the tests' folder.
            module_root = path.relative_to(root).parts[:2]
            allowed = [path.parent, root.joinpath(*module_root), root / "include", root / "tests"]
            for line, name in includes(path):
                if any((folder / name).is_file() for folder in allowed):
                    continue
                if (src / name).is_file():
                    faults.append(f"{path.relative_to(root)}:{line}: includes src/{name}")
    return faults


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    root = pathlib.Path(argv[1]).resolve()
    faults = module_faults(root)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
