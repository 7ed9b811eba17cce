// SPDX-License-Identifier: LGPL-2.1-or-later
#include "engine/storage/legacy_import.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "engine/storage/learning_writer.h"
#include "engine/storage/user_database_open.h"
#include "engine/storage/user_files.h"
#include "tests/support/model_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/user_database_fixture.h"

namespace quillmark {
namespace {

using tinkle::test_support::buildDatabase;
using tinkle::test_support::buildTestModel;
using tinkle::test_support::buildUserDatabase;
using tinkle::test_support::openUserDatabaseHandle;
using tinkle::test_support::TempDir;
using C = UserDataChange;

constexpr std::string_view kLegacyTables =
    "CREATE TABLE user_unigrams (qstring, current, probability, backoff);"
    "CREATE TABLE user_candidate_override_cache (qstring, current);"
    "CREATE TABLE user_bigram_cache (qstring, previous, current, probability);"
    "CREATE TABLE user_frequency (key, value, count);";

// Turns a result into one string that EXPECT_EQ can compare: the error text on failure, otherwise
// the value printed with 17 significant digits, which tells any two doubles apart, while %g drops
// trailing zeros so -2.0 prints as "-2".
std::string describe(const Result<double>& value) {
  if (!value) return value.error().toString();
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.17g", *value);
  return buffer;
}

// readLegacyProbability parses TEXT itself and takes INTEGER and REAL as they are. Text must be a
// whole decimal number: '-2.' and '+.5' pass, but leading or trailing blanks, a bare '.', an
// exponent without digits, hex and a second point are refused. Underflow is allowed ('1e-999'
// gives 0), while overflow counts as infinite, like 'inf' and 'NaN'; 'infinite' is not even a
// number. Values that are not TEXT get the "user probability" messages instead, so the REAL
// literal 9e999 fails as not finite rather than as text.
TEST(LegacyImport, ProbabilityTextMustBeACompleteFiniteNumber) {
  auto db = openMemoryUserDatabase();
  ASSERT_TRUE(db);
  const std::string incomplete = "invalid model data: legacy probability text must be a complete number";
  const std::string infinite = "invalid model data: legacy probability must be finite";
  struct Case {
    std::string_view sql;
    std::string expected;
  };
  const Case cases[] = {
      {"'1.5e-3'", "0.0015"},
      {"'-2.'", "-2"},
      {"'+.5'", "0.5"},
      {"'1E+2'", "100"},
      {"'1e-999'", "0"},
      {"2", "2"},
      {"-0.25", "-0.25"},
      {"' 0.5'", incomplete},
      {"'0.5 '", incomplete},
      {"'0.5x'", incomplete},
      {"'1e'", incomplete},
      {"''", incomplete},
      {"'.'", incomplete},
      {"'1.2.3'", incomplete},
      {"'0x10'", incomplete},
      {"'infinite'", incomplete},
      {"'inf'", infinite},
      {"'-Infinity'", infinite},
      {"'NaN'", infinite},
      {"'1e999'", infinite},
      {"CAST(X'FF' AS TEXT)", "invalid model data: legacy probability text is not valid UTF-8"},
      {"X'31'", "invalid model data: user probability must be numeric"},
      {"NULL", "invalid model data: user probability must be numeric"},
      {"9e999", "invalid model data: user probability must be finite"},
  };
  // Each case selects one literal, so column 0 of the single row holds that value with the storage
  // class SQLite gives the literal; the step must yield the row before the reader looks at it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    auto stmt = SqliteStatement::prepare(db->connection, "SELECT " + std::string(c.sql));
    ASSERT_TRUE(stmt);
    ASSERT_TRUE(*stmt->step());
    EXPECT_EQ(describe(readLegacyProbability(*stmt, 0)), c.expected);
  }
}

// Writes a fresh source file per call and reads it back, so cases run in a loop never see a
// database left by an earlier case.
class LegacySource : public ::testing::Test {
 protected:
  // Builds the source file from `script` and reads it with `method`.
  Result<UserData> read(std::string_view script, std::optional<std::string_view> method = std::nullopt) {
    const std::string path = dir_.file("source" + std::to_string(++built_) + ".db");
    buildDatabase(path, script);
    auto source = openImportSource(path);
    EXPECT_TRUE(source);
    return readLegacyUserData(*source, method);
  }

  TempDir dir_;
  int built_ = 0;
};

// Rows come back in rowid order, which here is insertion order, so the overrides keep q2 before q1
// rather than sorting by key. Text probabilities and backoffs ('-1.5', '0.5') are parsed to
// doubles, and each frequency row gains the method string passed in, here "cangjie". A legacy
// source has no counters, so generation and revision stay 0.
TEST_F(LegacySource, ReadsEveryLegacyTableInRowidOrder) {
  auto data = read(std::string(kLegacyTables) +
                       "INSERT INTO user_unigrams VALUES('ab','x','-1.5',0),('cd','y',-2,'0.5');"
                       "INSERT INTO user_candidate_override_cache VALUES('q2','o2'),('q1','o1');"
                       "INSERT INTO user_bigram_cache VALUES('a b','','y','-3');"
                       "INSERT INTO user_frequency VALUES('c','z',3),('d','w',1);",
                   "cangjie");
  ASSERT_TRUE(data) << data.error().toString();
  // Fields in the order phrases, overrides, bigrams, frequency rows, generation, revision.
  const UserData expected{
      {{"ab", "x", -1.5, 0}, {"cd", "y", -2, 0.5}},
      {{"q2", "o2"}, {"q1", "o1"}},
      {{"a b", "", "y", -3}},
      {{"cangjie", "c", "z", 3}, {"cangjie", "d", "w", 1}},
      0,
      0,
  };
  EXPECT_EQ(*data, expected);
}

// Reading does not trim caches: all 300 override rows come back, and the newest-200 limit applies
// only once they are written, as the last test shows. The table is found although it was created
// with different letter case.
TEST_F(LegacySource, ReadsLargeCachesWholeAndCurrentFormatSourcesWithTheirCounters) {
  auto overrides = read(
      "CREATE TABLE User_Candidate_Override_Cache (qstring, current);"
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<300)"
      " INSERT INTO user_candidate_override_cache SELECT 'k'||i, 'v' FROM n;");
  ASSERT_TRUE(overrides) << overrides.error().toString();
  EXPECT_EQ(overrides->overrides.size(), 300u);

  // A current-format user database is read whole: the method argument is ignored, and its
  // generation and revision come along with the data.
  const std::string current = dir_.file("current.db");
  buildUserDatabase(current,
                    "INSERT INTO user_unigrams VALUES('ab','x',-1,0);"
                    "UPDATE quillmark_metadata SET generation=4, revision=6;");
  auto source = openImportSource(current);
  ASSERT_TRUE(source);
  auto data = readLegacyUserData(*source, "nonsense");  // the method is not used
  ASSERT_TRUE(data) << data.error().toString();
  EXPECT_EQ(data->phrases.size(), 1u);
  EXPECT_EQ(data->generation, 4);
  EXPECT_EQ(data->revision, 6);
}

// Table names match in any case, but column names must match exactly in case and order. A
// frequency table needs a method even when empty, and its count must be a positive value of
// INTEGER storage class, so 2.0 and 0 are refused. An override needs nonempty text, a bigram a
// finite probability, and a WITHOUT ROWID table fails because rows are read by rowid. The
// application id 1 is refused, and the last case's metadata table with its application id is not
// read as a user database either.
TEST_F(LegacySource, RefusesWhatItCannotRead) {
  struct Case {
    std::string script;
    std::optional<std::string_view> method;
    std::string error;
  };
  const Case cases[] = {
      {"CREATE TABLE other(x)", "simplex", "invalid model schema: no supported legacy user tables"},
      {std::string(kLegacyTables) + "PRAGMA application_id=1", "simplex",
       "invalid model schema: unsupported legacy application id"},
      {"CREATE TABLE user_unigrams (QSTRING, current, probability, backoff)",
       {},
       "invalid model schema: unexpected columns in user_unigrams"},
      {"CREATE TABLE user_unigrams (current, qstring, probability, backoff)",
       {},
       "invalid model schema: unexpected columns in user_unigrams"},
      {"CREATE TABLE user_frequency (key, value, count)",
       {},
       "invalid input: legacy table frequency import requires method"},
      {"CREATE TABLE user_frequency (key, value, count); INSERT INTO user_frequency VALUES('c','z',2.0)", "simplex",
       "invalid model data: user frequency must be SQLite INTEGER"},
      {"CREATE TABLE user_frequency (key, value, count); INSERT INTO user_frequency VALUES('c','z',0)", "simplex",
       "invalid input: table frequency must be positive"},
      {"CREATE TABLE user_candidate_override_cache (qstring, current);"
       "INSERT INTO user_candidate_override_cache VALUES('q','')",
       {},
       "invalid input: override text must be nonempty and contain no NUL"},
      {"CREATE TABLE user_bigram_cache (qstring, previous, current, probability);"
       "INSERT INTO user_bigram_cache VALUES('a b','x','y','nan')",
       {},
       "invalid model data: legacy probability must be finite"},
      {"CREATE TABLE user_unigrams (qstring PRIMARY KEY, current, probability, backoff) WITHOUT ROWID",
       {},
       "invalid model schema: no such column: rowid"},
      {"CREATE TABLE quillmark_metadata(id); PRAGMA application_id=1363955019",
       {},
       "invalid model schema: not a supported Quillmark user database; import legacy data explicitly"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    auto data = read(c.script, c.method);
    ASSERT_FALSE(data);
    EXPECT_EQ(data.error().toString(), c.error);
  }
}

// The destination is an empty current-format user database with a test model path;
// legacyImportChanges compares each source against both, which the refusal cases rely on.
class LegacyImportChanges : public ::testing::Test {
 protected:
  void SetUp() override {
    buildUserDatabase(userPath_);
    destination_.emplace(openUserDatabaseHandle(userPath_));
    destination_->modelPath = buildTestModel(dir_);
  }

  std::string source(std::string_view script) {
    const std::string path = dir_.file("source" + std::to_string(++built_) + ".db");
    buildDatabase(path, script);
    return path;
  }

  TempDir dir_;
  // Initialised from dir_, which works because dir_ is declared first and so is constructed before
  // this member.
  std::string userPath_ = dir_.file("quillmark-user.db");
  std::optional<UserDatabase> destination_;
  int built_ = 0;
};

// The change list starts with resets for what the source covers, then one record per row in
// reading order. A smart cache table gives ResetSmartLearning even when empty, a frequency table
// gives ResetMethodLearning for the chosen method, a phrases-only source gives no reset, and a
// current-format source gives ResetLearning and keeps its stored method name. SetOverride takes
// the text before the qstring, the reverse of the row's column order.
TEST_F(LegacyImportChanges, ListsResetsThenRecordsInTheOrderRead) {
  const std::string full = source(std::string(kLegacyTables) +
                                  "INSERT INTO user_unigrams VALUES('ab','x',-1,0);"
                                  "INSERT INTO user_candidate_override_cache VALUES('q','o');"
                                  "INSERT INTO user_bigram_cache VALUES('a b','','y',-3);"
                                  "INSERT INTO user_frequency VALUES('c','z',3);");
  const std::string bigramsOnly = source("CREATE TABLE user_bigram_cache (qstring, previous, current, probability);");
  const std::string phrasesOnly = source(
      "CREATE TABLE user_unigrams (qstring, current, probability, backoff);"
      "INSERT INTO user_unigrams VALUES('ab','x',-1,0);");
  const std::string current = dir_.file("current.db");
  buildUserDatabase(current, "INSERT INTO table_learning VALUES('simplex','c','z',2)");
  struct Case {
    std::string path;
    std::optional<InputMethod> method;
    std::vector<UserDataChange> changes;
  };
  const Case cases[] = {
      {full,
       InputMethod::Cangjie,
       {C{C::ResetSmartLearning{}}, C{C::ResetMethodLearning{"cangjie"}}, C{C::InsertPhrase{{"ab", "x", -1, 0}}},
        C{C::SetOverride{"o", "q"}}, C{C::SetBigram{{"a b", "", "y", -3}}},
        C{C::SetTableCount{{"cangjie", "c", "z", 3}}}}},
      {bigramsOnly, std::nullopt, {C{C::ResetSmartLearning{}}}},
      {phrasesOnly, InputMethod::Simplex, {C{C::InsertPhrase{{"ab", "x", -1, 0}}}}},
      {current, std::nullopt, {C{C::ResetLearning{}}, C{C::SetTableCount{{"simplex", "c", "z", 2}}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto changes = legacyImportChanges(*destination_, c.path, c.method);
    ASSERT_TRUE(changes) << changes.error().toString();
    EXPECT_EQ(*changes, c.changes);
  }
}

// A frequency import accepts only Cangjie or Simplex. The source path must be nonempty, name a
// regular file and differ from the destination even when reached through a symbolic link; the
// model file itself and a byte copy of it are both refused, each with its own message.
TEST_F(LegacyImportChanges, RefusesBadMethodsPathsAndSources) {
  const std::string frequencies = source("CREATE TABLE user_frequency (key, value, count);");
  const std::string modelCopy = dir_.file("model-copy.db");
  std::filesystem::copy_file(*destination_->modelPath, modelCopy);
  const std::string userLink = dir_.file("user-link.db");
  std::filesystem::create_symlink(userPath_, userLink);
  struct Case {
    std::string path;
    std::optional<InputMethod> method;
    std::string error;
  };
  const Case cases[] = {
      {frequencies, InputMethod::Smart, "invalid input: legacy table import requires Cangjie or Simplex"},
      {frequencies, InputMethod::Traditional, "invalid input: legacy table import requires Cangjie or Simplex"},
      {"", InputMethod::Cangjie, "invalid input: database path must be nonempty and contain no NUL"},
      {userLink, InputMethod::Cangjie, "invalid input: import source must differ from destination"},
      {*destination_->modelPath, InputMethod::Cangjie, "invalid input: cannot import the shared model as user data"},
      {modelCopy, InputMethod::Cangjie, "invalid input: shared/model database cannot be used as writable user data"},
      {dir_.file("missing.db"), InputMethod::Cangjie, "could not open model: No such file or directory"},
      {dir_.path(), InputMethod::Cangjie, "invalid input: source must be a regular file"},
      {frequencies, std::nullopt, "invalid input: legacy table frequency import requires method"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto changes = legacyImportChanges(*destination_, c.path, c.method);
    ASSERT_FALSE(changes);
    EXPECT_EQ(changes.error().toString(), c.error);
  }
  // This message omits "frequency", unlike the one returned when a frequency table is read without
  // a method.
  EXPECT_EQ(legacyImportMethodError().toString(), "invalid input: legacy table import requires method");
}

// Committing 300 imported overrides keeps 200: the first one kept is k101, so k1 to k100, the rows
// read first, are dropped. Writing onto an empty UserData moves the generation to 1.
TEST_F(LegacyImportChanges, ImportedCachesKeepTheirNewest200WhenCommitted) {
  const std::string overrides = source(
      "CREATE TABLE user_candidate_override_cache (qstring, current);"
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<300)"
      " INSERT INTO user_candidate_override_cache SELECT 'k'||i, 'v' FROM n;");
  auto changes = legacyImportChanges(*destination_, overrides, std::nullopt);
  ASSERT_TRUE(changes);
  auto written = writeLearningChanges(*destination_, UserData{}, *changes);
  ASSERT_TRUE(written) << written.error().toString();
  ASSERT_EQ(written->userData.overrides.size(), 200u);
  EXPECT_EQ(written->userData.overrides.front().qstring, "k101");
  EXPECT_EQ(written->userData.generation, 1);
}

}  // namespace
}  // namespace quillmark
