#!/usr/bin/env python3
"""Checks that 32-bit Windows binaries load on Windows XP SP3.

For each binary the import table is read from `objdump -p`: every imported DLL must be one the
list allows, and no imported function may be one the list says XP lacks. The PE header's
operating system and subsystem versions must be at most 5.1, or the XP loader refuses the file.

    xp_imports.py --objdump OBJDUMP --list xp_lacks.txt FILE...
        exit 0 when every file passes; otherwise one line per fault on stderr and exit 1.
    xp_imports.py --objdump OBJDUMP --list xp_lacks.txt --expect DLL!FUNCTION FILE
        exit 0 only when the file is refused for importing exactly that function: the check
        run on a binary known to be bad.
"""
import argparse
import fnmatch
import re
import subprocess
import sys

XP_VERSION = (5, 1)


def read_list(path):
    dlls, lacking = set(), []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            parts = line.split()
            if len(parts) != 2:
                sys.exit(f"{path}:{number}: expected two words: {line}")
            if parts[0] == "dll":
                dlls.add(parts[1].lower())
            else:
                lacking.append((parts[0].lower(), parts[1]))
    return dlls, lacking


def read_binary(objdump, path):
    """The header versions and the imports, {dll: [function or #ordinal]}, of one binary."""
    text = subprocess.run([objdump, "-p", path], check=True, capture_output=True,
                          text=True).stdout
    versions = {}
    for field in ("MajorOSystemVersion", "MinorOSystemVersion", "MajorSubsystemVersion",
                  "MinorSubsystemVersion"):
        match = re.search(rf"^{field}\s+(\d+)", text, re.MULTILINE)
        if match is None:
            sys.exit(f"{path}: objdump shows no {field}; is it a PE file?")
        versions[field] = int(match.group(1))
    imports, dll, in_table = {}, None, False
    for line in text.splitlines():
        match = re.match(r"\s*DLL Name: (\S+)", line)
        if match:
            dll = match.group(1)
            imports.setdefault(dll, [])
            in_table = False
            continue
        if dll is None:
            continue
        if "Hint/Ord" in line and "Member-Name" in line:
            in_table = True
            continue
        if in_table:
            if not line.strip():
                dll, in_table = None, False
                continue
            # "\t<vma>\t <hint> <name>", or "<vma> <ordinal>" for an import by ordinal
            fields = line.split()
            if len(fields) >= 3:
                imports[dll].append(fields[2])
            elif len(fields) == 2:
                imports[dll].append("#" + fields[1])
    return versions, imports


def faults_of(path, versions, imports, dlls, lacking):
    faults = []
    for kind in ("OSystem", "Subsystem"):
        version = (versions[f"Major{kind}Version"], versions[f"Minor{kind}Version"])
        if version > XP_VERSION:
            faults.append(f"{path}: {kind} version {version[0]}.{version[1]} is later than "
                          f"{XP_VERSION[0]}.{XP_VERSION[1]}")
    if not imports:
        faults.append(f"{path}: no import table found")
    for dll, functions in imports.items():
        if dll.lower() not in dlls:
            faults.append(f"{path}: imports {dll}, which is neither part of XP nor shipped")
            continue
        for function in functions:
            for lacking_dll, pattern in lacking:
                if lacking_dll == dll.lower() and fnmatch.fnmatchcase(function, pattern):
                    faults.append(f"{path}: imports {dll}!{function}, which XP lacks")
                    break
    return faults


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--objdump", required=True)
    parser.add_argument("--list", required=True)
    parser.add_argument("--expect")
    parser.add_argument("files", nargs="+")
    args = parser.parse_args()
    dlls, lacking = read_list(args.list)
    faults = []
    for path in args.files:
        versions, imports = read_binary(args.objdump, path)
        faults += faults_of(path, versions, imports, dlls, lacking)
    if args.expect:
        dll, function = args.expect.split("!")
        wanted = [f for f in faults if f.endswith(f"imports {dll}!{function}, which XP lacks")]
        if wanted and len(wanted) == len(faults):
            return 0
        print(f"expected only the fault {args.expect}, got: {faults or 'none'}", file=sys.stderr)
        return 1
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
