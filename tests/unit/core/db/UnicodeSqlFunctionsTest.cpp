/*
 * Tests the Unicode-aware SQL functions installed by RegisterUnicodeSqlFunctions: LIKE with
 * ESCAPE, lower, upper, title, fold, unaccent, unicode_version and the NOCASE collation, plus the
 * UnicodeTable mappings behind them. The fixture registers the functions and then opens an
 * in-memory database. Eval runs one expression and turns its value or error into a string for
 * table-driven cases; Column collects one result column. Units expands a table lookup, reading a
 * lone Sentinel as "maps to itself". The last test checks that a MyDataProvider connection, and a
 * file attached to it, get the same functions and collation.
 */
#include "core/db/UnicodeSqlFunctions.h"
#include "common/TempHome.h"
#include "core/history/MyDataProvider.h"
#include "core/db/UnicodeTables.h"

#include <gtest/gtest.h>
#include <wx/wxsqlite3.h>

#include <string>
#include <vector>

using namespace qm::unicode;

namespace {

// Converts to UTF-8 bytes, so results compare directly with the UTF-8 literals in the cases.
std::string U8(const wxString& s) {
    return std::string(s.utf8_str());
}

class UnicodeSql : public testing::Test {
protected:
    // Registration comes first, so the database opened right after has the functions.
    void SetUp() override {
        RegisterUnicodeSqlFunctions();
        db.Open(":memory:");
    }

    // The single value of `sql` as UTF-8 text, "NULL" for NULL, or "error: <message>".
    std::string Eval(const std::string& sql) {
        try {
            // Only an expression is passed, so SELECT is prepended and column 0 of the first row
            // is the value.
            wxSQLite3ResultSet rs = db.ExecuteQuery(wxString::FromUTF8("SELECT " + sql));
            if (!rs.NextRow())
                return "no row";
            return rs.IsNull(0) ? "NULL" : U8(rs.GetAsString(0));
        } catch (const wxSQLite3Exception& e) {
            // The wrapper puts the result code's name before the function's own message.
            const std::string message = U8(e.GetMessage());
            // Keeps the text after the first "]: ", so the cases list only the function's own
            // message.
            return "error: " + message.substr(message.find("]: ") + 3);
        }
    }

    // Unlike Eval, this runs a full statement, reads column 0 of every row, and lets errors
    // propagate.
    std::vector<std::string> Column(const std::string& sql) {
        std::vector<std::string> values;
        wxSQLite3ResultSet rs = db.ExecuteQuery(wxString::FromUTF8(sql));
        while (rs.NextRow())
            values.push_back(U8(rs.GetAsString(0)));
        return values;
    }

    wxSQLite3Database db;
};

// A lookup that yields only the Sentinel means the table has no entry, so the character itself is
// returned as a one-unit vector.
std::vector<std::uint16_t> Units(const UnicodeTable& table, std::uint16_t c) {
    auto r = table.Lookup(c);
    if (r.size() == 1 && r[0] == UnicodeTable::Sentinel)
        return {c};
    return {r.begin(), r.end()};
}

} // namespace

// The cases show that LIKE compares one character against one character: 'Straße' does not match
// 'strasse', but letters with accents or strokes match their plain forms. An ESCAPE must be
// exactly one character, and 'é' counts as one. A pattern of 50001 characters is refused as too
// complex, while one of 50000 is evaluated. A NULL in any argument gives NULL.
TEST_F(UnicodeSql, ExpressionsFromSearchAndSorting) {
    // Its substr(1) has 50000 characters, one fewer, which the next-to-last error case uses to
    // show where the limit lies.
    const std::string longPattern(50001, 'a');
    struct Case {
        std::string sql;
        std::string expected;
    } cases[] = {
        {"'Café' LIKE '%cafe%'", "1"},
        {"'CAFÉ' LIKE 'café'", "1"},
        {"'Straße' LIKE 'strasse'", "0"},
        {"'Ørsted Łódź' LIKE 'orsted lodz'", "1"},
        {"'abc' LIKE 'a_c'", "1"},
        {"'ac' LIKE 'a_c'", "0"},
        {"'ab' LIKE 'a%%_'", "1"},
        {"'a' LIKE 'a%_'", "0"},
        {"'abc' LIKE 'ABC%'", "1"},
        {"'' LIKE ''", "1"},
        {"'x' LIKE ''", "0"},
        {"like('%', 'anything')", "1"},
        {"'100%' LIKE '100!%' ESCAPE '!'", "1"},
        {"'1000' LIKE '100!%' ESCAPE '!'", "0"},
        {"'a_b' LIKE 'a\\_b' ESCAPE '\\'", "1"},
        {"'axb' LIKE 'a\\_b' ESCAPE '\\'", "0"},
        {"'Ä%' LIKE '%ä!%' ESCAPE '!'", "1"},
        {"'ab' LIKE 'ab!' ESCAPE '!'", "0"},
        {"'a%c' LIKE 'a%%c' ESCAPE '%'", "1"},
        {"'abc' LIKE 'a%%c' ESCAPE '%'", "0"},
        {"'ac' LIKE 'a%c' ESCAPE '%'", "1"},
        {"'x' LIKE 'x' ESCAPE 'é'", "1"},
        {"'x' LIKE 'x' ESCAPE '!!'", "error: ESCAPE expression must be a single character"},
        {"'x' LIKE 'x' ESCAPE ''", "error: ESCAPE expression must be a single character"},
        {"'a' LIKE '" + longPattern + "'", "error: LIKE or GLOB pattern too complex"},
        {"'a' LIKE '" + longPattern.substr(1) + "'", "0"},
        {"NULL LIKE 'a'", "NULL"},
        {"'a' LIKE NULL", "NULL"},
        {"like('a', 'a', NULL)", "NULL"},
        // A character above U+FFFF is keyed by its low 16 bits (U+1D400 and U+D400).
        {"'\xF0\x9D\x90\x80' LIKE '\xED\x90\x80'", "1"},
        // Malformed UTF-8 reads as U+FFFD.
        {"CAST(x'ff' AS TEXT) LIKE CAST(x'C0' AS TEXT)", "1"},
        {"lower('ÀÉÎ')", "àéî"},
        {"upper('àéî straße')", "ÀÉÎ STRAßE"},
        {"upper('ß')", "ß"},
        {"title('ǆ')", "ǅ"},
        {"title('hello wörld')", "HELLO WÖRLD"},
        {"fold('ΣΑΣ ς')", "σασ σ"},
        {"lower('İ')", "i"},
        {"lower('\xF0\x9D\x90\x80x')", "\xF0\x9D\x90\x80x"},
        {"unaccent('Œuvre')", "OEuvre"},
        {"unaccent('Crème brûlée … ™ ½ ﬁ Ａ')", "Creme brulee ... TM 1⁄2 fi A"},
        {"unaccent('Straße þ ‐ ’')", "Straße þ ‐ ’"},
        {"lower(NULL) IS NULL AND unaccent(NULL) IS NULL", "1"},
        {"lower(12)", "12"},
        {"unicode_version()", "5.2.0.15"},
        {"'á' = 'ab' COLLATE NOCASE", "0"},
        {"'Á' = 'á' COLLATE NOCASE", "1"},
        {"'b' < 'á' COLLATE NOCASE", "0"},
        {"'ab' < 'abc' COLLATE NOCASE", "1"},
        {"'ÉCOLE' = 'ecole' COLLATE NOCASE", "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Eval(c.sql), c.expected) << c.sql;
}

// Runs the same data under each text encoding. The ORDER BY adds a plain x as a second key, so
// values equal under NOCASE come out in binary order, e.g. "A" before "a".
TEST_F(UnicodeSql, NoCaseOrdersByKeysThenLength) {
    for (const char* encoding : {"UTF-8", "UTF-16le", "UTF-16be"}) {
        SCOPED_TRACE(encoding);
        db.Close();
        db.Open(":memory:");
        db.ExecuteUpdate(wxString::Format("PRAGMA encoding='%s'", encoding));
        db.ExecuteUpdate("CREATE TABLE t(x TEXT)");
        db.ExecuteUpdate(wxString::FromUTF8("INSERT INTO t VALUES('b'),('A'),('á'),('ab'),('Ab'),('B'),('a')"));
        EXPECT_EQ(Column("SELECT x FROM t ORDER BY x COLLATE NOCASE, x"),
                  (std::vector<std::string>{"A", "a", "á", "Ab", "ab", "B", "b"}));
        // The byte length is the last tie-break: in UTF-16 'á' is as long as 'a' and so equal to it.
        const bool utf8 = std::string(encoding) == "UTF-8";
        // In UTF-8 'á' takes two bytes and 'a' one, so they differ on length; in UTF-16 both take
        // one unit and compare equal.
        const std::vector<std::string> equal =
            utf8 ? std::vector<std::string>{"A", "a"} : std::vector<std::string>{"A", "a", "á"};
        EXPECT_EQ(Column("SELECT x FROM t WHERE x = 'a' COLLATE NOCASE ORDER BY x"), equal);
    }
}

// Spot-checks single entries of each table. Then every table must leave surrogate code units
// unchanged, and unaccent must never map a unit to an empty sequence.
TEST_F(UnicodeSql, TablesMatchTheirExamples) {
    struct Case {
        const UnicodeTable* table;
        std::uint16_t from;
        std::vector<std::uint16_t> to;
    } cases[] = {
        {&foldTable, 0x41, {0x61}},
        {&foldTable, 0x3A3, {0x3C3}},
        {&foldTable, 0x3C2, {0x3C3}},
        {&lowerTable, 0x130, {0x69}},
        {&upperTable, 0x1C6, {0x1C4}},
        {&titleTable, 0x1C6, {0x1C5}},
        {&titleTable, 0x1C5, {0x1C5}},
        {&upperTable, 0xDF, {0xDF}},
        {&unaccentTable, 0xC0, {0x41}},
        {&unaccentTable, 0xE9, {0x65}},
        {&unaccentTable, 0xFB01, {0x66, 0x69}},
        {&unaccentTable, 0xBC, {0x31, 0x2044, 0x34}},
        {&unaccentTable, 0x2026, {0x2E, 0x2E, 0x2E}},
        {&unaccentTable, 0x2122, {0x54, 0x4D}},
        {&unaccentTable, 0xA0, {0x20}},
        {&unaccentTable, 0x3000, {0x20}},
        {&unaccentTable, 0xFF21, {0x41}},
        {&unaccentTable, 0x419, {0x418}},
        {&unaccentTable, 0x3AC, {0x3B1}},
        {&unaccentTable, 0xF8, {0x6F}},
        {&unaccentTable, 0x142, {0x6C}},
        {&unaccentTable, 0x111, {0x64}},
        {&unaccentTable, 0xE6, {0x61, 0x65}},
        {&unaccentTable, 0x153, {0x6F, 0x65}},
        {&unaccentTable, 0xDF, {0xDF}},
        {&unaccentTable, 0xFE, {0xFE}},
        {&unaccentTable, 0x2010, {0x2010}},
        {&unaccentTable, 0x2019, {0x2019}},
        {&unaccentTable, 0x301, {0x301}},
        {&unaccentTable, 0x41, {0x41}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Units(*c.table, c.from), c.to) << std::hex << c.from;

    // All 2048 surrogate units from 0xD800 to 0xDFFF are checked in each of the five tables.
    for (const UnicodeTable* table : {&foldTable, &lowerTable, &upperTable, &titleTable, &unaccentTable})
        for (std::uint32_t u = 0xD800; u <= 0xDFFF; ++u)
            ASSERT_EQ(Units(*table, static_cast<std::uint16_t>(u)), std::vector<std::uint16_t>{std::uint16_t(u)});
    // No entry maps to nothing.
    for (std::uint32_t u = 0; u <= 0xFFFF; ++u)
        ASSERT_FALSE(unaccentTable.Lookup(static_cast<std::uint16_t>(u)).empty()) << u;

    // For ASCII, the comparison key is the first unit of the case fold, so NOCASE agrees with fold
    // there.
    for (std::uint16_t c = 0; c < 0x80; ++c)
        ASSERT_EQ(ComparisonKey(c), foldTable.MapFirst(c)) << c;
    EXPECT_EQ(ComparisonKey(U'Á'), ComparisonKey(U'a'));
    // A character above U+FFFF has the same key as the BMP character with its low 16 bits,
    // matching the LIKE case above.
    EXPECT_EQ(ComparisonKey(0x1D400), ComparisonKey(0xD400));
}

// The text is 20000 'a's and the pattern is 40 "%a" followed by "%b". Without a 'b' the answer is
// 0; appending one gives 1. Both must finish quickly.
TEST_F(UnicodeSql, ManyWildcardsStayFast) {
    // Every start of every '%' tried blindly would take exponential time here.
    const std::string text(20000, 'a');
    std::string pattern;
    for (int i = 0; i < 40; ++i)
        pattern += "%a";
    EXPECT_EQ(Eval("'" + text + "' LIKE '" + pattern + "%b'"), "0");
    EXPECT_EQ(Eval("'" + text + "b' LIKE '" + pattern + "%b'"), "1");
}

// Writes other.db through a plain wxSQLite3Database, then attaches it to a provider connection.
// 'Café' is dropped by the accent-insensitive NOT LIKE '%cafe%', and the rest sort as A, á, b
// under NOCASE.
TEST(UnicodeSqlProviders, EveryProviderConnectionAndAttachedFileHasThem) {
    const auto folder = qm::test::MakeTempDir();
    {
        wxSQLite3Database other;
        other.Open(wxString::FromUTF8((folder / "other.db").string()));
        other.ExecuteUpdate("CREATE TABLE t(x TEXT)");
        other.ExecuteUpdate(wxString::FromUTF8("INSERT INTO t VALUES('b'),('á'),('A'),('Café')"));
    }
    MyDataProvider provider;
    // The empty string opens the provider's database without a key.
    ASSERT_TRUE(provider.Open(wxString::FromUTF8((folder / "vorbel.db").string()), ""));
    wxSQLite3Database& db = *provider.GetDatabase();
    // Confirms the provider's connection has the functions: unicode_version() must return the same
    // value as in the in-memory cases.
    EXPECT_EQ(db.ExecuteScalar("SELECT unicode_version() = '5.2.0.15'"), 1);

    // The path is bound as a parameter, so characters in the temporary folder name cannot break
    // the statement.
    wxSQLite3Statement attach = db.PrepareStatement("ATTACH ?1 AS x");
    attach.Bind(1, wxString::FromUTF8((folder / "other.db").string()));
    attach.ExecuteUpdate();
    std::vector<std::string> order;
    wxSQLite3ResultSet rs = db.ExecuteQuery("SELECT x FROM x.t WHERE x NOT LIKE '%cafe%' ORDER BY x COLLATE NOCASE");
    while (rs.NextRow())
        order.push_back(U8(rs.GetAsString(0)));
    EXPECT_EQ(order, (std::vector<std::string>{"A", "á", "b"}));
}
