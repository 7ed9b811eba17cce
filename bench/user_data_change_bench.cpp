// SPDX-License-Identifier: LGPL-2.1-or-later
// user_data_change_bench.cpp — applying long change lists to the in-memory user
// data, as an import does while the session is locked. Time per change should
// stay flat as the list grows.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/storage/user_data_change.h"

namespace {

using quillmark::UserDataChange;

void BM_ApplyPhraseInserts(benchmark::State& state) {
  std::vector<UserDataChange> changes;
  for (int i = 0; i < static_cast<int>(state.range(0)); ++i) {
    changes.push_back(UserDataChange{UserDataChange::InsertPhrase{{"q" + std::to_string(i), "詞", -1, 0}}});
  }
  for (auto _ : state) {
    auto applied = quillmark::applyUserDataChanges(quillmark::UserData{}, changes);
    benchmark::DoNotOptimize(applied);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ApplyPhraseInserts)->Arg(5000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);

// Overrides past the cache capacity: each replaces an older entry of its key.
void BM_ApplyOverrideUpdates(benchmark::State& state) {
  std::vector<UserDataChange> changes;
  for (int i = 0; i < static_cast<int>(state.range(0)); ++i) {
    changes.push_back(UserDataChange{UserDataChange::SetOverride{"詞", "k" + std::to_string(i % 5000)}});
  }
  for (auto _ : state) {
    auto applied = quillmark::applyUserDataChanges(quillmark::UserData{}, changes);
    benchmark::DoNotOptimize(applied);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ApplyOverrideUpdates)->Arg(5000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);

}  // namespace
