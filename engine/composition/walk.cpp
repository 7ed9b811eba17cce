// SPDX-License-Identifier: LGPL-2.1-or-later
// walk.cpp — node scores and the memoised best-path search over the Smart
// lattice, and the path reported as segments of the sentence.
#include "engine/composition/walk.h"

#include <algorithm>

#include "engine/composition/walker.h"

namespace quillmark {

NodeScore scoreNode(const LatticeNode& node, std::string_view previous, bool useBigrams, double fallbackProbability,
                    double fallbackBackoff) {
  if (node.pinnedText) return {*node.pinnedText, kPinnedScore};
  const std::vector<Unigram>& candidates = *node.candidates;
  if (!useBigrams) {
    if (candidates.empty()) return {std::string_view(), fallbackProbability};
    return {candidates.front().current, candidates.front().probability};
  }
  const NodeContext& context = *node.context;
  // The backoff is looked up by the exact previous text; at the sentence start that text is empty,
  // and any text without a recorded backoff gets fallbackBackoff.
  const auto backoff = context.backoffByPrevious.find(previous);
  const double b = backoff != context.backoffByPrevious.end() ? backoff->second : fallbackBackoff;
  // Example: backoff -1.2 and top probability -3.0 give a unigram score of -4.2; a first bigram at
  // -4.0 then wins, while one at -4.2 does not.
  NodeScore unigram = candidates.empty() ? NodeScore{std::string_view(), b + fallbackProbability}
                                         : NodeScore{candidates.front().current, b + candidates.front().probability};
  const auto bigrams = context.bigramCandidates.find(previous);
  // Only the first bigram candidate competes; a NaN compares false and never wins.
  if (bigrams != context.bigramCandidates.end() && !bigrams->second.empty() &&
      bigrams->second.front().probability > unigram.score) {
    return {bigrams->second.front().text, bigrams->second.front().probability};
  }
  return unigram;
}

const WalkMemo::Entry* WalkMemo::find(std::size_t position, std::string_view previous) const {
  if (position >= byPosition_.size()) return nullptr;
  const Map& map = byPosition_[position];
  const auto it = map.find(previous);
  return it == map.end() ? nullptr : &it->second;
}

void WalkMemo::store(std::size_t position, std::string_view previous, Entry entry) {
  if (position >= byPosition_.size()) byPosition_.resize(position + 1);
  byPosition_[position].insert_or_assign(previous, entry);
}

WalkMemo::Entry SmartWalker::bestEntryFrom(std::size_t position, std::string_view previous, WalkMemo& memo) const {
  // Scores depend on the previous text through bigrams, so each position is solved once per
  // distinct previous text rather than once overall.
  if (const WalkMemo::Entry* known = memo.find(position, previous)) return *known;

  // The nodes are sorted by start first, so the alternatives are one run.
  const auto first = std::lower_bound(nodes_.begin(), nodes_.end(), position,
                                      [](const LatticeNode& node, std::size_t p) { return node.start < p; });
  auto last = first;
  while (last != nodes_.end() && last->start == position) ++last;
  // A pin leaves its node the only alternative; the first pin wins.
  const auto pinned = std::find_if(first, last, [](const LatticeNode& node) { return node.pinnedText.has_value(); });
  auto begin = first;
  auto end = last;
  if (pinned != last) {
    begin = pinned;
    end = pinned + 1;
  }

  WalkMemo::Entry best;
  for (auto it = begin; it != end; ++it) {
    const NodeScore own = scoreNode(*it, previous, useBigrams_, fallbackProbability_, fallbackBackoff_);
    // The rest is solved from this node's end with this node's own text as its previous text.
    const WalkMemo::Entry rest = bestEntryFrom(it->start + it->span, own.text, memo);
    // A rest without a step means no node starts at the end, as after the "$" node, so only this
    // node's score counts.
    const double total = rest.hasStep ? own.score + rest.score : own.score;
    // Strictly greater: ties keep the earlier node (shorter span, then first key).
    if (!best.hasStep || total > best.score) {
      best = WalkMemo::Entry{true, static_cast<std::size_t>(it - nodes_.begin()), own.text, total};
    }
  }
  // Dead ends are stored too, with hasStep false, so they are not searched again.
  memo.store(position, previous, best);
  return best;
}

std::vector<PathStep> SmartWalker::bestPathFrom(std::size_t position, std::string_view previous, WalkMemo& memo) const {
  std::vector<PathStep> path;
  // Each later bestEntryFrom call in the loop is answered from the memo that this first call
  // filled along the chosen path.
  WalkMemo::Entry entry = bestEntryFrom(position, previous, memo);
  while (entry.hasStep) {
    path.push_back(PathStep{std::string(entry.text), entry.nodeIndex, entry.score});
    const LatticeNode& node = nodes_[entry.nodeIndex];
    entry = bestEntryFrom(node.start + node.span, entry.text, memo);
  }
  return path;
}

void SmartWalker::walk() {
  // The memo lives only for this walk, because its keys and texts view strings held by the current
  // nodes.
  WalkMemo memo;
  bestPath_ = bestPathFrom(0, std::string_view(), memo);
}

std::vector<WalkSegment> SmartWalker::segments() const {
  std::vector<WalkSegment> result;
  for (const PathStep& step : bestPath_) {
    const LatticeNode& node = nodes_[step.nodeIndex];
    // Start 0 is the "!" sentinel and a start past the readings is "$"; framed start 1 becomes
    // reading index 0.
    if (node.start >= 1 && node.start <= readings_.size()) {
      result.push_back(WalkSegment{node.start - 1, node.span, step.text, step.score});
    }
  }
  return result;
}

void SmartWalker::setUseBigrams(bool useBigrams) {
  // Returning early keeps the current path when the flag is unchanged and avoids a redundant walk.
  if (useBigrams == useBigrams_) return;
  useBigrams_ = useBigrams;
  walk();
}

}  // namespace quillmark
