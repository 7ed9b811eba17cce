// SPDX-License-Identifier: LGPL-2.1-or-later
#include "engine/storage/user_data_change.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace quillmark {
namespace {

using C = UserDataChange;
// Largest int64, used to put a count, generation or revision one step from overflow.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

// Success maps to an empty string, so cases that expect success list "".
std::string errorText(const Result<UserData>& result) { return result ? std::string() : result.error().toString(); }

TEST(UserDataChange, ValidationChecksEachKindWithItsLabels) {
  const std::string nul("a\0b", 3);
  struct Case {
    UserDataChange change;
    std::string error;
  };
  // Each field's check names that field; method names are matched case-sensitively, so "Cangjie"
  // fails where "traditional" passes, and a SetOverride with no text is a valid removal.
  const Case cases[] = {
      {C{C::UpsertPhrase{{"", "x", 0, 0}}}, "invalid input: phrase query must be nonempty and contain no NUL"},
      {C{C::InsertPhrase{{"a", "x", 0, -std::numeric_limits<double>::infinity()}}},
       "invalid input: phrase scores must be finite"},
      {C{C::RemovePhrase{"a", ""}}, "invalid input: phrase text must be nonempty and contain no NUL"},
      {C{C::RemovePhrase{"a", "x"}}, ""},
      {C{C::SetOverride{std::nullopt, "q"}}, ""},
      {C{C::SetOverride{std::nullopt, ""}}, "invalid input: override query must be nonempty and contain no NUL"},
      {C{C::SetOverride{nul, "q"}}, "invalid input: override text must be nonempty and contain no NUL"},
      {C{C::SetBigram{{"a b", "", "", 0}}}, "invalid input: bigram current must be nonempty and contain no NUL"},
      {C{C::IncrementTableCount{"cangjie", "", "x"}}, "invalid input: table query must be nonempty and contain no NUL"},
      {C{C::IncrementTableCount{"smart", "a", "x"}}, "invalid input: invalid table learning method"},
      {C{C::SetTableCount{{"simplex", "a", "x", 0}}}, "invalid input: table frequency must be positive"},
      {C{C::ResetLearning{}}, ""},
      {C{C::ResetSmartLearning{}}, ""},
      {C{C::ResetMethodLearning{"Cangjie"}}, "invalid input: invalid table learning method"},
      {C{C::ResetMethodLearning{"traditional"}}, ""},
  };
  for (const Case& c : cases) {
    // Several cases expect "", so the kind number is what tells them apart in a failure.
    SCOPED_TRACE(c.error + " kind " + std::to_string(static_cast<int>(c.change.kind())));
    auto valid = validateUserDataChange(c.change);
    EXPECT_EQ(valid ? std::string() : valid.error().toString(), c.error);
  }
}

TEST(UserDataChange, ApplyKeepsStorageOrderAsTheDatabaseDoes) {
  // Fields in order: phrases, overrides, bigrams, table, then generation 5 and revision 7.
  const UserData start{
      {{"a", "x", -1, 0}, {"b", "y", -2, 0}},
      {{"q1", "o1"}, {"q2", "o2"}},
      {{"k1", "", "w", -1}},
      {{"cangjie", "c", "z", 4}, {"simplex", "c", "z", 2}},
      5,
      7,
  };
  // Traced: the cangjie count goes from 4 to 5, traditional is appended with count 1, simplex is
  // set to 9, q1 moves behind q2 and q2 is then removed; the revision goes from 7 to 8 once for
  // the whole batch, and the generation stays 5 since nothing resets.
  const std::vector<UserDataChange> changes = {
      C{C::InsertPhrase{{"a", "x", -9, -9}}},    // exists: scores stay
      C{C::UpsertPhrase{{"a", "x", -3, -0.5}}},  // replaced in place
      C{C::UpsertPhrase{{"c", "z", -4, 0}}},     // appended
      C{C::RemovePhrase{"b", "y"}},
      C{C::SetOverride{"o1b", "q1"}},         // moves to the end
      C{C::SetOverride{std::nullopt, "q2"}},  // removed only
      C{C::SetBigram{{"k1", "p", "w", -2}}},
      C{C::IncrementTableCount{"cangjie", "c", "z"}},  // in place
      C{C::IncrementTableCount{"traditional", "t", "z"}},
      C{C::SetTableCount{{"simplex", "c", "z", 9}}},
  };
  auto applied = applyUserDataChanges(start, changes);
  ASSERT_TRUE(applied) << applied.error().toString();
  const UserData expected{
      {{"a", "x", -3, -0.5}, {"c", "z", -4, 0}},
      {{"q1", "o1b"}},
      {{"k1", "p", "w", -2}},
      {{"cangjie", "c", "z", 5}, {"simplex", "c", "z", 9}, {"traditional", "t", "z", 1}},
      5,
      8,
  };
  EXPECT_EQ(*applied, expected);
  EXPECT_EQ(start.revision, 7);  // the input is untouched
}

TEST(UserDataChange, ResetsRaiseGenerationEvenWhenNothingIsRemoved) {
  const UserData start{{{"a", "x", -1, 0}},
                       {{"q", "o"}},
                       {{"k", "", "w", -1}},
                       {{"cangjie", "c", "z", 4}, {"simplex", "c", "z", 2}},
                       3,
                       0};
  struct Case {
    std::vector<UserDataChange> changes;
    std::size_t overrides, bigrams, table;
    std::int64_t generation;
  };
  // Starting at generation 3: resetting simplex drops only its table row, and resetting
  // traditional drops nothing yet still raises the generation to 4. The smart reset clears
  // overrides and bigrams but keeps the table, and two full resets count twice, taking it from 3
  // to 5.
  const Case cases[] = {
      {{C{C::ResetMethodLearning{"simplex"}}}, 1, 1, 1, 4},
      {{C{C::ResetMethodLearning{"traditional"}}}, 1, 1, 2, 4},
      {{C{C::ResetSmartLearning{}}}, 0, 0, 2, 4},
      {{C{C::ResetLearning{}}, C{C::ResetLearning{}}}, 0, 0, 0, 5},
  };
  for (const Case& c : cases) {
    auto applied = applyUserDataChanges(start, c.changes);
    ASSERT_TRUE(applied);
    EXPECT_EQ(applied->overrides.size(), c.overrides);
    EXPECT_EQ(applied->bigrams.size(), c.bigrams);
    EXPECT_EQ(applied->table.size(), c.table);
    EXPECT_EQ(applied->generation, c.generation);
    EXPECT_EQ(applied->phrases.size(), 1u);
    // Every nonempty batch raises the revision from 0 to 1 once, and phrases survive every reset.
    EXPECT_EQ(applied->revision, 1);
  }
  auto empty = applyUserDataChanges(start, {});
  ASSERT_TRUE(empty);
  // An empty batch returns data equal to the input, revision included.
  EXPECT_EQ(*empty, start);
}

TEST(UserDataChange, CachesKeepTheirNewest200Entries) {
  std::vector<UserDataChange> changes;
  // Keys k0 to k200 make 201 entries in each cache; the oldest, k0, is dropped from both.
  for (int i = 0; i < 201; ++i) {
    changes.push_back(C{C::SetBigram{{"k" + std::to_string(i), "", "w", -1}}});
    changes.push_back(C{C::SetOverride{"o", "k" + std::to_string(i)}});
  }
  auto applied = applyUserDataChanges(UserData{}, changes);
  ASSERT_TRUE(applied) << applied.error().toString();
  ASSERT_EQ(applied->bigrams.size(), 200u);
  ASSERT_EQ(applied->overrides.size(), 200u);
  EXPECT_EQ(applied->bigrams.front().qstring, "k1");
  EXPECT_EQ(applied->bigrams.back().qstring, "k200");
  EXPECT_EQ(applied->overrides.front().qstring, "k1");
}

TEST(UserDataChange, ApplyFailsOnBadInputBadChangesAndOverflow) {
  UserData atLimit;
  // The count is already at kMax, so one increment would overflow.
  atLimit.table = {{"cangjie", "c", "z", kMax}};
  UserData maxGeneration;
  maxGeneration.generation = kMax;
  UserData maxRevision;
  maxRevision.revision = kMax;
  UserData duplicate;
  // Two overrides share the query "q"; the input itself is checked, so this fails even with no
  // changes.
  duplicate.overrides = {{"q", "a"}, {"q", "b"}};
  struct Case {
    std::string name;
    UserData data;
    std::vector<UserDataChange> changes;
    std::string error;
  };
  // The revision case removes a phrase that isn't there and still fails, since the revision would
  // rise anyway; in the last case the third change's error is the whole result.
  const Case cases[] = {
      {"count",
       atLimit,
       {C{C::IncrementTableCount{"cangjie", "c", "z"}}},
       "invalid model data: table frequency overflow"},
      {"generation", maxGeneration, {C{C::ResetSmartLearning{}}}, "invalid model data: learning generation overflow"},
      {"revision", maxRevision, {C{C::RemovePhrase{"a", "x"}}}, "invalid model data: user revision overflow"},
      {"bad input", duplicate, {}, "invalid model data: duplicate override key"},
      {"third change",
       UserData{},
       {C{C::RemovePhrase{"a", "x"}}, C{C::ResetLearning{}}, C{C::SetOverride{std::nullopt, ""}}},
       "invalid input: override query must be nonempty and contain no NUL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(errorText(applyUserDataChanges(c.data, c.changes)), c.error);
  }
}

TEST(UserDataChange, ListHelpersKeepOrderAndClassifyCacheUpdates) {
  std::vector<UserDataChange> changes = {C{C::ResetLearning{}}};
  // Pairs are given as query then text, but each SetOverride takes text first, as the expected
  // list shows.
  appendSetOverrideChanges(changes, {{"q1", "a"}, {"q2", "b"}});
  appendChanges(changes, {C{C::SetBigram{{"k", "", "w", 0}}}, C{C::IncrementTableCount{"cangjie", "c", "z"}}});
  const std::vector<UserDataChange> expected = {C{C::ResetLearning{}}, C{C::SetOverride{"a", "q1"}},
                                                C{C::SetOverride{"b", "q2"}}, C{C::SetBigram{{"k", "", "w", 0}}},
                                                C{C::IncrementTableCount{"cangjie", "c", "z"}}};
  EXPECT_EQ(changes, expected);
  // A full reset is not a cache update; the list without it (overrides, a bigram and an increment)
  // is, and adding SetTableCount makes the answer false again.
  EXPECT_FALSE(allLearningCacheUpdates(changes));
  changes.erase(changes.begin());
  EXPECT_TRUE(allLearningCacheUpdates(changes));
  changes.push_back(C{C::SetTableCount{{"cangjie", "c", "z", 1}}});
  EXPECT_FALSE(allLearningCacheUpdates(changes));
}

}  // namespace
}  // namespace quillmark
