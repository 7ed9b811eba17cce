// SPDX-License-Identifier: LGPL-2.1-or-later
// walker.h — the Smart walker: a row of readings converted into one sentence by a
// best-path walk over a lattice of candidate words, with unigram and bigram
// scoring, the user's pins, and learning from the candidates the user chooses.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/composition/candidate_filter.h"
#include "engine/composition/lattice_cache.h"
#include "engine/composition/lattice_node.h"
#include "engine/composition/walk.h"
#include "engine/json/result.h"
#include "engine/messages/phrase_records.h"
#include "engine/messages/session_options.h"
#include "engine/messages/smart_records.h"
#include "engine/storage/sqlite.h"
#include "engine/storage/user_data.h"
#include "engine/storage/user_data_change.h"

namespace quillmark {

// A reading is a syllable's two-character query key or a special reading, a text
// that begins with "_passthru_" (the literal text and one blank), "_punctuation_",
// "_ctrl_" or "_ctrl_opt_". The lattice is built over the framed readings: "!",
// the readings, "$"; positions and spans count framed readings.
//
// A walker is a value: a copy is independent (the session keeps one to roll
// back a failed operation), except that copies share the candidate filter and
// the two caches, whose lists depend only on the key and the learning state.
// Immutable data (cached lists, the user data until the walker learns) is shared
// behind pointers to const, so copying costs pointers rather than lists.
//
// Operations that take the model may fail with its query errors; an operation
// that fails leaves readings, lattice, pins and walk as they were.
class SmartWalker {
 public:
  static SmartWalker withFilter(std::shared_ptr<const CandidateFilter> filter);
  static SmartWalker withDefaultFilter();

  const std::vector<std::string>& readings() const noexcept { return readings_; }
  // Sorted by start, span and key at all times.
  const std::vector<LatticeNode>& nodes() const noexcept { return nodes_; }
  const std::vector<PathStep>& bestPath() const noexcept { return bestPath_; }
  const UserData& userData() const noexcept { return *userData_; }
  const LearningOptions& learning() const noexcept { return learning_; }
  bool useBigrams() const noexcept { return useBigrams_; }
  double fallbackProbability() const noexcept { return fallbackProbability_; }
  double fallbackBackoff() const noexcept { return fallbackBackoff_; }
  double maxUnigramProbability() const noexcept { return maxUnigramProbability_; }
  bool fallbackPrimed() const noexcept { return fallbackPrimed_; }
  const LatticeCache<Unigram>& unigramCache() const noexcept { return unigramCache_; }
  const LatticeCache<Bigram>& bigramCache() const noexcept { return bigramCache_; }
  const std::shared_ptr<const CandidateFilter>& candidateFilter() const noexcept { return candidateFilter_; }

  // Learning changes queued since the last take, oldest first.
  const std::vector<UserDataChange>& pendingChanges() const noexcept { return pendingChanges_; }
  // Moves the queued changes out, leaving none.
  std::vector<UserDataChange> takePendingChanges();

  // Empties readings, lattice and walk; caches, user data, queued changes,
  // options and fallback values stay.
  void clear();

  // ---- Candidate fetch ----

  // The candidates of a lattice key: the model's unigrams and (when user phrases
  // are on) the user's phrases of the key, filtered and ranked by probability,
  // then Bopomofo table characters the list lacks, or the passed-through text of
  // a pass-through reading. Served from the candidate cache when present.
  Result<std::vector<Unigram>> fetchUnigrams(SqliteConnection& model, std::string_view key);
  Result<bool> hasCandidates(SqliteConnection& model, std::string_view key);
  Result<bool> hasMultipleCandidates(SqliteConnection& model, std::string_view key);

  // ---- Lattice ----

  // Adds the nodes missing for the current readings (existing nodes keep their
  // candidates, context and pins) and walks again. On error the nodes added so
  // far stay and the walk is stale: callers restore their copy.
  Result<void> rebuild(SqliteConnection& model);

  // The candidates offered at a reading cursor: without `cursorAtEnd` those of
  // the nodes covering the reading after the cursor, with it those of the nodes
  // ending at the cursor; longest spans first, each text once.
  std::vector<SmartCandidate> candidateNodesAt(std::size_t cursor, bool cursorAtEnd) const;

  // The texts of the segments joined.
  std::string composedText() const;

  // ---- Walk ----

  // The best path from a framed position after `previous`.
  std::vector<PathStep> bestPathFrom(std::size_t position, std::string_view previous, WalkMemo& memo) const;
  // Recomputes the best path from position 0 after the empty text.
  void walk();
  // The path's steps on readings (the sentinels left out).
  std::vector<WalkSegment> segments() const;
  // Walks again only when the flag changes.
  void setUseBigrams(bool useBigrams);

  // ---- Editing and learning ----

  // Inserts `reading` before reading `index`. False, changing nothing, when the
  // index is past the end or the reading has no candidates.
  Result<bool> insertReading(SqliteConnection& model, std::size_t index, std::string_view reading);
  // Removes reading `index`; false, changing nothing, when there is none.
  Result<bool> removeReading(SqliteConnection& model, std::size_t index);
  // Takes the first segment off the sentence, pinning the node after it to the
  // text it shows; nothing when the walk has no segment at the first reading.
  std::optional<WalkSegment> popFirstSegment();
  // Pins the candidate's text on its node, walks again and learns from the
  // choice. False, changing nothing, when no node carries that candidate.
  bool overrideCandidate(const SmartCandidate& candidate);
  // Sets (with `text`) or forgets (without) the learned override of `key`, and
  // queues the matching change.
  void recordOverride(std::string_view key, std::optional<std::string_view> text);
  // Installs a copy of `data` and the learning switches. True when the phrases,
  // the Smart learning or the three switches the walker reads changed: the
  // caches are emptied, the lattice rebuilt and pins whose text is still a
  // candidate of their node are kept. False when only the rest differs.
  Result<bool> setLearning(SqliteConnection& model, const UserData& data, const LearningOptions& learning);

 private:
  using SharedUnigrams = LatticeCache<Unigram>::SharedList;
  using SharedBigrams = LatticeCache<Bigram>::SharedList;

  explicit SmartWalker(std::shared_ptr<const CandidateFilter> filter);

  bool accepts(std::string_view text) const { return candidateFilter_->accepts(text); }
  std::string_view framedReading(std::size_t position) const;

  Result<void> primeFallback(SqliteConnection& model);
  Result<SharedUnigrams> fetchShared(SqliteConnection& model, std::string_view key);
  Result<std::vector<Unigram>> buildCandidates(SqliteConnection& model, std::string_view key) const;

  Result<void> addNode(SqliteConnection& model, const std::string& key, std::size_t start, std::size_t span);
  Result<SharedBigrams> bigramsFor(SqliteConnection& model, const std::string& bigramKey);
  void applyOverride(LatticeNode& node, NodeContext& context) const;

  WalkMemo::Entry bestEntryFrom(std::size_t position, std::string_view previous, WalkMemo& memo) const;

  UserData& mutableUserData();
  void learnBigram(Bigram bigram);

  std::vector<std::string> readings_;
  std::vector<LatticeNode> nodes_;
  std::vector<PathStep> bestPath_;
  LatticeCache<Unigram> unigramCache_;
  LatticeCache<Bigram> bigramCache_;
  std::shared_ptr<UserData> userData_;  // copied before a change while another walker shares it
  std::vector<UserDataChange> pendingChanges_;
  std::shared_ptr<const CandidateFilter> candidateFilter_;
  double fallbackProbability_ = 0.0;
  double fallbackBackoff_ = 0.0;
  double maxUnigramProbability_ = -1e-7;
  LearningOptions learning_;
  bool fallbackPrimed_ = false;
  bool useBigrams_ = true;
};

}  // namespace quillmark
