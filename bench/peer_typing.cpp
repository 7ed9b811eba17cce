// SPDX-License-Identifier: LGPL-2.1-or-later
// peer_typing.cpp — the peer Bopomofo engine fed the same keys of the same
// sentences, for side-by-side figures. Built only when its development package
// is installed.
#include <benchmark/benchmark.h>

#include "bench/peer_session.h"
#include "bench/typing_corpus.h"
#include "bench/typing_driver.h"

namespace {

void runPeer(benchmark::State& state, bench::KeyKind kind) {
  const auto path = bench::realModelPath();
  if (!path) {
    state.SkipWithError(bench::missingModelMessage().c_str());
    return;
  }
  // The sentences are spelled with the readings of the real model, so both
  // engines get exactly the same keys.
  static const bench::TypingCorpus corpus = bench::loadTypingCorpus(*path);
  bench::PeerSession peer;
  bench::runSteadyTyping(state, peer, corpus, kind, static_cast<std::size_t>(state.range(0)));
}

void BM_PeerCompletingKey(benchmark::State& state) { runPeer(state, bench::KeyKind::Completing); }
BENCHMARK(BM_PeerCompletingKey)->Arg(0)->Arg(5)->Arg(10)->Arg(20)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_PeerOtherKey(benchmark::State& state) { runPeer(state, bench::KeyKind::Other); }
BENCHMARK(BM_PeerOtherKey)->Arg(0)->Arg(5)->Arg(10)->Arg(20)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
