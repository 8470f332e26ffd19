#!/usr/bin/env python3
"""Writes src/core/UnicodeTables.cpp: the five 16-bit mapping tables behind the SQL functions lower, upper,
title, fold and unaccent, made from Debian's unicode-data package restricted to the characters of Unicode 5.2.

Run once after changing the rules below (apt-get install unicode-data):
    scripts/gen-unicode-tables.py [/usr/share/unicode] > src/core/UnicodeTables.cpp
"""
import sys

UCD = (sys.argv[1] if len(sys.argv) > 1 else "/usr/share/unicode").rstrip("/") + "/"
VERSION = (5, 2)
SENTINEL = 0xFFFF  # one unit of this value: the unit maps to itself

age = {}
for line in open(UCD + "DerivedAge.txt", encoding="utf-8"):
    line = line.split("#")[0].strip()
    if not line:
        continue
    cps, ver = (x.strip() for x in line.split(";"))
    first, last = (cps.split("..") + [cps])[:2]
    for c in range(int(first, 16), int(last, 16) + 1):
        age[c] = tuple(int(v) for v in ver.split("."))


def known(c):
    return c <= 0xFFFF and c in age and age[c] <= VERSION


data = {}
for line in open(UCD + "UnicodeData.txt", encoding="utf-8"):
    f = line.rstrip("\n").split(";")
    c = int(f[0], 16)
    if known(c):  # ranges (CJK, Hangul, private use) have no mappings and no decompositions
        data[c] = f


def simple_mapping(field, keep_self_for=()):
    table = {}
    for c, f in data.items():
        if f[field]:
            t = int(f[field], 16)
            # a mapping added to an old character after 5.2 has a target that is too young
            if known(t) and (t != c or f[2] in keep_self_for):
                table[c] = [t]
    return table


upper = simple_mapping(12)
lower = simple_mapping(13)
# Titlecase digraphs (U+01C5 ...) are their own title form: kept as explicit entries.
title = simple_mapping(14, keep_self_for=("Lt",))

fold = {}
for line in open(UCD + "CaseFolding.txt", encoding="utf-8"):
    line = line.split("#")[0].strip()
    if not line:
        continue
    code, status, mapping = (x.strip() for x in line.split(";")[:3])
    if status not in ("C", "S"):  # simple folding only
        continue
    c, t = int(code, 16), int(mapping, 16)
    if known(c) and known(t):
        fold[c] = [t]

# unaccent: the compatibility decomposition with the non-spacing marks removed; letters and signs that have no
# decomposition but are named "<base> WITH <something>" (stroke, bar, hook ...) go to their base; and the
# ligatures below, which have neither.
names = {f[1]: c for c, f in data.items()}
LIGATURES = {0x00C6: [0x41, 0x45], 0x00E6: [0x61, 0x65], 0x0152: [0x4F, 0x45], 0x0153: [0x6F, 0x65]}
undecomposed = {}
for c, f in data.items():
    if c < 0x80 or f[5]:
        continue
    if c in LIGATURES:
        undecomposed[c] = LIGATURES[c]
    elif " WITH " in f[1]:
        base = names.get(f[1].split(" WITH ")[0])
        if base is not None:
            undecomposed[c] = [base]


def expand(c):
    if c in undecomposed:
        return [u for b in undecomposed[c] for u in expand(b)]
    f = data.get(c)
    if not f or not f[5]:
        return [c]
    parts = f[5].split()
    if parts[0].startswith("<"):
        parts = parts[1:]
    return [u for p in parts for u in expand(int(p, 16))]


unaccent = {}
for c, f in data.items():
    if c < 0x80:
        continue
    result = [u for u in expand(c) if data.get(u, ["", "", ""])[2] != "Mn"]
    # a few compatibility ideographs decompose outside the 16-bit range: they have no accent to lose
    if result and result != [c] and max(result) <= 0xFFFF:
        unaccent[c] = result


def emit(name, table, shift):
    size = 1 << shift
    blocks = [tuple((SENTINEL,) for _ in range(size))]  # block 0: every unit maps to itself
    numbers = {blocks[0]: 0}
    index = []
    for b in range(0x10000 >> shift):
        block = tuple(tuple(table.get((b << shift) + o, [SENTINEL])) for o in range(size))
        if block not in numbers:
            numbers[block] = len(blocks)
            blocks.append(block)
        index.append(numbers[block])
    rows, units, starts = [], [], []
    for block in blocks:
        starts.append(len(units))
        offset = 0
        for result in block:
            rows.append(offset)
            offset += len(result)
            units.extend(result)
        rows.append(offset)
        assert offset <= 255, f"{name}: a block's results exceed one byte of offsets"
    single = sum(1 for r in table.values() if len(r) == 1)
    multi = len(table) - single
    out = [f"// {name}: block size {size}, {len(blocks)} distinct blocks, {single} single-unit and {multi} "
           f"multi-unit entries."]
    out.append(f"const std::uint16_t {name}Index[{len(index)}] = {{{', '.join(map(str, index))}}};")
    out.append(f"const std::uint8_t {name}Rows[{len(rows)}] = {{{', '.join(map(str, rows))}}};")
    out.append(f"const std::uint32_t {name}Starts[{len(starts)}] = {{{', '.join(map(str, starts))}}};")
    out.append(f"const std::uint16_t {name}Units[{len(units)}] = {{{', '.join(map(str, units))}}};")
    out.append(f"}} // namespace\n\nconst UnicodeTable {name}Table = {{{shift}, {name}Index, {name}Rows, "
               f"{name}Starts, {name}Units}};\n\nnamespace {{")
    return "\n".join(out)


print("// Generated by scripts/gen-unicode-tables.py from the Unicode Character Database, characters of Unicode "
      "5.2 only.\n// Do not edit.\n// clang-format off")
print('#include "core/UnicodeTables.h"\n\nnamespace qm::unicode {\n\nnamespace {')
for name, table, shift in (("fold", fold, 5), ("lower", lower, 5), ("upper", upper, 6), ("title", title, 6),
                           ("unaccent", unaccent, 5)):
    print(emit(name, table, shift))
print("} // namespace\n\n} // namespace qm::unicode")
