// table_lookup_bench.cpp — one Cangjie key press: the prefix lookup on the test
// model and on a larger table, and the per-candidate text functions it calls.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>

#include "engine/common_characters.h"
#include "engine/model_queries.h"
#include "engine/table_lookup.h"
#include "engine/utf8.h"

namespace {

using quillmark::CinTable;

// A private temporary directory (mkdtemp makes it 0700), removed with everything in it.
class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "table-lookup-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// A model built from the tests' fixture script (found beside this source) plus
// `extra` SQL. The directory is declared first, so it outlives the model and is
// removed even when building the model fails.
class BenchModel {
 public:
  explicit BenchModel(const std::string& extra) {
    const std::string path = (dir_.path() / "smart-mandarin.db").string();
    std::ifstream in(std::filesystem::path(__FILE__).parent_path() / "../tests/fixtures/model.sql");
    if (!in) throw std::runtime_error("cannot read the fixture script");
    std::ostringstream script;
    script << in.rdbuf() << '\n' << extra;
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close_v2);
    if (opened != SQLITE_OK || sqlite3_exec(db.get(), script.str().c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
      throw std::runtime_error("cannot build the bench model");
    }
    db.reset();
    auto model = quillmark::ModelDatabase::open(path);
    if (!model) throw std::runtime_error(model.error().toString());
    model_.emplace(std::move(*model));
  }

  quillmark::SqliteConnection& connection() { return model_->connection(); }

 private:
  ScratchDir dir_;
  std::optional<quillmark::ModelDatabase> model_;
};

// 2,000 rows under codes "a" + three letters, cycling through the common characters.
std::string largeTableRows() {
  std::string sql = "INSERT INTO \"Generic-cj-cin\" VALUES ";
  quillmark::Utf8Cursor cursor(quillmark::commonCharacterList());
  for (int i = 0; i < 2000; ++i) {
    if (cursor.atEnd()) cursor = quillmark::Utf8Cursor(quillmark::commonCharacterList());
    std::string value;
    quillmark::appendUtf8(value, cursor.next());
    sql += i == 0 ? "" : ",";
    sql += "('a";
    sql += static_cast<char>('a' + i / 676 % 26);
    sql += static_cast<char>('a' + i / 26 % 26);
    sql += static_cast<char>('a' + i % 26);
    sql += "', '" + value + "')";
  }
  return sql + ";";
}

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
  BenchModel model("");
  runLookup(state, model, "a", true);
}
BENCHMARK(BM_PrefixLookupTestModel);

void BM_PrefixLookupLargeTable(benchmark::State& state) {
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
  runLookup(state, model, "an", false);
}
BENCHMARK(BM_ExactLookup);

void BM_CandidateTextFunctions(benchmark::State& state) {
  const std::string texts[] = {"的", "姐", "\xEF\xA4\x82" /* U+F902 */, "中文", "，", "晶"};
  for (auto _ : state) {
    for (const std::string& text : texts) {
      benchmark::DoNotOptimize(quillmark::toUnifiedIdeograph(text).view());
      benchmark::DoNotOptimize(quillmark::commonCharacterRank(text));
      benchmark::DoNotOptimize(quillmark::startsWithPunctuationOrSymbol(text));
    }
  }
}
BENCHMARK(BM_CandidateTextFunctions);

}  // namespace
