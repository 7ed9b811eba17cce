// SPDX-License-Identifier: LGPL-2.1-or-later
#include "engine/composition/candidate_orderings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace quillmark {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
// NaN compares false with every value, itself included, so the strict sorts must reject it and
// list equality cannot match it.
const double kNan = std::numeric_limits<double>::quiet_NaN();

// The current texts name each element, so an order is checked as one list.
std::vector<Unigram> unigrams(const std::vector<std::pair<std::string, double>>& items) {
  std::vector<Unigram> out;
  // qstring is fixed at "k" and backoff at 0.0, so only the probability can decide the order, and
  // the name is stored in current.
  for (const auto& [name, probability] : items) out.push_back(Unigram{"k", name, probability, 0.0});
  return out;
}

// Works for any record that has a current member, Unigram and Bigram alike.
template <typename T>
std::vector<std::string> names(const std::vector<T>& records) {
  std::vector<std::string> out;
  for (const T& r : records) out.push_back(r.current);
  return out;
}

TEST(CandidateOrderings, ProbabilityOrderingsAreDescendingAndStable) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, double>> input;
    std::vector<std::string> plain;  // sortUnigramsByProbability
    std::vector<std::string> total;  // sortByProbabilityTotalOrder
  };
  // In the tie case, b and d at -1.0 come before a and c at -2.0, and each tied pair keeps its
  // input order. With signed zeros, the plain sort treats -0.0 and 0.0 as equal and keeps input
  // order. The total order ranks +0 above -0.
  const Case cases[] = {
      {"empty", {}, {}, {}},
      {"one", {{"a", -1.0}}, {"a"}, {"a"}},
      {"ties keep input order",
       {{"a", -2.0}, {"b", -1.0}, {"c", -2.0}, {"d", -1.0}},
       {"b", "d", "a", "c"},
       {"b", "d", "a", "c"}},
      {"signed zeros", {{"neg", -0.0}, {"pos", 0.0}}, {"neg", "pos"}, {"pos", "neg"}},
      {"infinities", {{"low", -kInf}, {"mid", -3.5}, {"high", kInf}}, {"high", "mid", "low"}, {"high", "mid", "low"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto plain = unigrams(c.input);
    sortUnigramsByProbability(plain);
    EXPECT_EQ(names(plain), c.plain);
    auto total = unigrams(c.input);
    sortByProbabilityTotalOrder(total);
    EXPECT_EQ(names(total), c.total);
  }
}

// The expected list is ascending IEEE 754 totalOrder reversed: positive NaN above +inf, negative
// NaN below -inf, and +0 above -0.
TEST(CandidateOrderings, TotalOrderPlacesNaNsOutsideTheInfinities) {
  auto list = unigrams({{"one", 1.0},
                        {"-nan", -kNan},
                        {"-inf", -kInf},
                        {"+nan", kNan},
                        {"+inf", kInf},
                        {"-0", -0.0},
                        {"+0", 0.0},
                        {"-2.5", -2.5}});
  // Negating a quiet NaN flips its sign bit; these asserts confirm that the two NaNs really differ
  // in sign before the sort result is judged.
  ASSERT_TRUE(std::signbit(list[1].probability));
  ASSERT_FALSE(std::signbit(list[3].probability));
  sortByProbabilityTotalOrder(list);
  EXPECT_EQ(names(list), (std::vector<std::string>{"+nan", "+inf", "one", "+0", "-0", "-2.5", "-inf", "-nan"}));
}

TEST(CandidateOrderings, StrictOrderingsRefuseNaNAndLeaveTheListAlone) {
  auto list = unigrams({{"a", -3.0}, {"b", kNan}, {"c", -1.0}});
  // The strict sort must throw before it moves anything, so the order a, b, c has to survive the
  // failed call.
  try {
    sortUnigramsByProbability(list);
    ADD_FAILURE() << "no exception";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "finite model probabilities");
  }
  EXPECT_EQ(names(list), (std::vector<std::string>{"a", "b", "c"}));

  // The third field is the text that names reads, so the unchanged order can be checked after the
  // throw.
  std::vector<Bigram> bigrams = {{"k", "p", "x", -1.0}, {"k", "p", "y", kNan}};
  EXPECT_THROW(sortBigramsByProbability(bigrams), std::logic_error);
  EXPECT_EQ(names(bigrams), (std::vector<std::string>{"x", "y"}));
}

TEST(CandidateOrderings, BigramsByProbability) {
  std::vector<Bigram> bigrams = {{"k", "p", "a", -2.0},
                                 {"k", "p", "b", -0.5},
                                 {"k", "q", "c", -2.0},
                                 {"k", "p", "d", -kInf},
                                 {"k", "p", "e", 0.0}};
  sortBigramsByProbability(bigrams);
  // Only probability matters: c has a different second field and ties a at -2.0, and stays after
  // it; 0.0 comes first and -inf last.
  EXPECT_EQ(names(bigrams), (std::vector<std::string>{"e", "b", "a", "c", "d"}));
}

TEST(CandidateOrderings, LearnedEntriesByCountKeepStoredOrderOnTies) {
  // The fourth field is the count. The two sevens tie, so a stable sort must leave seven-first
  // ahead of seven-second.
  const std::vector<TableLearning> stored = {{"cangjie", "a", "three", 3},
                                             {"cangjie", "a", "seven-first", 7},
                                             {"cangjie", "a", "negative", -5},
                                             {"cangjie", "a", "seven-second", 7}};
  // Sorting pointers lets the test check the order by identity while the stored vector stays as
  // built.
  std::vector<const TableLearning*> refs;
  for (const TableLearning& e : stored) refs.push_back(&e);
  sortByCountDescending(refs);
  std::vector<std::string> order;
  for (const TableLearning* e : refs) order.push_back(e->current);
  EXPECT_EQ(order, (std::vector<std::string>{"seven-first", "seven-second", "three", "negative"}));
  EXPECT_EQ(stored[0].current, "three");  // the records stay where they are
}

// A minimal node with only the members the lattice sorts read: key, start and span.
struct TestNode {
  std::string key;
  std::size_t start = 0;
  std::size_t span = 0;
  std::string id;  // tells equal nodes apart
};

std::vector<std::string> keys(const std::vector<TestNode>& nodes) {
  std::vector<std::string> out;
  for (const TestNode& n : nodes)
    out.push_back(n.key + "@" + std::to_string(n.start) + "+" + std::to_string(n.span) + n.id);
  return out;
}

TEST(CandidateOrderings, LatticeNodesByStartSpanAndKeyBytes) {
  // The sort orders by start, then by span, then by key compared byte by byte as unsigned. The id
  // field is never compared and only labels nodes that are otherwise equal.
  std::vector<TestNode> nodes = {
      {"\xe4", 1, 1, ""},                                                        // a byte above 0x7F sorts after ASCII
      {"ab", 1, 1, ""},                                                          // the longer key after its prefix
      {"a", 1, 1, "#1"},  {"zz", 0, 2, ""}, {"b", 0, 1, ""}, {"a", 1, 1, "#2"},  // equal keys keep input order
      {"$", 2, 1, ""},
  };
  sortLatticeNodes(nodes);
  EXPECT_EQ(keys(nodes),
            (std::vector<std::string>{"b@0+1", "zz@0+2", "a@1+1#1", "a@1+1#2", "ab@1+1", "\xe4@1+1", "$@2+1"}));
  std::vector<TestNode> none;
  sortLatticeNodes(none);
  EXPECT_TRUE(none.empty());
}

TEST(CandidateOrderings, NodesBySpanDescendingThroughReferences) {
  const std::vector<TestNode> nodes = {
      {"a", 0, 1, ""}, {"b", 0, 3, ""}, {"c", 1, 1, ""}, {"d", 1, 3, ""}, {"e", 2, 2, ""}};
  std::vector<const TestNode*> pointers;
  // The same template has to accept both raw pointers and reference_wrapper elements.
  std::vector<std::reference_wrapper<const TestNode>> wrappers;
  for (const TestNode& n : nodes) {
    pointers.push_back(&n);
    wrappers.push_back(std::cref(n));
  }
  sortNodesBySpanDescending(pointers);
  sortNodesBySpanDescending(wrappers);
  std::string fromPointers, fromWrappers;
  for (const TestNode* n : pointers) fromPointers += n->key;
  for (const TestNode& n : wrappers) fromWrappers += n.key;
  // Nodes go by span, largest first, with ties kept in input order: b and d at span 3, e at 2,
  // then a and c at 1.
  EXPECT_EQ(fromPointers, "bdeac");
  EXPECT_EQ(fromWrappers, "bdeac");
}

TEST(CandidateOrderings, ListEquality) {
  const std::vector<Unigram> base = {{"k", "a", -1.0, -0.5}, {"k", "b", 0.0, -0.25}};
  struct Case {
    const char* name;
    std::vector<Unigram> other;
    bool equal;
  };
  // The signed-zero case counts as equal, which fits a plain == on doubles, where -0.0 equals 0.0.
  // Each case is checked in both argument orders.
  const Case cases[] = {
      {"same", base, true},
      {"signed zero", {{"k", "a", -1.0, -0.5}, {"k", "b", -0.0, -0.25}}, true},
      {"shorter", {{"k", "a", -1.0, -0.5}}, false},
      {"qstring", {{"k", "a", -1.0, -0.5}, {"K", "b", 0.0, -0.25}}, false},
      {"current", {{"k", "a", -1.0, -0.5}, {"k", "c", 0.0, -0.25}}, false},
      {"probability", {{"k", "a", -1.5, -0.5}, {"k", "b", 0.0, -0.25}}, false},
      {"backoff", {{"k", "a", -1.0, -0.5}, {"k", "b", 0.0, -0.5}}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(unigramListsEqual(base, c.other), c.equal) << c.name;
    EXPECT_EQ(unigramListsEqual(c.other, base), c.equal) << c.name;
  }
  const std::vector<Unigram> withNan = {{"k", "a", kNan, -0.5}};
  // A list with a NaN probability is unequal even to itself.
  EXPECT_FALSE(unigramListsEqual(withNan, withNan));
  // Two empty lists compare equal.
  EXPECT_TRUE(unigramListsEqual({}, {}));

  EXPECT_TRUE(stringListsEqual({"中", "文"}, {"中", "文"}));
  EXPECT_FALSE(stringListsEqual({"中", "文"}, {"中"}));
  EXPECT_FALSE(stringListsEqual({"中"}, {"忠"}));
}

}  // namespace
}  // namespace quillmark
