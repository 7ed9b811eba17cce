// SPDX-License-Identifier: LGPL-2.1-or-later
// lattice_fetch.cpp — the candidate list of a lattice key: model unigrams, user
// phrases, Bopomofo table characters or a passed-through text, filtered, ranked
// and cached; and the model-wide fallback values primed once per learning state.
#include "engine/composition/lattice_fetch.h"

#include <algorithm>

#include "engine/composition/candidate_orderings.h"
#include "engine/composition/walker.h"
#include "engine/storage/model_queries.h"

namespace quillmark {

// The length check leaves room for at least one text byte plus the final blank, so "_passthru_ "
// alone is rejected; for "_passthru_a " the text is "a", and for "_passthru_space " it is the
// single blank.
std::optional<std::string> passthroughText(std::string_view key) {
  if (key.size() < kPassthroughPrefix.size() + 2 || key.substr(0, kPassthroughPrefix.size()) != kPassthroughPrefix ||
      key.back() != ' ') {
    return std::nullopt;
  }
  const std::string_view text = key.substr(kPassthroughPrefix.size(), key.size() - kPassthroughPrefix.size() - 1);
  // The search starts after the first byte, so a text that is itself one blank passes; a joined
  // key such as "_passthru_a _passthru_b " gives the text "a _passthru_b", whose blank at offset 1
  // rejects it.
  if (text.find(' ', 1) != std::string_view::npos) return std::nullopt;
  if (text == "space") return std::string(" ");
  return std::string(text);
}

// Runs its queries once per walker state; an error returns before fallbackPrimed_ is set, so the
// next fetch retries the whole priming.
Result<void> SmartWalker::primeFallback(SqliteConnection& model) {
  if (fallbackPrimed_) return {};
  // The model-wide maximum is read only when bigram learning is on.
  if (learning_.bigrams) {
    auto maximum = queryMaxUnigramProbability(model);
    if (!maximum) return std::move(maximum).error();
    maxUnigramProbability_ = *maximum;
  }
  auto rows = queryUnigrams(model, "*");
  if (!rows) return std::move(rows).error();
  sortUnigramsByProbability(*rows);
  // The pair comes from the best row before filtering: a rejected text still
  // gives its scores.
  if (!rows->empty()) {
    fallbackProbability_ = rows->front().probability;
    fallbackBackoff_ = rows->front().backoff;
  }
  // The "*" list is filtered after the fallback pair is taken, then cached like any other key;
  // insertIfAbsent keeps an entry that is already there.
  std::erase_if(*rows, [this](const Unigram& row) { return !accepts(row.current); });
  unigramCache_.insertIfAbsent("*", std::make_shared<const std::vector<Unigram>>(std::move(*rows)));
  fallbackPrimed_ = true;
  return {};
}

// Builds the list in three ranked tiers: model unigrams merged with matching user phrases,
// filtered and sorted by probability; then unranked Bopomofo table characters; then, only if
// nothing else was found, the pass-through text.
Result<std::vector<Unigram>> SmartWalker::buildCandidates(SqliteConnection& model, std::string_view key) const {
  auto listed = queryUnigrams(model, key);
  if (!listed) return listed;
  std::vector<Unigram>& list = *listed;
  if (learning_.userPhrases) {
    for (const Unigram& phrase : userData_->phrases) {
      if (phrase.qstring != key) continue;
      // A user phrase equal to a row already listed is not added again.
      if (std::find(list.begin(), list.end(), phrase) == list.end()) list.push_back(phrase);
    }
  }
  std::erase_if(list, [this](const Unigram& candidate) { return !accepts(candidate.current); });
  // Sorting after the merge ranks user phrases together with the model rows.
  sortUnigramsByProbability(list);

  auto values = queryCinValues(model, CinTable::Bopomofo, key);
  if (!values) return std::move(values).error();
  // Table characters the ranked part lacks follow it unranked, in table order.
  for (std::string& value : *values) {
    if (!accepts(value)) continue;
    const bool known = std::any_of(list.begin(), list.end(),
                                   [&value](const Unigram& candidate) { return candidate.current == value; });
    if (known) continue;
    // Uses the fallback pair set by primeFallback, which fetchShared always runs before building.
    list.push_back(Unigram{std::string(key), std::move(value), fallbackProbability_, fallbackBackoff_});
  }

  if (list.empty()) {
    if (auto text = passthroughText(key)) {
      list.push_back(Unigram{std::string(key), std::move(*text), fallbackProbability_, fallbackBackoff_});
    }
  }
  // list is a reference into listed, so every change above is in the returned value.
  return listed;
}

Result<SmartWalker::SharedUnigrams> SmartWalker::fetchShared(SqliteConnection& model, std::string_view key) {
  if (auto primed = primeFallback(model); !primed) return std::move(primed).error();
  // A cache hit skips all model queries; the returned list is shared, not copied.
  if (SharedUnigrams cached = unigramCache_.find(key)) return cached;
  auto built = buildCandidates(model, key);
  if (!built) return std::move(built).error();
  auto shared = std::make_shared<const std::vector<Unigram>>(std::move(*built));
  unigramCache_.insertIfAbsent(key, shared);
  return SharedUnigrams(std::move(shared));
}

// Copies the shared list so the caller can change it without touching the cache.
Result<std::vector<Unigram>> SmartWalker::fetchUnigrams(SqliteConnection& model, std::string_view key) {
  auto shared = fetchShared(model, key);
  if (!shared) return std::move(shared).error();
  return std::vector<Unigram>(**shared);
}

Result<bool> SmartWalker::hasCandidates(SqliteConnection& model, std::string_view key) {
  auto shared = fetchShared(model, key);
  if (!shared) return std::move(shared).error();
  return !(*shared)->empty();
}

Result<bool> SmartWalker::hasMultipleCandidates(SqliteConnection& model, std::string_view key) {
  auto shared = fetchShared(model, key);
  if (!shared) return std::move(shared).error();
  // At least two candidates means the user has a choice to make.
  return (*shared)->size() >= 2;
}

}  // namespace quillmark
