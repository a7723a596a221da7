#!/usr/bin/env python3
"""Checks that the tree keeps its layout.

Modules (modules/) and test doubles (tests/fakes/) are built against the public contracts in
include/ alone: a quoted include of theirs that is found only under src/ is a fault.

Inside the library (src/) the subsystems are layered, and a file may include only from its own
subsystem or from one below it (LAYERS, lowest first). A folder of src/ with sources that the
table does not name is a fault too, so that a new subsystem gets its place.

The entry points of quex.h are defined only in files named *_entries.cpp, and no function of the
library at namespace scope takes the name of an entry point (which would confuse search and
jump-to-definition).

Usage: check_layout.py <source root>. Prints each fault and exits 1 when there is one.
"""
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)
SOURCE_SUFFIXES = {".h", ".hpp", ".c", ".cc", ".cpp"}

# The library's subsystems, lowest first: the Windows services; the lifecycle, modules and
# message paths; the statement builder; the Oracle cursor and query handles; saved data (the
# table, its field map and its creation); the transfer of result rows into saved data.
LAYERS = ["platform", "frame", "sqlgen", "oracle", "saved", "transfer"]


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


def layer_faults(root):
    """Includes between the library's subsystems that point up the layers."""
    src = root / "src"
    level = {name: i for i, name in enumerate(LAYERS)}
    faults = []
    for path in sources(src):
        relative = path.relative_to(src)
        if len(relative.parts) < 2:
            continue  # files at the top of src/ belong to no subsystem
        own = relative.parts[0]
        if own not in level:
            faults.append(f"src/{relative}: subsystem {own}/ has no place in the layers")
            continue
        for line, name in includes(path):
            target = name.split("/", 1)[0] if "/" in name else None
            if target not in level or not (src / name).is_file():
                continue  # not a library header (public headers, the standard library)
            if level[target] > level[own]:
                faults.append(f"src/{relative}:{line}: {own}/ includes {name}, which is above it")
    return faults


ENTRY_DEFINITION = re.compile(r"QUEX_API\s+\w+\s+QUEX_CALL\s+(\w+)\s*\(")
ENTRY_DECLARATION = re.compile(r"QUEX_CALL\s+(\w+)\s*\(")


def entry_faults(root):
    """Entry points defined outside *_entries.cpp, and internal functions named like one."""
    src = root / "src"
    header = (root / "include" / "quex" / "quex.h").read_text(encoding="utf-8", errors="replace")
    entries = set(ENTRY_DECLARATION.findall(header))
    # A line at column 0 that names an entry before its parameter list: a function of that
    # name declared or defined outside any class.
    names = "|".join(sorted(entries))
    namesake = re.compile(r"^(?:[\w:<>]+[ \t*&]+)+(?:\w+::)*(" + names + r")\s*\(", re.MULTILINE)
    faults = []
    for path in sources(src):
        relative = path.relative_to(src)
        text = path.read_text(encoding="utf-8", errors="replace")
        for match in ENTRY_DEFINITION.finditer(text):
            if not path.name.endswith("_entries.cpp"):
                line = text.count("\n", 0, match.start()) + 1
                faults.append(f"src/{relative}:{line}: entry point {match.group(1)} outside an "
                              "*_entries.cpp")
        for match in namesake.finditer(text):
            if "QUEX_API" in match.group(0):
                continue
            line = text.count("\n", 0, match.start()) + 1
            faults.append(f"src/{relative}:{line}: {match.group(1)} is the name of an entry point")
    return faults


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    root = pathlib.Path(argv[1]).resolve()
    faults = module_faults(root) + layer_faults(root) + entry_faults(root)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
