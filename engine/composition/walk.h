// SPDX-License-Identifier: LGPL-2.1-or-later
// walk.h — scoring a lattice node after a previous text, and the memo of the
// best-path search. Scores are log-scale model numbers added up, higher is better.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/composition/lattice_node.h"

namespace quillmark {

// A pinned node always scores this, whatever precedes it.
inline constexpr double kPinnedScore = 100.0;

// The text a node takes and its score. The text views the node's own storage
// (pin, candidate or bigram candidate) or is empty.
struct NodeScore {
  std::string_view text;
  double score = 0.0;
};

// Pinned: (pin, 100). Without bigrams: the first candidate's text and
// probability, or (empty, fallbackProbability) for a node without candidates.
// With bigrams: the unigram score is the backoff recorded for `previous` (else
// fallbackBackoff) plus that probability; the first bigram candidate recorded for
// `previous` replaces it only when its probability is strictly greater.
NodeScore scoreNode(const LatticeNode& node, std::string_view previous, bool useBigrams, double fallbackProbability,
                    double fallbackBackoff);

// The best continuation per (framed position, previous text), computed once each.
// A memo belongs to one walk: its texts view the nodes of the lattice it was
// filled from, so it is dropped before the nodes change.
class WalkMemo {
 public:
  struct Entry {
    bool hasStep = false;  // false: no node starts at the position
    std::size_t nodeIndex = 0;
    std::string_view text;
    double score = 0.0;  // the whole continuation's score
  };

  const Entry* find(std::size_t position, std::string_view previous) const;
  void store(std::size_t position, std::string_view previous, Entry entry);

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
  };
  // Keyed by views of the lattice's texts, which outlive the memo.
  using Map = std::unordered_map<std::string_view, Entry, Hash>;

  std::vector<Map> byPosition_;
};

}  // namespace quillmark
