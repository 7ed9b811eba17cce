// SPDX-License-Identifier: LGPL-2.1-or-later
// lattice_node.h — the records of the Smart lattice: a node (a lattice key over a
// span of framed readings with its candidates and scoring context) and a step of
// the best path through the nodes.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/messages/phrase_records.h"

namespace quillmark {

// A text that follows a given previous text by bigram statistics.
struct BigramCandidate {
  std::string text;
  double probability = 0.0;

  friend bool operator==(const BigramCandidate&, const BigramCandidate&) = default;
};

// What a node knows about the node before it: for each previous text the texts
// that follow it by bigram statistics, and the backoff of each candidate text of
// the predecessor (the longest node ending at the node's start). Empty for a
// node without predecessor.
struct NodeContext {
  std::map<std::string, std::vector<BigramCandidate>, std::less<>> bigramCandidates;  // by previous text
  std::map<std::string, double, std::less<>> backoffByPrevious;  // predecessor candidate text → backoff
};

// The context shared by every node that has none.
const std::shared_ptr<const NodeContext>& emptyNodeContext();

// Positions are framed: 0 is the "!" sentinel, reading i is at i + 1, and the
// "$" sentinel follows the last reading. A node covers [start, start + span).
// The candidate list and the context never change once the node is made, so
// they are shared between copies of the lattice.
struct LatticeNode {
  std::string key;  // the span's readings joined, or a variant-group key
  // Never null. Shared with the candidate cache unless a learned override
  // reordered it.
  std::shared_ptr<const std::vector<Unigram>> candidates;
  std::optional<std::string> pinnedText;  // the text the user fixed for this node
  std::size_t start = 0;
  std::size_t span = 0;
  std::shared_ptr<const NodeContext> context = emptyNodeContext();  // never null
};

// One node of the best path, in path order.
struct PathStep {
  std::string text;           // the text chosen for the node
  std::size_t nodeIndex = 0;  // index into the walker's nodes, valid until they change
  double score = 0.0;         // this node's score plus the score of the rest of the path

  friend bool operator==(const PathStep&, const PathStep&) = default;
};

}  // namespace quillmark
