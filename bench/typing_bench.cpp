// SPDX-License-Identifier: LGPL-2.1-or-later
// typing_bench.cpp — the engine on the real model, through its C interface as the
// client drives it: keys in steady typing at several buffer lengths, candidate
// lists, session creation, Cangjie look-ups, the bigram-learning switch, and the
// Smart walker alone on long buffers. Every session filters its candidates
// through a hash set. The peer engine's figures come from peer_typing.cpp.
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "bench/typing_corpus.h"
#include "bench/typing_driver.h"
#include "engine/composition/candidate_filter.h"
#include "engine/composition/walker.h"
#include "engine/storage/model_database.h"

namespace {

using bench::EngineSession;
using bench::KeyKind;

// The corpus of the real model, read once; null when there is no real model.
const bench::TypingCorpus* corpus() {
  static const std::optional<bench::TypingCorpus> loaded = []() -> std::optional<bench::TypingCorpus> {
    const auto path = bench::realModelPath();
    if (!path) return std::nullopt;
    return bench::loadTypingCorpus(*path);
  }();
  return loaded ? &*loaded : nullptr;
}

// The real model's path, or a skip with the reason.
std::optional<std::string> modelOrSkip(benchmark::State& state) {
  auto path = bench::realModelPath();
  if (!path || corpus() == nullptr) state.SkipWithError(bench::missingModelMessage().c_str());
  return path;
}

template <typename Body>
void timed(benchmark::State& state, Body&& body) {
  const auto start = std::chrono::steady_clock::now();
  body();
  state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}

void reportStatements(benchmark::State& state, std::uint64_t statements) {
  state.counters["sql"] = benchmark::Counter(static_cast<double>(statements), benchmark::Counter::kAvgIterations);
}

// ---- Smart typing ----

// Steady typing in which only keys of `kind` are timed, at the buffer length the argument gives.
void runEngine(benchmark::State& state, KeyKind kind) {
  const auto path = modelOrSkip(state);
  if (!path) return;
  EngineSession session(*path, bench::smartConfigMembers());
  bench::runSteadyTyping(state, session, *corpus(), kind, static_cast<std::size_t>(state.range(0)));
}

void BM_EngineCompletingKey(benchmark::State& state) { runEngine(state, KeyKind::Completing); }
BENCHMARK(BM_EngineCompletingKey)->Arg(0)->Arg(5)->Arg(10)->Arg(20)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_EngineOtherKey(benchmark::State& state) { runEngine(state, KeyKind::Other); }
BENCHMARK(BM_EngineOtherKey)->Arg(0)->Arg(5)->Arg(10)->Arg(20)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A buffer of ten readings from the start of the corpus.
void typeTenReadings(EngineSession& session) {
  for (const bench::Keystroke& stroke : corpus()->keys) {
    if (session.readings() >= 10) return;
    session.press(stroke.key);
  }
}

// Opening the candidate list at the cursor (Down), then closing it untimed.
void BM_EngineCandidateList(benchmark::State& state) {
  const auto path = modelOrSkip(state);
  if (!path) return;
  EngineSession session(*path, bench::smartConfigMembers());
  typeTenReadings(session);
  std::uint64_t statements = 0;
  for (auto _ : state) {
    const std::uint64_t before = session.statements();
    timed(state, [&] { session.apply(R"({"type":"key","key":"down"})"); });
    statements += session.statements() - before;
    session.apply(R"({"type":"close_candidates"})");
  }
  reportStatements(state, statements);
}
BENCHMARK(BM_EngineCandidateList)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Choosing the second candidate of an open list.
void BM_EngineCandidateChoose(benchmark::State& state) {
  const auto path = modelOrSkip(state);
  if (!path) return;
  EngineSession session(*path, bench::smartConfigMembers());
  typeTenReadings(session);
  std::uint64_t statements = 0;
  for (auto _ : state) {
    session.apply(R"({"type":"key","key":"down"})");
    const std::uint64_t before = session.statements();
    timed(state, [&] { session.apply(R"({"type":"select","index":1})"); });
    statements += session.statements() - before;
  }
  reportStatements(state, statements);
}
BENCHMARK(BM_EngineCandidateChoose)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Opening a session on an existing user database, as every session after the first does.
void BM_EngineSessionOpen(benchmark::State& state) {
  const auto path = modelOrSkip(state);
  if (!path) return;
  bench::ScratchDir dir;
  const std::string userDb = (dir.path() / "quillmark-user.db").string();
  EngineSession(*path, bench::smartConfigMembers(), userDb);  // creates the file
  for (auto _ : state) {
    std::optional<EngineSession> session;
    timed(state, [&] { session.emplace(*path, bench::smartConfigMembers(), userDb); });
  }
}
BENCHMARK(BM_EngineSessionOpen)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Switching bigram learning's companion option while bigram learning stays on:
// the walker installs new learning, primes again (the model's highest unigram
// probability included) and rebuilds a ten-reading buffer.
void BM_EngineBigramLearningSwitch(benchmark::State& state) {
  const auto path = modelOrSkip(state);
  if (!path) return;
  EngineSession session(*path, bench::smartConfigMembers(true));
  typeTenReadings(session);
  bool overrides = false;
  std::uint64_t statements = 0;
  for (auto _ : state) {
    overrides = !overrides;
    const std::string op = std::string(R"({"type":"set_learning_options","options":{"bigrams":true,)") +
                           R"("candidate_overrides":)" + (overrides ? "true" : "false") + "}}";
    const std::uint64_t before = session.statements();
    timed(state, [&] { session.apply(op); });
    statements += session.statements() - before;
  }
  reportStatements(state, statements);
}
BENCHMARK(BM_EngineBigramLearningSwitch)->UseManualTime()->Unit(benchmark::kMicrosecond);

// ---- Cangjie ----

// The Cangjie code of a common character of the model (the longest found).
std::string cangjieCode(const std::string& modelPath) {
  sqlite3* raw = nullptr;
  sqlite3_open_v2(modelPath.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
  std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close_v2);
  sqlite3_stmt* stmt = nullptr;
  const char* sql =
      "SELECT key FROM \"Generic-cj-cin\" WHERE value IN ('我','書','體','讀','語') AND key NOT GLOB '*[^a-z]*' "
      "ORDER BY length(key) DESC LIMIT 1";
  std::string code = "hqi";
  if (sqlite3_prepare_v2(db.get(), sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
    code = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
  }
  sqlite3_finalize(stmt);
  return code;
}

std::string characterOp(char c) { return std::string(R"({"type":"character","text":")") + c + "\"}"; }

// Types `typed` untimed, then times `last` (a character, or the space bar for ' ').
void runCangjie(benchmark::State& state, std::string_view options, std::string_view typed, char last) {
  const auto path = modelOrSkip(state);
  if (!path) return;
  EngineSession session(*path, std::string(R"("method":"cangjie","cangjie":{)") + std::string(options) + "}");
  const std::string lastOp = last == ' ' ? R"({"type":"key","key":"space"})" : characterOp(last);
  std::uint64_t statements = 0;
  for (auto _ : state) {
    for (char c : typed) session.apply(characterOp(c));
    const std::uint64_t before = session.statements();
    timed(state, [&] { session.apply(lastOp); });
    statements += session.statements() - before;
    session.apply(R"({"type":"key","key":"escape"})");
  }
  reportStatements(state, statements);
}

// A whole code typed, then looked up with the space bar.
void BM_EngineCangjieFullCode(benchmark::State& state) {
  const auto path = bench::realModelPath();
  runCangjie(state, "", path ? cangjieCode(*path) : "hqi", ' ');
}
BENCHMARK(BM_EngineCangjieFullCode)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Real-time look-up with prefix candidates: the first letter lists every longer code.
void BM_EngineCangjieRealtimePrefix(benchmark::State& state) {
  runCangjie(state, R"("realtime":true,"prefix":true)", "", 'a');
}
BENCHMARK(BM_EngineCangjieRealtimePrefix)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The wildcard "**": every code matches.
void BM_EngineCangjieWildcard(benchmark::State& state) {
  runCangjie(state, R"("wildcards":{"one":"?","many":"*"})", "**", ' ');
}
BENCHMARK(BM_EngineCangjieWildcard)->UseManualTime()->Unit(benchmark::kMicrosecond);

// ---- The walker alone ----

// The next reading of the corpus appended to a walker holding range(0)
// readings; the first reading is then taken off again, untimed.
void BM_WalkerAppendReading(benchmark::State& state) {
  const auto path = modelOrSkip(state);
  if (!path) return;
  auto model = quillmark::ModelDatabase::open(*path);
  if (!model) throw std::runtime_error(model.error().toString());
  quillmark::SqliteConnection& connection = model->connection();
  bench::HashSetFilter filter;
  auto walker = quillmark::SmartWalker::withFilter(
      quillmark::CandidateFilter::fromCallback(&bench::HashSetFilter::callback, &filter));
  const auto& readings = corpus()->readings;
  const auto length = static_cast<std::size_t>(state.range(0));
  std::size_t next = 0;
  auto append = [&] {
    auto inserted = walker.insertReading(connection, walker.readings().size(), readings[next]);
    if (!inserted) throw std::runtime_error(inserted.error().toString());
    next = (next + 1) % readings.size();
  };
  while (walker.readings().size() < length) append();
  std::uint64_t statements = 0;
  for (auto _ : state) {
    const std::uint64_t before = connection.statementsExecuted();
    timed(state, [&] {
      quillmark::SqliteReadTransaction read(connection);  // as every session operation holds one
      append();
    });
    statements += connection.statementsExecuted() - before;
    while (walker.readings().size() > length) {
      if (!walker.removeReading(connection, 0)) throw std::runtime_error("removal failed");
    }
  }
  reportStatements(state, statements);
}
BENCHMARK(BM_WalkerAppendReading)->Arg(5)->Arg(20)->Arg(40)->Arg(80)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
