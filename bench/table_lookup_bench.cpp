// SPDX-License-Identifier: LGPL-2.1-or-later
// table_lookup_bench.cpp — one Cangjie key press: the prefix lookup on the test
// model and on a larger table, and the per-candidate text functions it calls.
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "bench/bench_model.h"
#include "engine/composition/common_characters.h"
#include "engine/composition/table_lookup.h"
#include "engine/storage/model_queries.h"
#include "shared/utf8.h"

namespace {

using quillmark::CinTable;

using bench::BenchModel;

// 2,000 rows under codes "a" + three letters, cycling through the common characters.
std::string largeTableRows() {
  // Builds one INSERT statement holding all 2,000 row tuples.
  std::string sql = "INSERT INTO \"Generic-cj-cin\" VALUES ";
  quillmark::Utf8Cursor cursor(quillmark::commonCharacterList());
  for (int i = 0; i < 2000; ++i) {
    // Starts the cursor again at the beginning of the list when it runs out, so the values cycle.
    if (cursor.atEnd()) cursor = quillmark::Utf8Cursor(quillmark::commonCharacterList());
    std::string value;
    quillmark::appendUtf8(value, cursor.next());
    sql += i == 0 ? "" : ",";
    sql += "('a";
    // The three letters are i in base 26. For example, i = 0 gives "aaaa", i = 27 gives "aabb",
    // and i = 1999 gives "acyx". Every code is distinct and starts with "a".
    sql += static_cast<char>('a' + i / 676 % 26);
    sql += static_cast<char>('a' + i / 26 % 26);
    sql += static_cast<char>('a' + i % 26);
    sql += "', '" + value + "')";
  }
  return sql + ";";
}

// prefix chooses between a prefix lookup and an exact lookup. A failed lookup is reported as the
// benchmark's error.
void runLookup(benchmark::State& state, BenchModel& model, std::string_view code, bool prefix) {
  quillmark::TableLookupOptions options;
  options.prefixCandidates = prefix;
  for (auto _ : state) {
    auto result = quillmark::lookupTableCodeUnfiltered(model.connection(), CinTable::Cangjie, code, options);
    if (!result) state.SkipWithError(result.error().toString().c_str());
    benchmark::DoNotOptimize(result);
  }
}

void BM_PrefixLookupTestModel(benchmark::State& state) {
  // An empty extra string leaves the fixture tables as they are.
  BenchModel model("");
  runLookup(state, model, "a", true);
}
BENCHMARK(BM_PrefixLookupTestModel);

void BM_PrefixLookupLargeTable(benchmark::State& state) {
  // The same lookup as the test-model case, but every one of the 2,000 added rows also matches the
  // prefix "a".
  BenchModel model(largeTableRows());
  runLookup(state, model, "a", true);
}
BENCHMARK(BM_PrefixLookupLargeTable);

// The prefix statement alone, every row copied out: what the ranking adds is the difference.
void BM_PrefixQueryOnlyLargeTable(benchmark::State& state) {
  BenchModel model(largeTableRows());
  for (auto _ : state) {
    auto rows = quillmark::queryCangjiePrefixValues(model.connection(), "a");
    if (!rows) state.SkipWithError(rows.error().toString().c_str());
    benchmark::DoNotOptimize(rows);
  }
}
BENCHMARK(BM_PrefixQueryOnlyLargeTable);

void BM_ExactLookup(benchmark::State& state) {
  BenchModel model("");
  // An exact lookup of the two-letter code, with prefix candidates turned off.
  runLookup(state, model, "an", false);
}
BENCHMARK(BM_ExactLookup);

void BM_CandidateTextFunctions(benchmark::State& state) {
  // A mix of single characters, a two-character text, a punctuation mark, and a compatibility
  // ideograph written as its UTF-8 bytes.
  const std::string texts[] = {"的", "姐", "\xEF\xA4\x82" /* U+F902 */, "中文", "，", "晶"};
  for (auto _ : state) {
    for (const std::string& text : texts) {
      // Each of the three functions is called on every text, and every result is kept from being
      // optimized away.
      benchmark::DoNotOptimize(quillmark::toUnifiedIdeograph(text).view());
      benchmark::DoNotOptimize(quillmark::commonCharacterRank(text));
      benchmark::DoNotOptimize(quillmark::startsWithPunctuationOrSymbol(text));
    }
  }
}
BENCHMARK(BM_CandidateTextFunctions);

}  // namespace
