// SPDX-License-Identifier: LGPL-2.1-or-later
// walker_bench.cpp — the Smart walker on a key press: inserting readings into a
// 10-syllable buffer (cold and warm caches), walking it, and copying the walker
// as the session does for its rollback.
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_model.h"
#include "engine/composition/common_characters.h"
#include "engine/composition/walker.h"
#include "engine/storage/model_database.h"
#include "shared/utf8.h"

namespace {

// The ten readings of the buffer: 你好中文台灣輸入法我.
const std::vector<std::string> kSentence = {"\\O", ":W", "9>", "GK", "CE", "^:", "m0", "]_", "LP", "}Q"};

using bench::BenchModel;

// About a real model's density: 40 single characters per reading, 10 words per
// adjacent pair and per triple, and 10 bigrams per adjacent pair of readings.
std::string denseRows() {
  quillmark::Utf8Cursor cursor(quillmark::commonCharacterList());
  auto nextCharacter = [&cursor] {
    if (cursor.atEnd()) cursor = quillmark::Utf8Cursor(quillmark::commonCharacterList());
    std::string text;
    quillmark::appendUtf8(text, cursor.next());
    return text;
  };
  std::string unigrams = "INSERT INTO unigrams VALUES ('x', 'x', -9.0, -1.0)";
  std::string bigrams = "INSERT INTO bigrams VALUES ('x', 'x', 'x', -9.0)";
  auto add = [&](const std::string& key, const std::string& text, int rank) {
    unigrams += ",('" + key + "', '" + text + "', " + std::to_string(-4.0 - rank * 0.1) + ", -0.7)";
  };
  for (std::size_t i = 0; i < kSentence.size(); ++i) {
    for (int c = 0; c < 40; ++c) add(kSentence[i], nextCharacter(), c);
    for (std::size_t span = 2; span <= 3 && i + span <= kSentence.size(); ++span) {
      std::string key;
      for (std::size_t k = i; k < i + span; ++k) key += kSentence[k];
      for (int w = 0; w < 10; ++w) {
        std::string word;
        for (std::size_t k = 0; k < span; ++k) word += nextCharacter();
        add(key, word, w);
      }
    }
    if (i + 1 < kSentence.size()) {
      for (int b = 0; b < 10; ++b) {
        bigrams += ",('" + kSentence[i] + " " + kSentence[i + 1] + "', '" + nextCharacter() + "', '" + nextCharacter() +
                   "', " + std::to_string(-1.0 - b * 0.1) + ")";
      }
    }
  }
  return unigrams + ";" + bigrams + ";";
}

BenchModel& denseModel() {
  static BenchModel model(denseRows());
  return model;
}

void insertSentence(quillmark::SmartWalker& walker, quillmark::SqliteConnection& model) {
  for (const std::string& reading : kSentence) {
    auto inserted = walker.insertReading(model, walker.readings().size(), reading);
    if (!inserted || !*inserted) throw std::runtime_error("reading refused");
  }
}

// Ten readings typed into a new walker: every key is queried.
void BM_InsertTenReadingsCold(benchmark::State& state) {
  auto& model = denseModel().connection();
  for (auto _ : state) {
    quillmark::SmartWalker walker = quillmark::SmartWalker::withDefaultFilter();
    insertSentence(walker, model);
    benchmark::DoNotOptimize(walker.bestPath().data());
  }
}
BENCHMARK(BM_InsertTenReadingsCold)->Unit(benchmark::kMillisecond);

// The same after a commit: the caches live on, so lists come from them.
void BM_InsertTenReadingsWarm(benchmark::State& state) {
  auto& model = denseModel().connection();
  quillmark::SmartWalker walker = quillmark::SmartWalker::withDefaultFilter();
  insertSentence(walker, model);
  for (auto _ : state) {
    walker.clear();
    insertSentence(walker, model);
    benchmark::DoNotOptimize(walker.bestPath().data());
  }
}
BENCHMARK(BM_InsertTenReadingsWarm)->Unit(benchmark::kMicrosecond);

// One key press at the end of a full buffer: insert the tenth reading, then take it out again.
void BM_InsertLastReadingWarm(benchmark::State& state) {
  auto& model = denseModel().connection();
  quillmark::SmartWalker walker = quillmark::SmartWalker::withDefaultFilter();
  insertSentence(walker, model);
  for (auto _ : state) {
    auto removed = walker.removeReading(model, 9);
    auto inserted = walker.insertReading(model, 9, kSentence[9]);
    if (!removed || !inserted) throw std::runtime_error("edit failed");
  }
}
BENCHMARK(BM_InsertLastReadingWarm)->Unit(benchmark::kMicrosecond);

void BM_WalkTenReadings(benchmark::State& state) {
  quillmark::SmartWalker walker = quillmark::SmartWalker::withDefaultFilter();
  insertSentence(walker, denseModel().connection());
  for (auto _ : state) {
    walker.walk();
    benchmark::DoNotOptimize(walker.bestPath().data());
  }
}
BENCHMARK(BM_WalkTenReadings)->Unit(benchmark::kMicrosecond);

// The rollback copy every operation takes.
void BM_CopyWalker(benchmark::State& state) {
  quillmark::SmartWalker walker = quillmark::SmartWalker::withDefaultFilter();
  insertSentence(walker, denseModel().connection());
  for (auto _ : state) {
    quillmark::SmartWalker copy = walker;
    benchmark::DoNotOptimize(copy.nodes().data());
  }
}
BENCHMARK(BM_CopyWalker)->Unit(benchmark::kMicrosecond);

}  // namespace
