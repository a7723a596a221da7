"""Writes the upper halves (bytes 0x80 to 0xFF) of the single-byte code pages that quex show
decodes, as a C++ source file, from the code page definitions in Python's codecs module.

usage: make_code_pages.py OUTPUT.cpp

Every page listed here agrees with ASCII below 0x80, which the script checks. A byte that a
page leaves undefined becomes U+FFFD.
"""
import codecs
import sys

# (number, Python codec name)
PAGES = [
    (437, "cp437"), (737, "cp737"), (775, "cp775"), (850, "cp850"), (852, "cp852"),
    (855, "cp855"), (857, "cp857"), (860, "cp860"), (861, "cp861"), (862, "cp862"),
    (863, "cp863"), (865, "cp865"), (866, "cp866"), (874, "cp874"), (1250, "cp1250"),
    (1251, "cp1251"), (1252, "cp1252"), (1253, "cp1253"), (1254, "cp1254"), (1255, "cp1255"),
    (1256, "cp1256"), (1257, "cp1257"), (1258, "cp1258"), (10000, "mac_roman"),
    (28591, "latin_1"),
]


def upper_half(codec):
    decoder = codecs.getdecoder(codec)
    for b in range(0x80):
        if decoder(bytes([b]))[0] != chr(b):
            sys.exit("%s does not agree with ASCII at 0x%02X" % (codec, b))
    points = []
    for b in range(0x80, 0x100):
        try:
            text = decoder(bytes([b]))[0]
        except UnicodeDecodeError:
            text = "\ufffd"
        if len(text) != 1:
            sys.exit("%s decodes 0x%02X to %d characters" % (codec, b, len(text)))
        points.append(ord(text))
    return points


def main():
    lines = [
        "// Generated at build time by make_code_pages.py from Python's codecs module.",
        '#include "code_pages.h"',
        "",
        "namespace quex::tool {",
        "",
        "const CodePage kCodePages[] = {",
    ]
    for number, codec in PAGES:
        points = upper_half(codec)
        rows = []
        for i in range(0, 128, 8):
            rows.append("      " + ", ".join("0x%04X" % p for p in points[i:i + 8]) + ",")
        lines.append("    {%d, \"%s\", {" % (number, codec))
        lines.extend(rows)
        lines.append("    }},")
    lines += [
        "};",
        "",
        "const std::size_t kCodePageCount = sizeof kCodePages / sizeof kCodePages[0];",
        "",
        "}  // namespace quex::tool",
        "",
    ]
    with open(sys.argv[1], "w") as f:
        f.write("\n".join(lines))


if __name__ == "__main__":
    main()
