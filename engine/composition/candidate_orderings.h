// SPDX-License-Identifier: LGPL-2.1-or-later
// candidate_orderings.h — the engine's six orderings of candidates, learned table
// entries and lattice nodes, and the list equalities the session uses to tell
// whether a candidate list changed. Every sort is stable: input order (rowid or
// stored order) is always the last tie-break.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/messages/learning_records.h"
#include "engine/messages/phrase_records.h"

namespace quillmark {

// The strict probability orderings require that no probability is NaN; the
// stores reject non-finite values, so a NaN here is a broken invariant. It is
// detected before anything moves and thrown as std::logic_error with the text
// "finite model probabilities", which the function interface reports as an
// internal fault. The list is left untouched then.
void sortBigramsByProbability(std::vector<Bigram>& bigrams);     // probability descending
void sortUnigramsByProbability(std::vector<Unigram>& unigrams);  // probability descending

// Probability descending under IEEE 754 totalOrder: positive NaNs, +inf, the
// finite values (+0.0 before -0.0), -inf, negative NaNs. Never fails.
void sortByProbabilityTotalOrder(std::vector<Unigram>& unigrams);

// Learned entries, best first: count descending as signed integers.
void sortByCountDescending(std::vector<const TableLearning*>& entries);

namespace ordering_detail {
template <typename T>
const T& deref(T* p) {
  return *p;
}
template <typename T>
const T& deref(std::reference_wrapper<T> r) {
  return r.get();
}
}  // namespace ordering_detail

// Lattice nodes: start ascending, then span ascending, then key ascending by
// bytes (a key that is a prefix of the other first). `Node` is any record with
// `key` (a string), `start` and `span` (unsigned) members.
template <typename Node>
void sortLatticeNodes(std::vector<Node>& nodes) {
  const auto before = [](const Node& a, const Node& b) {
    if (a.start != b.start) return a.start < b.start;
    if (a.span != b.span) return a.span < b.span;
    return std::string_view(a.key) < std::string_view(b.key);  // char_traits compares as unsigned bytes
  };
  // Edits mostly leave the lattice in order; checking is cheaper than moving every node.
  if (std::is_sorted(nodes.begin(), nodes.end(), before)) return;
  std::stable_sort(nodes.begin(), nodes.end(), before);
}

// References to nodes (pointers or std::reference_wrapper), longest span first.
template <typename NodeRef>
void sortNodesBySpanDescending(std::vector<NodeRef>& refs) {
  std::stable_sort(refs.begin(), refs.end(), [](const NodeRef& a, const NodeRef& b) {
    return ordering_detail::deref(a).span > ordering_detail::deref(b).span;
  });
}

// Same length and, position by position, equal texts byte for byte and equal
// floats as numbers (-0.0 equals +0.0; NaN equals nothing).
bool unigramListsEqual(const std::vector<Unigram>& a, const std::vector<Unigram>& b);
bool stringListsEqual(const std::vector<std::string>& a, const std::vector<std::string>& b);

}  // namespace quillmark
