// SPDX-License-Identifier: LGPL-2.1-or-later
// walker_editing.cpp — changing the Smart walker: inserting and removing readings,
// committing the first segment, choosing candidates (pins, and the overrides and
// bigrams they teach, queued as user-data changes) and installing learning data.
#include <algorithm>

#include "engine/composition/bopomofo.h"
#include "engine/composition/candidate_orderings.h"
#include "engine/composition/walker.h"
#include "shared/text_checks.h"
#include "shared/utf8.h"

namespace quillmark {
namespace {

constexpr std::string_view kPunctuationPrefix = "_punctuation_";

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// Special readings are typed symbols, not words: choosing among their
// candidates teaches nothing.
bool isUnlearnedKey(std::string_view key) {
  return startsWith(key, kPunctuationPrefix) || startsWith(key, "_passthru_") || startsWith(key, "_ctrl_");
}

// Bopomofo letters and tone marks in a text mean it is still a reading, not a
// word worth preferring.
bool holdsBopomofo(std::string_view text) {
  Utf8Cursor cursor(text);
  while (!cursor.atEnd()) {
    const char32_t c = cursor.next();
    if (isBopomofoLetter(c) || c == 0x02C7 || c == 0x02CA || c == 0x02CB || c == 0x02D9) return true;
  }
  return false;
}

// User data stores no empty text and no NUL byte, so a choice of such a text
// teaches nothing rather than queue a change the store must refuse.
bool learnable(std::string_view text) { return !text.empty() && !containsNul(text); }

bool touches(std::size_t position, std::size_t i) { return position >= i && position <= i + 2; }

}  // namespace

Result<bool> SmartWalker::insertReading(SqliteConnection& model, std::size_t index, std::string_view reading) {
  if (index > readings_.size()) return false;
  auto usable = hasCandidates(model, reading);
  if (!usable) return std::move(usable).error();
  if (!*usable) return false;

  SmartWalker saved = *this;
  // Unpinned nodes at or right after the insertion point go; the rest move
  // right when they start after it. A pin survives an insertion beside its
  // node, but one inside it splits the readings its text stood for.
  const std::size_t position = index + 1;  // framed position of the new reading
  std::erase_if(nodes_, [position](const LatticeNode& node) {
    const std::size_t end = node.start + node.span;
    if (node.pinnedText && !(node.start < position && position < end)) return false;
    return node.start <= position + 1 && end >= position;
  });
  for (LatticeNode& node : nodes_) {
    if (node.start >= index + 1) ++node.start;
  }
  sortLatticeNodes(nodes_);
  readings_.insert(readings_.begin() + static_cast<std::ptrdiff_t>(index), std::string(reading));
  if (auto rebuilt = rebuild(model); !rebuilt) {
    *this = std::move(saved);
    return std::move(rebuilt).error();
  }
  return true;
}

Result<bool> SmartWalker::removeReading(SqliteConnection& model, std::size_t index) {
  if (index >= readings_.size()) return false;

  SmartWalker saved = *this;
  std::erase_if(nodes_, [index](const LatticeNode& node) {
    const std::size_t end = node.start + node.span;
    if (!node.pinnedText) return node.start <= index + 2 && end >= index;
    // A pin whose node held the removed reading no longer stands for its readings.
    if (node.start <= index + 1 && index + 1 < end) return true;
    if (!touches(node.start, index) && !touches(end, index)) return false;
    // A pinned punctuation mark beside the removed reading stays; one on it goes.
    const bool keptPunctuation = node.key.size() >= kPunctuationPrefix.size() + 1 &&
                                 startsWith(node.key, kPunctuationPrefix) && node.start != index + 1;
    return !keptPunctuation;
  });
  for (LatticeNode& node : nodes_) {
    if (node.start > index + 1) --node.start;
  }
  sortLatticeNodes(nodes_);
  readings_.erase(readings_.begin() + static_cast<std::ptrdiff_t>(index));
  if (auto rebuilt = rebuild(model); !rebuilt) {
    *this = std::move(saved);
    return std::move(rebuilt).error();
  }
  return true;
}

std::optional<WalkSegment> SmartWalker::popFirstSegment() {
  // Without readings "$" stands at position 1, and it is no segment.
  if (readings_.empty()) return std::nullopt;
  const auto first = std::find_if(bestPath_.begin(), bestPath_.end(),
                                  [this](const PathStep& step) { return nodes_[step.nodeIndex].start == 1; });
  if (first == bestPath_.end()) return std::nullopt;

  const LatticeNode& firstNode = nodes_[first->nodeIndex];
  std::string text(scoreNode(firstNode, std::string_view(), useBigrams_, fallbackProbability_, fallbackBackoff_).text);
  const double score = first->score;
  const std::size_t span = firstNode.span;
  // The next node keeps the text it shows although its left context goes away.
  if (const auto next = first + 1; next != bestPath_.end()) {
    LatticeNode& following = nodes_[next->nodeIndex];
    std::string pin(scoreNode(following, text, useBigrams_, fallbackProbability_, fallbackBackoff_).text);
    following.pinnedText = std::move(pin);
  }

  // A node starting at 0 and spanning more than the "!" sentinel covers removed
  // readings too, so it goes with them. A segment reaching into "$" takes every
  // reading and no more.
  const std::size_t removed = std::min(span, readings_.size());
  std::erase_if(nodes_, [span](const LatticeNode& node) {
    return (node.start >= 1 && node.start <= span) || (node.start == 0 && node.span > 1);
  });
  for (LatticeNode& node : nodes_) {
    if (node.start > span) node.start -= span;
  }
  readings_.erase(readings_.begin(), readings_.begin() + static_cast<std::ptrdiff_t>(removed));
  sortLatticeNodes(nodes_);
  walk();
  return WalkSegment{0, removed, std::move(text), score};
}

bool SmartWalker::overrideCandidate(const SmartCandidate& candidate) {
  const std::size_t start = candidate.start + 1;
  const auto target = std::find_if(nodes_.begin(), nodes_.end(), [&](const LatticeNode& node) {
    if (node.start != start || node.span != candidate.span || node.key != candidate.query) return false;
    return std::any_of(node.candidates->begin(), node.candidates->end(),
                       [&](const Unigram& unigram) { return unigram.current == candidate.text; });
  });
  if (target == nodes_.end()) return false;

  const std::string previousTop = target->candidates->front().current;
  const std::string key = target->key;
  for (LatticeNode& node : nodes_) {
    if (node.start <= start && start < node.start + node.span) node.pinnedText.reset();
  }
  target->pinnedText = candidate.text;
  walk();

  if (isUnlearnedKey(key)) return true;
  if (learning_.candidateOverrides && !holdsBopomofo(candidate.text)) {
    // Choosing the text already on top (an override's own text included) forgets the override.
    if (candidate.text == previousTop) {
      recordOverride(key, std::nullopt);
    } else if (learnable(candidate.text)) {
      recordOverride(key, candidate.text);
    }
  }
  if (learning_.bigrams && useBigrams_ && learnable(candidate.text)) {
    const auto previous = std::find_if(bestPath_.begin(), bestPath_.end(), [&](const PathStep& step) {
      const LatticeNode& node = nodes_[step.nodeIndex];
      return node.start != 0 && node.start + node.span == start;
    });
    if (previous != bestPath_.end() && !containsNul(previous->text)) {
      std::string qstring = nodes_[previous->nodeIndex].key;
      qstring += ' ';
      qstring += candidate.query;
      learnBigram(Bigram{std::move(qstring), previous->text, candidate.text, maxUnigramProbability_});
    }
  }
  return true;
}

void SmartWalker::recordOverride(std::string_view key, std::optional<std::string_view> text) {
  const auto& current = userData_->overrides;
  const bool held =
      std::any_of(current.begin(), current.end(), [key](const CandidateOverride& o) { return o.qstring == key; });
  if (!held && !text) return;
  auto& overrides = mutableUserData().overrides;
  std::erase_if(overrides, [key](const CandidateOverride& o) { return o.qstring == key; });
  if (!text) {
    pendingChanges_.push_back(UserDataChange{UserDataChange::SetOverride{std::nullopt, std::string(key)}});
    return;
  }
  if (overrides.size() >= kLearningCacheCapacity) overrides.erase(overrides.begin());
  overrides.push_back(CandidateOverride{std::string(key), std::string(*text)});
  pendingChanges_.push_back(UserDataChange{UserDataChange::SetOverride{std::string(*text), std::string(key)}});
}

void SmartWalker::learnBigram(Bigram bigram) {
  auto& bigrams = mutableUserData().bigrams;
  std::erase_if(bigrams, [&bigram](const Bigram& b) { return b.qstring == bigram.qstring; });
  if (bigrams.size() >= kLearningCacheCapacity) bigrams.erase(bigrams.begin());
  bigrams.push_back(bigram);
  pendingChanges_.push_back(UserDataChange{UserDataChange::SetBigram{std::move(bigram)}});
}

Result<bool> SmartWalker::setLearning(SqliteConnection& model, const UserData& data, const LearningOptions& learning) {
  if (auto valid = validateUserData(data); !valid) return std::move(valid).error();
  const bool same = data.phrases == userData_->phrases && data.overrides == userData_->overrides &&
                    data.bigrams == userData_->bigrams && learning.userPhrases == learning_.userPhrases &&
                    learning.candidateOverrides == learning_.candidateOverrides &&
                    learning.bigrams == learning_.bigrams;
  if (same) {
    userData_ = std::make_shared<UserData>(data);
    learning_ = learning;
    return false;
  }

  SmartWalker saved = *this;
  struct Pin {
    std::string key;
    std::string text;
    std::size_t start;
    std::size_t span;
  };
  std::vector<Pin> pins;
  for (const LatticeNode& node : nodes_) {
    if (node.pinnedText) pins.push_back(Pin{node.key, *node.pinnedText, node.start, node.span});
  }
  userData_ = std::make_shared<UserData>(data);
  learning_ = learning;
  fallbackPrimed_ = false;
  unigramCache_.clear();
  bigramCache_.clear();
  nodes_.clear();
  bestPath_.clear();
  if (!readings_.empty()) {
    if (auto rebuilt = rebuild(model); !rebuilt) {
      *this = std::move(saved);
      return std::move(rebuilt).error();
    }
  }
  for (const Pin& pin : pins) {
    const auto node = std::find_if(nodes_.begin(), nodes_.end(), [&pin](const LatticeNode& n) {
      if (n.start != pin.start || n.span != pin.span || n.key != pin.key) return false;
      return std::any_of(n.candidates->begin(), n.candidates->end(),
                         [&pin](const Unigram& u) { return u.current == pin.text; });
    });
    if (node != nodes_.end()) node->pinnedText = pin.text;
  }
  walk();
  return true;
}

}  // namespace quillmark
