// SPDX-License-Identifier: LGPL-2.1-or-later
#include "engine/storage/archive_import.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/storage/learning_writer.h"
#include "tests/support/temp_dir.h"
#include "tests/support/user_database_fixture.h"

namespace quillmark {
namespace {

using tinkle::test_support::buildUserDatabase;
using tinkle::test_support::openUserDatabaseHandle;
using tinkle::test_support::TempDir;
using C = UserDataChange;

// Builds a version 1 archive. The Smart and table parts are absent unless given, and an absent
// part is treated differently from an empty one.
UserArchive archiveOf(std::vector<Unigram> phrases, std::optional<SmartLearning> smart = std::nullopt,
                      std::optional<std::vector<TableLearning>> table = std::nullopt) {
  return UserArchive{UserArchiveFormat::QuillmarkUserData, 1, std::move(phrases), std::move(smart), std::move(table)};
}

// Makes overrides with distinct keys "k0", "k1" and so on. 200 of them are accepted and 201 exceed
// the capacity.
std::vector<CandidateOverride> manyOverrides(int count) {
  std::vector<CandidateOverride> overrides;
  for (int i = 0; i < count; ++i) overrides.push_back({"k" + std::to_string(i), "v"});
  return overrides;
}

TEST(ArchiveImport, CheckTestsTheVersionFirstThenTheWholeData) {
  const Unigram phrase{"ab", "x", -1, 0};
  UserArchive wrongVersion = archiveOf({phrase, phrase});
  // This archive also holds a duplicate phrase, but the version error is the one reported.
  wrongVersion.schemaVersion = 2;
  struct Case {
    std::string name;
    UserArchive archive;
    std::string error;
  };
  const Case cases[] = {
      {"version 2", wrongVersion, "invalid input: unsupported user archive schema version"},
      {"phrases", archiveOf({phrase, {"ab", "y", -1, 0}}), ""},
      {"duplicate phrase", archiveOf({phrase, phrase}), "invalid model data: duplicate custom phrase"},
      {"200 overrides", archiveOf({}, SmartLearning{manyOverrides(200), {}}), ""},
      {"201 overrides", archiveOf({}, SmartLearning{manyOverrides(201), {}}),
       "invalid model data: user learning cache exceeds capacity"},
      {"bad method", archiveOf({}, std::nullopt, std::vector<TableLearning>{{"smart", "c", "z", 1}}),
       "invalid input: invalid table learning method"},
      {"empty bigram text", archiveOf({}, SmartLearning{{}, {{"a b", "", "", 0}}}),
       "invalid input: bigram current must be nonempty and contain no NUL"},
  };
  // archiveToChanges must refuse each broken archive with the same message as checkUserArchive.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto checked = checkUserArchive(c.archive);
    EXPECT_EQ(checked ? std::string() : checked.error().toString(), c.error);
    auto changes = archiveToChanges(c.archive);
    EXPECT_EQ(changes ? std::string() : changes.error().toString(), c.error);
  }
}

TEST(ArchiveImport, ResetsFollowTheGivenParts) {
  const Unigram phrase{"ab", "x", -1, 0};
  const SmartLearning smart{{{"q", "o"}}, {{"a b", "", "y", -2}}};
  const std::vector<TableLearning> table{{"simplex", "c", "z", 2}};
  struct Case {
    std::string name;
    UserArchive archive;
    std::vector<UserDataChange> changes;
  };
  // Phrases alone cause no reset. An empty Smart part resets only Smart learning. A table part
  // alone resets each of the three methods. Both parts together give one full reset. The changes
  // follow the order resets, phrases, overrides, bigrams and table counts.
  const Case cases[] = {
      {"phrases only", archiveOf({phrase}), {C{C::InsertPhrase{phrase}}}},
      {"smart empty", archiveOf({}, SmartLearning{}), {C{C::ResetSmartLearning{}}}},
      {"table only",
       archiveOf({phrase}, std::nullopt, table),
       {C{C::ResetMethodLearning{"traditional"}}, C{C::ResetMethodLearning{"cangjie"}},
        C{C::ResetMethodLearning{"simplex"}}, C{C::InsertPhrase{phrase}}, C{C::SetTableCount{table[0]}}}},
      {"both",
       archiveOf({phrase}, smart, table),
       {C{C::ResetLearning{}}, C{C::InsertPhrase{phrase}}, C{C::SetOverride{"o", "q"}},
        C{C::SetBigram{smart.bigrams[0]}}, C{C::SetTableCount{table[0]}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto changes = archiveToChanges(c.archive);
    ASSERT_TRUE(changes);
    EXPECT_EQ(*changes, c.changes);
  }
}

// Imports into a database that already holds one entry of every kind.
class ArchiveIntoDatabase : public ::testing::Test {
 protected:
  // Stores one row of every kind and keeps the data read back as the starting point for each
  // import.
  void SetUp() override {
    buildUserDatabase(path_,
                      "INSERT INTO user_unigrams VALUES('ab','x',-1,-0.5);"
                      "INSERT INTO user_candidate_override_cache VALUES('q0','o0');"
                      "INSERT INTO user_bigram_cache VALUES('b0','','w',-1);"
                      "INSERT INTO table_learning VALUES('cangjie','c0','z',5);");
    db_.emplace(openUserDatabaseHandle(path_));
    auto data = readUserDataSnapshot(*db_);
    ASSERT_TRUE(data);
    before_ = *data;
  }

  // Converts the archive and writes the changes against the starting data. It then checks that the
  // returned data equals what is read back from disk. An error from either step is returned as it
  // is.
  Result<UserData> import(const UserArchive& archive) {
    auto changes = archiveToChanges(archive);
    if (!changes) return std::move(changes).error();
    auto written = writeLearningChanges(*db_, before_, *changes);
    if (!written) return std::move(written).error();
    auto stored = readUserDataSnapshot(*db_);
    EXPECT_TRUE(stored);
    EXPECT_EQ(written->userData, *stored);
    return written->userData;
  }

  // dir_ is declared before path_, so it exists when path_ is initialized from it.
  TempDir dir_;
  std::string path_ = dir_.file("quillmark-user.db");
  std::optional<UserDatabase> db_;
  UserData before_;
};

// The phrase "ab"/"x" already exists, so its stored values -1 and -0.5 are kept and the imported
// -7 is ignored. Only "cd" is added, and the generation stays 0.
TEST_F(ArchiveIntoDatabase, PhrasesOnlyAddsPhrasesAndKeepsTheRest) {
  auto after = import(archiveOf({{"ab", "x", -7, -7}, {"cd", "y", -2, 0}}));
  ASSERT_TRUE(after) << after.error().toString();
  EXPECT_EQ(after->phrases, (std::vector<Unigram>{{"ab", "x", -1, -0.5}, {"cd", "y", -2, 0}}));
  EXPECT_EQ(after->overrides, before_.overrides);
  EXPECT_EQ(after->bigrams, before_.bigrams);
  EXPECT_EQ(after->table, before_.table);
  EXPECT_EQ(after->generation, 0);
}

// An empty Smart part clears the overrides and bigrams, leaves the table alone and raises the
// generation to 1.
TEST_F(ArchiveIntoDatabase, AGivenEmptySmartPartClearsOnlyTheSmartLearning) {
  auto emptySmart = import(archiveOf({}, SmartLearning{}));
  ASSERT_TRUE(emptySmart);
  EXPECT_TRUE(emptySmart->overrides.empty());
  EXPECT_TRUE(emptySmart->bigrams.empty());
  EXPECT_EQ(emptySmart->table, before_.table);
  EXPECT_EQ(emptySmart->generation, 1);
}

// The generation reaches 3, as many as the per-method resets that a table part produces.
TEST_F(ArchiveIntoDatabase, ATableOnlyArchiveReplacesTheTableAndResetsEachMethod) {
  const std::vector<TableLearning> table{{"simplex", "c2", "z", 2}, {"cangjie", "c1", "z", 1}};
  auto tableOnly = import(archiveOf({}, std::nullopt, table));
  ASSERT_TRUE(tableOnly);
  EXPECT_EQ(tableOnly->table, table);
  EXPECT_EQ(tableOnly->overrides, before_.overrides);
  EXPECT_EQ(tableOnly->generation, 3);
}

// One full reset raises both the generation and the revision to 1. The phrases are not touched.
TEST_F(ArchiveIntoDatabase, BothPartsReplaceAllLearning) {
  const SmartLearning smart{{{"q2", "o2"}, {"q1", "o1"}}, {{"b2", "p", "w", -3}}};
  const std::vector<TableLearning> table{{"simplex", "c2", "z", 2}, {"cangjie", "c1", "z", 1}};
  auto after = import(archiveOf({}, smart, table));
  ASSERT_TRUE(after);
  EXPECT_EQ(after->phrases, before_.phrases);
  EXPECT_EQ(after->overrides, smart.overrides);
  EXPECT_EQ(after->bigrams, smart.bigrams);
  EXPECT_EQ(after->table, table);
  EXPECT_EQ(after->generation, 1);
  EXPECT_EQ(after->revision, 1);
}

// The new phrase comes before the oversized overrides in the archive, yet it is not stored either.
// Conversion fails before anything is written.
TEST_F(ArchiveIntoDatabase, ABrokenArchiveChangesNothing) {
  auto after = import(archiveOf({{"new", "p", -1, 0}}, SmartLearning{manyOverrides(201), {}}));
  ASSERT_FALSE(after);
  EXPECT_EQ(after.error().toString(), "invalid model data: user learning cache exceeds capacity");
  auto stored = readUserDataSnapshot(*db_);
  ASSERT_TRUE(stored);
  EXPECT_EQ(*stored, before_);
}

}  // namespace
}  // namespace quillmark
