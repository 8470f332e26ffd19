// Unicode-aware SQL for every connection: like/2, like/3, lower, upper, fold, title, unaccent, unicode_version
// and the NOCASE collation replace SQLite's ASCII-only built-ins, so searches and sorting ignore case and
// accents in the Basic Multilingual Plane (searching for "cafe" finds "Café").
#pragma once

#include <cstdint>

struct sqlite3;

// Makes SQLite run InitUnicodeSqlFunctions on every connection opened afterwards. Safe to call repeatedly.
void RegisterUnicodeSqlFunctions();

// Registers the functions and the collation on `connection`; SQLite's result code.
int InitUnicodeSqlFunctions(sqlite3* connection);

namespace qm::unicode {

// The comparison key of a character for like and NOCASE: its low 16 bits, unaccented above ASCII, then folded.
std::uint16_t ComparisonKey(std::uint32_t c);

} // namespace qm::unicode
