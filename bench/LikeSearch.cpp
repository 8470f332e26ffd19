// LIKE '%abc%' over 1,000,000 generated clip titles: our Unicode `like` against SQLite's built-in one.
// Prints the median times and their ratio.
#include "core/db/UnicodeSqlFunctions.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>

namespace {

constexpr int Titles = 1000000;

sqlite3* builtinDb = nullptr; // opened before our functions are registered
sqlite3* unicodeDb = nullptr;

// SQLITE_OK, SQLITE_DONE and SQLITE_ROW all count as success. Any other code prints SQLite's
// message for that connection and exits with status 1.
void Check(int rc, sqlite3* db) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

// Titles like those of a history: words, some accented, some numbers; about one in 40 contains "abc".
void Fill(sqlite3* db) {
    // Of these words only "fabcd" contains "abc", so a title matches only when that word is picked
    // at least once.
    static const char* const words[] = {
        "the",    "Report", "café",   "naïve",  "Straße", "über",    "meeting", "notes", "https://example.org/page",
        "TODO",   "résumé", "Ελλάδα", "привет", "2024",   "invoice", "draft",   "Zoë",   "fabcd",
        "budget", "release"};
    // Each call seeds its own generator with 42, so both databases get identical rows.
    std::mt19937 random(42);
    // Each title holds 3 to 8 words, both bounds included.
    std::uniform_int_distribution<int> pick(0, std::size(words) - 1), count(3, 8);
    // The BEGIN here is committed after the last insert, so the million inserts form one
    // transaction instead of a million autocommits.
    Check(sqlite3_exec(db, "CREATE TABLE log(id INTEGER PRIMARY KEY, title TEXT); BEGIN", nullptr, nullptr, nullptr),
          db);
    sqlite3_stmt* insert = nullptr;
    Check(sqlite3_prepare_v2(db, "INSERT INTO log(title) VALUES(?)", -1, &insert, nullptr), db);
    for (int i = 0; i < Titles; ++i) {
        std::string title;
        for (int n = count(random); n > 0; --n)
            title += std::string(words[pick(random)]) + " ";
        // SQLITE_TRANSIENT makes SQLite copy the text, because `title` is destroyed at the end of
        // this iteration.
        sqlite3_bind_text(insert, 1, title.c_str(), static_cast<int>(title.size()), SQLITE_TRANSIENT);
        Check(sqlite3_step(insert), db);
        // Resetting lets the one prepared statement be bound and stepped again for the next row.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
}

void CountMatches(benchmark::State& state, sqlite3* db) {
    sqlite3_stmt* query = nullptr;
    // With a leading '%' and no index on title, every iteration scans all 1,000,000 rows. count(*)
    // returns a single row.
    Check(sqlite3_prepare_v2(db, "SELECT count(*) FROM log WHERE title LIKE '%abc%'", -1, &query, nullptr), db);
    for (auto _ : state) {
        Check(sqlite3_step(query), db);
        benchmark::DoNotOptimize(sqlite3_column_int(query, 0));
        // The reset rewinds the query, so the next iteration runs the whole scan again.
        sqlite3_reset(query);
    }
    sqlite3_finalize(query);
    // kIsRate divides by the elapsed time: for example, 5 iterations in 2 s gives 2,500,000
    // rows/s.
    state.counters["rows/s"] = benchmark::Counter(double(Titles) * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_LikeBuiltin(benchmark::State& state) {
    CountMatches(state, builtinDb);
}
void BM_LikeUnicode(benchmark::State& state) {
    CountMatches(state, unicodeDb);
}
// With aggregates only, each benchmark reports its mean, median and stddev over 5 repetitions.
// MedianReporter keeps the median.
BENCHMARK(BM_LikeBuiltin)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_LikeUnicode)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Keeps the medians to print their ratio at the end.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    // The medians are keyed by function name, such as "BM_LikeBuiltin". Both benchmarks use
    // milliseconds, so the ratio below has no unit.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.aggregate_name == "median")
                medians[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> medians;
};

} // namespace

int main(int argc, char** argv) {
    Check(sqlite3_open(":memory:", &builtinDb), builtinDb);
    // This call sits between the two opens, matching the comment on builtinDb.
    RegisterUnicodeSqlFunctions();
    Check(sqlite3_open(":memory:", &unicodeDb), unicodeDb);
    Fill(builtinDb);
    Fill(unicodeDb);

    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // The ratio is printed only when both medians were reported. If a filter runs just one
    // benchmark, nothing is printed. Medians of 120 ms and 40 ms print 3.00.
    if (reporter.medians.count("BM_LikeBuiltin") && reporter.medians.count("BM_LikeUnicode"))
        std::printf("median ratio unicode/builtin: %.2f\n",
                    reporter.medians["BM_LikeUnicode"] / reporter.medians["BM_LikeBuiltin"]);
    sqlite3_close(unicodeDb);
    sqlite3_close(builtinDb);
    return 0;
}
