// SPDX-License-Identifier: LGPL-2.1-or-later
// lattice.cpp — rebuilding the Smart lattice over the framed readings (keys,
// variant keys, bigram and backoff context, learned overrides) and its read-only
// queries: the candidates at a cursor and the composed text.
#include "engine/composition/lattice.h"

#include <algorithm>
#include <array>
#include <tuple>
#include <utility>

#include "engine/composition/candidate_orderings.h"
#include "engine/composition/walker.h"
#include "engine/storage/model_queries.h"

namespace quillmark {
namespace {

struct VariantKey {
  std::string_view reading;
  std::string_view code;
};

// The 43 readings and their groups' codes (the first key of a group and "#").
constexpr std::array<VariantKey, 43> kVariantKeys = {{
    {"F0", "F0#"}, {"5_", "F0#"},  {"u?", "F0#"},  // ㄧ ㄧˋ ㄧˊ
    {"L_", "L_#"}, {"=@", "L_#"},                  // ㄅㄨˋ ㄅㄨˊ
    {"p?", "p?#"}, {"<C", "p?#"},  {"{J", "p?#"},  // ㄕˊ ㄕㄜˊ ㄕㄣˊ
    {":b", ":b#"},                                 // ㄜˋ
    {"qA", "qA#"}, {"zB", "qA#"},                  // ㄛˊ ㄜˊ
    {"Cb", "Cb#"}, {"rq", "Cb#"},                  // ㄍㄜˋ ㄍㄜ˙
    {"mJ", "mJ#"}, {"\\y", "mJ#"},                 // ㄇㄣˊ ㄇㄣ˙
    {"4W", "4W#"}, {"cf", "4W#"},                  // ㄉㄠˇ ㄉㄠˋ
    {"cp", "cp#"}, {"lq", "cp#"},                  // ㄇㄛ˙ ㄇㄜ˙
    {"N0", "N0#"}, {"]O", "N0#"},                  // ㄌㄧ ㄌㄧˇ
    {"OP", "OP#"}, {"|U", "OP#"},                  // ㄋㄚˇ ㄋㄟˇ
    {"k@", "k@#"}, {"Zo", "k@#"},                  // ㄇㄚˊ ㄇㄚ˙
    {"p1", "p1#"}, {"PA", "p1#"},                  // ㄏㄨㄚ ㄏㄨㄚˊ
    {"K_", "K_#"}, {"ZR", "K_#"},                  // ㄨˋ ㄜˇ
    {"gg", "gg#"}, {"2P", "gg#"},                  // ㄡˋ ㄩˇ
    {"Eb", "Eb#"}, {"L`", "Eb#"},                  // ㄏㄜˋ ㄒㄧㄚˋ
    {"R3", "R3#"}, {"|?", "R3#"},                  // ㄋㄜ ㄋㄧˊ
    {"r4", "r4#"}, {"2T", "r4#"},                  // ㄌㄧㄝ ㄌㄧㄝˇ
    {"tI", "tI#"}, {"{@", "tI#"},                  // ㄗㄢˊ ㄗㄚˊ
    {"RO", "RO#"}, {"an", "RO#"},                  // ㄗˇ ㄗ˙
    {"V>", "V>#"}, {"6N", "V>#"},                  // ㄦ ㄦˊ
}};

// Where a node of this start, span and key stands in the sorted lattice, or
// would stand: the order of sortLatticeNodes, found by binary search.
std::vector<LatticeNode>::iterator latticePosition(std::vector<LatticeNode>& nodes, std::size_t start, std::size_t span,
                                                   std::string_view key) {
  const auto wanted = std::make_tuple(start, span, key);
  return std::lower_bound(nodes.begin(), nodes.end(), wanted, [](const LatticeNode& node, const auto& target) {
    return std::make_tuple(node.start, node.span, std::string_view(node.key)) < target;
  });
}

}  // namespace

const std::shared_ptr<const NodeContext>& emptyNodeContext() {
  static const std::shared_ptr<const NodeContext> empty = std::make_shared<const NodeContext>();
  return empty;
}

std::optional<std::string_view> variantGroupCode(std::string_view reading) {
  if (reading.size() != 2) return std::nullopt;
  for (const VariantKey& entry : kVariantKeys) {
    if (entry.reading == reading) return entry.code;
  }
  return std::nullopt;
}

std::string_view SmartWalker::framedReading(std::size_t position) const {
  if (position == 0) return kStartSentinel;
  if (position <= readings_.size()) return readings_[position - 1];
  return kEndSentinel;
}

Result<void> SmartWalker::rebuild(SqliteConnection& model) {
  const std::size_t framedCount = readings_.size() + 2;
  std::string key;
  std::string variantKey;
  for (std::size_t start = 0; start < framedCount; ++start) {
    const std::string_view first = framedReading(start);
    const std::optional<std::string_view> code = variantGroupCode(first);
    key.clear();
    const std::size_t maxSpan = std::min(kMaxNodeSpan, framedCount - start);
    for (std::size_t span = 1; span <= maxSpan; ++span) {
      key += framedReading(start + span - 1);
      if (auto added = addNode(model, key, start, span); !added) return added;
      if (code) {
        variantKey.assign(*code);
        variantKey.append(key, first.size());
        if (auto added = addNode(model, variantKey, start, span); !added) return added;
      }
    }
  }
  walk();
  return {};
}

Result<SmartWalker::SharedBigrams> SmartWalker::bigramsFor(SqliteConnection& model, const std::string& bigramKey) {
  if (learning_.bigrams) {
    const auto& learned = userData_->bigrams;
    for (auto it = learned.rbegin(); it != learned.rend(); ++it) {
      if (it->qstring == bigramKey && accepts(it->current)) {
        // A learned bigram stands alone and never enters the cache.
        return SharedBigrams(std::make_shared<const std::vector<Bigram>>(1, *it));
      }
    }
  }
  if (SharedBigrams cached = bigramCache_.find(bigramKey)) return cached;
  auto rows = queryBigrams(model, bigramKey);
  if (!rows) return std::move(rows).error();
  std::erase_if(*rows, [this](const Bigram& bigram) { return !accepts(bigram.current); });
  sortBigramsByProbability(*rows);
  auto shared = std::make_shared<const std::vector<Bigram>>(std::move(*rows));
  bigramCache_.insertIfAbsent(bigramKey, shared);
  return SharedBigrams(std::move(shared));
}

void SmartWalker::applyOverride(LatticeNode& node, NodeContext& context) const {
  const std::string* overrideText = nullptr;
  const auto& overrides = userData_->overrides;
  for (auto it = overrides.rbegin(); it != overrides.rend(); ++it) {
    if (it->qstring == node.key && !it->current.empty() && accepts(it->current)) {
      overrideText = &it->current;
      break;
    }
  }
  if (overrideText == nullptr) return;
  const std::vector<Unigram>& list = *node.candidates;
  const auto found = std::find_if(list.begin(), list.end(), [overrideText](const Unigram& candidate) {
    return candidate.current == *overrideText;
  });
  if (found == list.end()) return;
  // Moved to the front, the others keeping their order; the shared list stays as it was.
  std::vector<Unigram> reordered;
  reordered.reserve(list.size());
  reordered.push_back(*found);
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it != found) reordered.push_back(*it);
  }
  node.candidates = std::make_shared<const std::vector<Unigram>>(std::move(reordered));
  // At the sentence start the override must also beat the first bigram choice.
  const auto atStart = context.bigramCandidates.find(std::string_view());
  if (atStart != context.bigramCandidates.end() && !atStart->second.empty() &&
      atStart->second.front().text != *overrideText) {
    const double probability = atStart->second.front().probability;
    atStart->second.insert(atStart->second.begin(), BigramCandidate{*overrideText, probability});
  }
}

Result<void> SmartWalker::addNode(SqliteConnection& model, const std::string& key, std::size_t start,
                                  std::size_t span) {
  // An existing node stays as it is, so its list is not fetched again: the
  // fetch could only re-read what the model gave before.
  const auto position = latticePosition(nodes_, start, span, key);
  if (position != nodes_.end() && position->start == start && position->span == span && position->key == key) {
    return {};
  }
  auto candidates = fetchShared(model, key);
  if (!candidates) return std::move(candidates).error();
  if (span > 1 && (*candidates)->empty()) return {};

  LatticeNode node;
  node.key = key;
  node.candidates = std::move(*candidates);
  node.start = start;
  node.span = span;

  // The predecessor is the first node ending here: the longest, then the first key.
  NodeContext context;
  // Only nodes before `position` start earlier, and none starting more than
  // kMaxNodeSpan earlier reaches this far.
  const auto nearby = latticePosition(nodes_, start >= kMaxNodeSpan ? start - kMaxNodeSpan : 0, 0, {});
  const auto predecessor =
      std::find_if(nearby, position, [start](const LatticeNode& other) { return other.start + other.span == start; });
  if (predecessor != position) {
    const std::string predecessorKey = predecessor->key;
    std::string bigramKey = predecessorKey;
    bigramKey += ' ';
    bigramKey += key;
    auto bigrams = bigramsFor(model, bigramKey);
    if (!bigrams) return std::move(bigrams).error();
    for (const Bigram& bigram : **bigrams) {
      auto entry = context.bigramCandidates.find(std::string_view(bigram.previous));
      if (entry == context.bigramCandidates.end()) {
        entry = context.bigramCandidates.emplace(bigram.previous, std::vector<BigramCandidate>()).first;
      }
      entry->second.push_back(BigramCandidate{bigram.current, bigram.probability});
    }
    auto previousCandidates = fetchShared(model, predecessorKey);
    if (!previousCandidates) return std::move(previousCandidates).error();
    for (const Unigram& candidate : **previousCandidates) {
      context.backoffByPrevious.insert_or_assign(candidate.current, candidate.backoff);
    }
  }

  if (learning_.candidateOverrides) applyOverride(node, context);
  if (!context.bigramCandidates.empty() || !context.backoffByPrevious.empty()) {
    node.context = std::make_shared<const NodeContext>(std::move(context));
  }
  // Nothing changed the nodes since the search, so the position still holds.
  nodes_.insert(position, std::move(node));
  return {};
}

std::vector<SmartCandidate> SmartWalker::candidateNodesAt(std::size_t cursor, bool cursorAtEnd) const {
  std::vector<SmartCandidate> result;
  const std::size_t count = readings_.size();
  if (cursor > count || (cursor == count && !cursorAtEnd)) return result;

  std::vector<const LatticeNode*> offered;
  for (const LatticeNode& node : nodes_) {
    const std::size_t end = node.start + node.span;
    if (node.start < 1 || end > count + 1) continue;
    const bool matches = cursorAtEnd ? end == cursor + 1 : (node.start <= cursor + 1 && cursor + 1 < end);
    if (matches) offered.push_back(&node);
  }
  sortNodesBySpanDescending(offered);

  for (const LatticeNode* node : offered) {
    for (const Unigram& candidate : *node->candidates) {
      const bool taken = std::any_of(result.begin(), result.end(),
                                     [&candidate](const SmartCandidate& c) { return c.text == candidate.current; });
      if (taken) continue;
      result.push_back(SmartCandidate{node->start - 1, node->span, candidate.current, node->key});
    }
  }
  return result;
}

std::string SmartWalker::composedText() const {
  std::string text;
  for (const WalkSegment& segment : segments()) text += segment.text;
  return text;
}

}  // namespace quillmark
