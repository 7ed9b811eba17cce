// SPDX-License-Identifier: LGPL-2.1-or-later
// typing_driver.h — steady typing for the benchmarks: an engine under test takes
// the corpus's keys one by one, and the driver times only the keys of the kind
// being measured, at the buffer length being measured. Also the engine's side:
// a session driven through the C interface.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "bench/bench_model.h"
#include "bench/typing_corpus.h"
#include "engine/capi/quillmark.h"

namespace bench {

// An input method fed the corpus.
class TypingTarget {
 public:
  virtual ~TypingTarget() = default;
  virtual void press(char key) = 0;          // a Standard-layout key; ' ' is the space bar
  virtual void commit() = 0;                 // Enter
  virtual std::size_t readings() const = 0;  // completed syllables in the buffer
  // Statements run so far, or 0 when the target does not count them.
  virtual std::uint64_t statements() const { return 0; }
};

enum class KeyKind { Completing, Other };

// Types the corpus in a loop and, each benchmark iteration, times the next key
// of `kind` pressed with exactly `readingsBefore` readings in the buffer (Enter
// commits the buffer whenever it grows past that length). Reports manual time,
// and "sql" (statements per timed key) when the target counts them.
void runSteadyTyping(benchmark::State& state, TypingTarget& target, const TypingCorpus& corpus, KeyKind kind,
                     std::size_t readingsBefore);

// The composition limit the typing benchmarks configure (the highest allowed).
inline constexpr int kCompositionLimit = 20;

// A session of this engine through its C interface, with the client's
// hash-set filter. Every call fetches the snapshot text, as a client does.
class EngineSession final : public TypingTarget {
 public:
  // `configMembers`: members of the configuration object without braces. The
  // user database is `userDatabase`, or a new one in a private scratch directory.
  EngineSession(const std::string& modelPath, std::string_view configMembers, std::string userDatabase = {});
  ~EngineSession() override;
  EngineSession(const EngineSession&) = delete;
  EngineSession& operator=(const EngineSession&) = delete;

  // Applies one operation (JSON) and reads its snapshot; throws on failure.
  const std::string& apply(std::string_view operation);
  const std::string& snapshot() const { return snapshot_; }

  void press(char key) override;
  void commit() override;
  std::size_t readings() const override { return readings_; }
  std::uint64_t statements() const override;

 private:
  ScratchDir dir_;
  HashSetFilter filter_;
  quillmark_input_session* session_ = nullptr;
  std::string snapshot_;
  std::size_t readings_ = 0;
};

// The number of entries of the snapshot's "readings" array.
std::size_t countSnapshotReadings(std::string_view snapshot);

// The configuration members of the Smart sessions the typing benchmarks use.
std::string smartConfigMembers(bool bigramLearning = false);

}  // namespace bench
