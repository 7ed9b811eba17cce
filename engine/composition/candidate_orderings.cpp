// SPDX-License-Identifier: LGPL-2.1-or-later
// candidate_orderings.cpp — the probability and count orderings and the list equalities.
#include "engine/composition/candidate_orderings.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace quillmark {
namespace {

// Checked before sorting, so that a broken invariant never leaves a list
// half-sorted by a comparator that threw.
template <typename T>
void requireNoNan(const std::vector<T>& records) {
  for (const T& record : records) {
    if (std::isnan(record.probability)) throw std::logic_error("finite model probabilities");
  }
}

// The totalOrder key: the bits as a signed integer, with the 63 low bits
// inverted when the sign bit is set.
std::int64_t totalOrderKey(double value) {
  std::int64_t bits;
  static_assert(sizeof bits == sizeof value);
  std::memcpy(&bits, &value, sizeof bits);
  if (bits < 0) bits ^= INT64_MAX;
  return bits;
}

template <typename T>
void sortByProbabilityDescending(std::vector<T>& records) {
  requireNoNan(records);
  std::stable_sort(records.begin(), records.end(),
                   [](const T& a, const T& b) { return a.probability > b.probability; });
}

}  // namespace

void sortBigramsByProbability(std::vector<Bigram>& bigrams) { sortByProbabilityDescending(bigrams); }

void sortUnigramsByProbability(std::vector<Unigram>& unigrams) { sortByProbabilityDescending(unigrams); }

void sortByProbabilityTotalOrder(std::vector<Unigram>& unigrams) {
  std::stable_sort(unigrams.begin(), unigrams.end(), [](const Unigram& a, const Unigram& b) {
    return totalOrderKey(a.probability) > totalOrderKey(b.probability);
  });
}

void sortByCountDescending(std::vector<const TableLearning*>& entries) {
  std::stable_sort(entries.begin(), entries.end(),
                   [](const TableLearning* a, const TableLearning* b) { return a->count > b->count; });
}

bool unigramListsEqual(const std::vector<Unigram>& a, const std::vector<Unigram>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].qstring != b[i].qstring || a[i].current != b[i].current || a[i].probability != b[i].probability ||
        a[i].backoff != b[i].backoff) {
      return false;
    }
  }
  return true;
}

bool stringListsEqual(const std::vector<std::string>& a, const std::vector<std::string>& b) { return a == b; }

}  // namespace quillmark
