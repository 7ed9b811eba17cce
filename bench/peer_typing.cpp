// peer_typing.cpp — the peer Bopomofo engine fed the same keys of the same
// sentences, through its public C interface, for side-by-side figures. Built
// only when its development package is installed.
#include <benchmark/benchmark.h>

#include <chewing.h>

#include <stdexcept>
#include <string>

#include "bench/bench_model.h"
#include "bench/typing_corpus.h"
#include "bench/typing_driver.h"

namespace {

class PeerSession final : public bench::TypingTarget {
 public:
  PeerSession() {
    const std::string userPath = (dir_.path() / "peer-user.db").string();
    context_ = chewing_new2(nullptr, userPath.c_str(), nullptr, nullptr);
    if (context_ == nullptr) throw std::runtime_error("the peer engine did not start");
    chewing_set_KBType(context_, chewing_KBStr2Num("KB_DEFAULT"));
    chewing_set_maxChiSymbolLen(context_, bench::kCompositionLimit);
    chewing_set_spaceAsSelection(context_, 0);  // the space bar types the first tone
  }
  ~PeerSession() override { chewing_delete(context_); }
  PeerSession(const PeerSession&) = delete;
  PeerSession& operator=(const PeerSession&) = delete;

  void press(char key) override {
    if (key == ' ') {
      chewing_handle_Space(context_);
    } else {
      chewing_handle_Default(context_, key);
    }
  }
  void commit() override { chewing_handle_Enter(context_); }
  std::size_t readings() const override { return static_cast<std::size_t>(chewing_buffer_Len(context_)); }

 private:
  bench::ScratchDir dir_;  // the peer's user data stays out of the home directory
  ChewingContext* context_ = nullptr;
};

void runPeer(benchmark::State& state, bench::KeyKind kind) {
  const auto path = bench::realModelPath();
  if (!path) {
    state.SkipWithError(bench::missingModelMessage().c_str());
    return;
  }
  // The sentences are spelled with the readings of the real model, so both
  // engines get exactly the same keys.
  static const bench::TypingCorpus corpus = bench::loadTypingCorpus(*path);
  PeerSession peer;
  bench::runSteadyTyping(state, peer, corpus, kind, static_cast<std::size_t>(state.range(0)));
}

void BM_PeerCompletingKey(benchmark::State& state) { runPeer(state, bench::KeyKind::Completing); }
BENCHMARK(BM_PeerCompletingKey)->Arg(0)->Arg(5)->Arg(10)->Arg(20)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_PeerOtherKey(benchmark::State& state) { runPeer(state, bench::KeyKind::Other); }
BENCHMARK(BM_PeerOtherKey)->Arg(0)->Arg(5)->Arg(10)->Arg(20)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
