// SPDX-License-Identifier: LGPL-2.1-or-later
// messages_bench.cpp — the JSON work of one key press: reading the operation
// request and writing the snapshot that answers it.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/messages/input_operation.h"
#include "engine/messages/input_snapshot.h"

namespace {

// Times parsing a key request that spells out every modifier field. DoNotOptimize keeps the parsed
// result alive so the parse cannot be optimized away.
void BM_ReadKeyOperation(benchmark::State& state) {
  const std::string request =
      R"({"type":"key","key":"space","modifiers":{"shift":false,"control":false,"alt":false,)"
      R"("command":false,"caps_lock":false,"num_lock":true,"keypad":false,"repeat":false,"release":false}})";
  for (auto _ : state) {
    auto operation = quillmark::InputOperation::fromJson(request);
    benchmark::DoNotOptimize(operation);
  }
}
BENCHMARK(BM_ReadKeyOperation);

// The same parse on a short character request whose modifiers object is empty.
void BM_ReadCharacterOperation(benchmark::State& state) {
  const std::string request = R"({"type":"character","text":"j","modifiers":{}})";
  for (auto _ : state) {
    auto operation = quillmark::InputOperation::fromJson(request);
    benchmark::DoNotOptimize(operation);
  }
}
BENCHMARK(BM_ReadCharacterOperation);

void BM_WriteSnapshot(benchmark::State& state) {
  quillmark::InputSnapshot snapshot;
  snapshot.method = quillmark::InputMethod::Smart;
  snapshot.composition = "今天天氣很好";
  snapshot.visibleText = snapshot.composition;
  // Six readings, one for each character of the six-character composition.
  snapshot.readings = {"\\O", ":W", ":W", "Cb", "OP", "[1"};
  std::vector<std::string> candidates;
  // The candidate count comes from the benchmark argument, 10 or 200 as registered below.
  for (int i = 0; i < static_cast<int>(state.range(0)); ++i) candidates.push_back("候選" + std::to_string(i));
  snapshot.setCandidates(candidates, 0, 9, 0);
  std::string out;  // reused across iterations, as the session reuses its buffer
  for (auto _ : state) {
    auto written = snapshot.toJson(out);
    benchmark::DoNotOptimize(written);
    benchmark::DoNotOptimize(out.data());
  }
  // Counts out.size(), the length left by the final write, once per iteration.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * out.size()));
}
// Each argument is a length of the candidate list written into the snapshot.
BENCHMARK(BM_WriteSnapshot)->Arg(10)->Arg(200);

}  // namespace
