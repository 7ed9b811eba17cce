// SPDX-License-Identifier: LGPL-2.1-or-later
#include "engine/storage/user_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/storage/user_database_open.h"

namespace quillmark {
namespace {

// Infinite score used by the validation cases below to break the finite-score rules of phrases and
// bigrams.
constexpr double kInf = std::numeric_limits<double>::infinity();

// Inserts `count` overrides with distinct keys through a recursive query.
std::string insertOverrides(int count) {
  // The recursive CTE counts i from 1 up to count, so count 3 writes keys k1, k2 and k3, each with
  // text 'v'. The load test uses 200 as the last accepted size and 201 as the first refused one.
  return "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<" + std::to_string(count) +
         ") INSERT INTO user_candidate_override_cache SELECT 'k'||i, 'v' FROM n;";
}

// Opens a new in-memory user database that already carries the schema, runs the optional SQL edit
// (which may hold several statements) and loads the result. An empty edit skips execution, so the
// pristine schema is what gets loaded.
Result<UserData> loadAfter(std::string_view edit) {
  auto db = openMemoryUserDatabase();
  EXPECT_TRUE(db);
  if (!edit.empty()) {
    auto edited = db->connection.execute(edit);
    EXPECT_TRUE(edited) << edited.error().message;
  }
  return loadUserData(db->connection);
}

TEST(UserData, EmptyDatabaseLoadsAsEmptyData) {
  auto data = loadAfter("");
  ASSERT_TRUE(data) << data.error().toString();
  // A freshly created schema holds no rows and zero counters, so it compares equal to a default
  // UserData.
  EXPECT_EQ(*data, UserData{});
}

// Rows come back in insertion order, not key order: 'b' precedes 'a' and 'q2' precedes 'q1'
// because they were inserted first.
TEST(UserData, LoadsEveryTableInRowidOrder) {
  auto data = loadAfter(
      "INSERT INTO user_unigrams VALUES('b','y',-2,-0.5),('a','x',3,0);"  // INTEGER 3 reads as 3.0
      "INSERT INTO user_candidate_override_cache VALUES('q2','o2'),('q1','o1');"
      "INSERT INTO user_bigram_cache VALUES('a b','','y',-1);"
      "INSERT INTO table_learning VALUES('simplex','c','z',7),('cangjie','c','z',2);"
      "UPDATE quillmark_metadata SET generation=3, revision=9;");
  ASSERT_TRUE(data) << data.error().toString();
  // Fields in order: phrases, overrides, bigrams, table learning entries, generation, revision.
  const UserData expected{
      {{"b", "y", -2, -0.5}, {"a", "x", 3, 0}},
      {{"q2", "o2"}, {"q1", "o1"}},
      {{"a b", "", "y", -1}},
      {{"simplex", "c", "z", 7}, {"cangjie", "c", "z", 2}},
      3,
      9,
  };
  EXPECT_EQ(*data, expected);
}

TEST(UserData, LoadReportsTheFirstBadRowOrTheCacheSize) {
  struct Case {
    std::string edit;
    std::string error;
  };
  // Each case expects the message of the first failing row, or an empty string when the load
  // succeeds. 200 overrides load, while a 201st makes the whole load fail.
  const Case cases[] = {
      {"INSERT INTO user_unigrams VALUES('a','x','high',0)", "invalid model data: user probability must be numeric"},
      {"INSERT INTO user_unigrams VALUES('a','x',9e999,0)", "invalid model data: user probability must be finite"},
      {"INSERT INTO user_unigrams VALUES(CAST(X'610062' AS TEXT),'x',0,0)",
       "invalid input: phrase query must be nonempty and contain no NUL"},
      {"INSERT INTO user_unigrams VALUES('a',CAST(X'FF' AS TEXT),0,0)",
       "invalid model data: user text is not valid UTF-8"},
      {"INSERT INTO user_unigrams VALUES('a',X'61',0,0)", "invalid model data: user text must be SQLite TEXT"},
      {"INSERT INTO user_candidate_override_cache VALUES('q','')",
       "invalid input: override text must be nonempty and contain no NUL"},
      {"INSERT INTO user_bigram_cache VALUES('a b','x','',0)",
       "invalid input: bigram current must be nonempty and contain no NUL"},
      {"INSERT INTO table_learning VALUES('Cangjie','a','x',1)", "invalid input: invalid table learning method"},
      {"INSERT INTO table_learning VALUES('cangjie','a','x',2.5)",
       "invalid model data: user frequency must be SQLite INTEGER"},
      {insertOverrides(200), ""},
      {insertOverrides(201), "invalid model data: user learning cache exceeds capacity"},
      // All four tables are read before the size is judged.
      {insertOverrides(201) + "INSERT INTO table_learning VALUES('Cangjie','a','x',1)",
       "invalid input: invalid table learning method"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edit);
    auto data = loadAfter(c.edit);
    // An empty string stands for success, so a successful load and an expected error are compared
    // in one check.
    EXPECT_EQ(data ? std::string() : data.error().toString(), c.error);
  }
}

// Override and bigram keys are the query alone: 'q' or 'a b' twice with other texts still clash.
// Table entries clash on method, code and text even when counts differ. 'record before key' shows
// that a record's own rules run before duplicates are sought: the infinite score is reported
// although its query and text match `phrase`.
TEST(UserData, ValidateUserDataAppliesRecordAndKeyRulesInOrder) {
  // ("ab","y") alongside this phrase is valid, so phrase identity covers the text as well as the
  // query.
  const Unigram phrase{"ab", "x", -1, 0};
  // Exactly 200 overrides with keys k0..k199, the largest override cache accepted.
  std::vector<CandidateOverride> full(200);
  for (std::size_t i = 0; i < full.size(); ++i) full[i] = {"k" + std::to_string(i), "v"};
  struct Case {
    std::string name;
    UserData data;
    std::string error;
  };
  // The valid case holds 200 overrides plus one bigram, 201 learned entries in all, so capacity is
  // judged per table rather than across tables. It also shows that an empty bigram previous is
  // allowed and that one code/text pair may appear under two methods.
  std::vector<Case> cases = {
      {"valid",
       {{phrase, {"ab", "y", -1, 0}},
        full,
        {{"a b", "", "y", 0}},
        {{"cangjie", "a", "x", 1}, {"simplex", "a", "x", 1}},
        0,
        0},
       ""},
      {"negative generation", {{}, {}, {}, {}, -1, 0}, "invalid model data: invalid user metadata"},
      {"negative revision", {{}, {}, {}, {}, 0, -1}, "invalid model data: invalid user metadata"},
      {"duplicate phrase", {{phrase, phrase}, {}, {}, {}, 0, 0}, "invalid model data: duplicate custom phrase"},
      {"record before key",
       {{phrase, {"ab", "x", kInf, 0}}, {}, {}, {}, 0, 0},
       "invalid input: phrase scores must be finite"},
      {"duplicate override",
       {{}, {{"q", "a"}, {"q", "b"}}, {}, {}, 0, 0},
       "invalid model data: duplicate override key"},
      {"empty override query",
       {{}, {{"", "a"}}, {}, {}, 0, 0},
       "invalid input: override query must be nonempty and contain no NUL"},
      {"duplicate bigram key",
       {{}, {}, {{"a b", "x", "y", 0}, {"a b", "z", "w", 0}}, {}, 0, 0},
       "invalid model data: duplicate Bigram key"},
      {"bigram score", {{}, {}, {{"a b", "x", "y", -kInf}}, {}, 0, 0}, "invalid input: bigram score must be finite"},
      {"duplicate table entry",
       {{}, {}, {}, {{"cangjie", "a", "x", 1}, {"cangjie", "a", "x", 5}}, 0, 0},
       "invalid model data: duplicate table frequency"},
      {"zero count", {{}, {}, {}, {{"cangjie", "a", "x", 0}}, 0, 0}, "invalid input: table frequency must be positive"},
      {"empty table text",
       {{}, {}, {}, {{"cangjie", "a", "", 1}}, 0, 0},
       "invalid input: table text must be nonempty and contain no NUL"},
  };
  UserData overfull;
  overfull.overrides = full;
  overfull.overrides.push_back({"k-extra", "v"});
  // 201 overrides alone exceed the limit of 200.
  cases.push_back({"201 overrides", overfull, "invalid model data: user learning cache exceeds capacity"});
  UserData overfullBigrams;
  for (int i = 0; i < 201; ++i) overfullBigrams.bigrams.push_back({"k" + std::to_string(i), "", "v", 0});
  // The same limit holds for bigrams on their own: 201 bigrams with no overrides are refused.
  cases.push_back({"201 bigrams", overfullBigrams, "invalid model data: user learning cache exceeds capacity"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto valid = validateUserData(c.data);
    EXPECT_EQ(valid ? std::string() : valid.error().toString(), c.error);
  }
}

// Method names must match exactly: a trailing space ('simplex ') or upper case ('SIMPLEX') is
// refused. Frequencies must be above zero, so -3 fails like the zero case above, and NaN counts as
// non-finite.
TEST(UserData, RecordRulesNameTheirField) {
  // Built with an explicit length so the embedded NUL survives; the const char* constructor would
  // stop at it.
  const std::string nul("a\0b", 3);
  struct Case {
    Result<void> result;
    std::string error;
  };
  // An empty bigram previous is accepted, while a previous holding a NUL is refused.
  // requireNonemptyText with true likewise accepts an empty string but still refuses a NUL, and it
  // puts the given label into its message.
  const Case cases[] = {
      {validateUnigram({"", "x", 0, 0}), "invalid input: phrase query must be nonempty and contain no NUL"},
      {validateUnigram({"a", nul, 0, 0}), "invalid input: phrase text must be nonempty and contain no NUL"},
      {validateUnigram({"a", "x", 0, std::nan("")}), "invalid input: phrase scores must be finite"},
      {validateBigram({nul, "", "x", 0}), "invalid input: bigram query must be nonempty and contain no NUL"},
      {validateBigram({"a", nul, "x", 0}), "invalid input: bigram previous must be nonempty and contain no NUL"},
      {validateBigram({"a", "", "x", 0}), ""},
      {validateTableLearning({"traditional", "", "x", 1}),
       "invalid input: table query must be nonempty and contain no NUL"},
      {validateTableLearning({"simplex ", "a", "x", 1}), "invalid input: invalid table learning method"},
      {validateTableLearning({"simplex", "a", "x", -3}), "invalid input: table frequency must be positive"},
      {validateTableLearningMethod("SIMPLEX"), "invalid input: invalid table learning method"},
      {requireNonemptyText("", "label", true), ""},
      {requireNonemptyText(nul, "label", true), "invalid input: label must be nonempty and contain no NUL"},
  };
  for (const Case& c : cases) {
    // The expected message doubles as the trace label, since every call ran when the array was
    // built.
    SCOPED_TRACE(c.error);
    EXPECT_EQ(c.result ? std::string() : c.result.error().toString(), c.error);
  }
}

}  // namespace
}  // namespace quillmark
