// SPDX-License-Identifier: LGPL-2.1-or-later
// learning_writer.cpp — the guarded write transaction and the consistent snapshot read.
#include "engine/storage/learning_writer.h"

#include <initializer_list>
#include <limits>
#include <string_view>
#include <variant>

#include "engine/storage/model_database.h"

namespace quillmark {
namespace {

// On a conflict on (qstring,current) the existing phrase row stays and only its probability and
// backoff take the new values, so UpsertPhrase overwrites a stored phrase's numbers.
constexpr std::string_view kUpsertPhrase =
    "INSERT INTO user_unigrams(qstring,current,probability,backoff) VALUES(?1,?2,?3,?4)\n"
    "                ON CONFLICT(qstring,current) DO UPDATE SET "
    "probability=excluded.probability,backoff=excluded.backoff";
// A row whose (qstring,current) is already stored stays as it is, so InsertPhrase, which the
// import uses, never changes the numbers of a phrase the user already has.
constexpr std::string_view kInsertPhrase =
    "INSERT OR IGNORE INTO user_unigrams(qstring,current,probability,backoff) VALUES(?1,?2,?3,?4)";
constexpr std::string_view kRemovePhrase = "DELETE FROM user_unigrams WHERE qstring=?1 AND current=?2";
// SetOverride runs this delete and then an insert, so after the change a qstring has exactly one
// override row, or none when the override is cleared.
constexpr std::string_view kDeleteOverride = "DELETE FROM user_candidate_override_cache WHERE qstring=?1";
constexpr std::string_view kInsertOverride = "INSERT INTO user_candidate_override_cache(qstring,current) VALUES(?1,?2)";
// SetBigram removes every cached bigram of the qstring before inserting, so a qstring keeps one
// bigram; the fresh insert also gives it a new, larger rowid for the trims below.
constexpr std::string_view kDeleteBigram = "DELETE FROM user_bigram_cache WHERE qstring=?1";
constexpr std::string_view kInsertBigram =
    "INSERT INTO user_bigram_cache(qstring,previous,current,probability) VALUES(?1,?2,?3,?4)";
// IncrementTableCount reads the stored count with this query and then writes count+1 with
// kUpsertTableCount.
constexpr std::string_view kSelectTableCount =
    "SELECT count FROM table_learning WHERE method=?1 AND code=?2 AND current=?3";
constexpr std::string_view kUpsertTableCount =
    "INSERT INTO table_learning(method,code,current,count) VALUES(?1,?2,?3,?4)\n"
    "                ON CONFLICT(method,code,current) DO UPDATE SET count=excluded.count";
// Each reset script bumps generation, so a writer holding the old generation gets Stale. None of
// these scripts touches user_unigrams, so user phrases survive every reset.
constexpr std::string_view kResetLearning =
    "DELETE FROM user_candidate_override_cache; DELETE FROM user_bigram_cache; DELETE FROM table_learning;\n"
    "         UPDATE quillmark_metadata SET generation=generation+1 WHERE id=1;";
// Unlike kResetLearning, this clears only the two smart caches and leaves table_learning in place.
constexpr std::string_view kResetSmartLearning =
    "DELETE FROM user_candidate_override_cache; DELETE FROM user_bigram_cache;\n"
    "                UPDATE quillmark_metadata SET generation=generation+1 WHERE id=1;";
// This delete does not bump generation itself; perform follows it with kBumpGeneration.
constexpr std::string_view kDeleteMethodLearning = "DELETE FROM table_learning WHERE method=?1";
constexpr std::string_view kBumpGeneration = "UPDATE quillmark_metadata SET generation=generation+1 WHERE id=1";
// Run once per committed non-empty list, however many changes the list holds.
constexpr std::string_view kBumpRevision = "UPDATE quillmark_metadata SET revision=revision+1 WHERE id=1";
// Keeps the ?1 rows with the largest rowids and deletes the rest. Example: with ?1 = 200 and 205
// rows, the five smallest rowids go.
constexpr std::string_view kTrimOverrides =
    "DELETE FROM user_candidate_override_cache WHERE rowid NOT IN\n"
    "        (SELECT rowid FROM user_candidate_override_cache ORDER BY rowid DESC LIMIT ?1)";
constexpr std::string_view kTrimBigrams =
    "DELETE FROM user_bigram_cache WHERE rowid NOT IN\n"
    "        (SELECT rowid FROM user_bigram_cache ORDER BY rowid DESC LIMIT ?1)";

using Parameter = std::variant<std::string_view, double, std::int64_t>;

// Fails before binding anything when the list length differs from the statement's parameter count.
// Otherwise it binds each value by its variant alternative, stopping at the first failed bind.
// Example: {method, code, current} binds ?1..?3 as text.
SqliteResult<void> bindAll(SqliteStatement& stmt, std::initializer_list<Parameter> parameters) {
  if (auto count = stmt.requireParameterCount(static_cast<int>(parameters.size())); !count) return count;
  // SQLite parameter indexes start at 1.
  int index = 1;
  for (const Parameter& parameter : parameters) {
    SqliteResult<void> bound;
    if (const auto* text = std::get_if<std::string_view>(&parameter)) {
      bound = stmt.bindText(index, *text);
    } else if (const auto* real = std::get_if<double>(&parameter)) {
      bound = stmt.bindDouble(index, *real);
    } else {
      bound = stmt.bindInt64(index, std::get<std::int64_t>(parameter));
    }
    if (!bound) return bound;
    ++index;
  }
  return {};
}

// Prepares, binds, runs to completion and finalizes one statement.
Result<void> run(SqliteConnection& db, std::string_view sql, std::initializer_list<Parameter> parameters) {
  auto stmt = SqliteStatement::prepare(db, sql);
  if (!stmt) return queryErrorFromSqlite(std::move(stmt).error());
  if (auto bound = bindAll(*stmt, parameters); !bound) return queryErrorFromSqlite(std::move(bound).error());
  // step yields true for a row and false when done; rows are discarded, so a statement that
  // returns rows still runs to its end.
  while (true) {
    auto row = stmt->step();
    if (!row) return queryErrorFromSqlite(std::move(row).error());
    if (!*row) return {};
  }
}

// execute runs every statement in the text. The reset scripts hold several statements separated by
// semicolons, while a prepared statement compiles only the first one.
Result<void> runScript(SqliteConnection& db, std::string_view script) {
  if (auto done = db.execute(script); !done) return queryErrorFromSqlite(std::move(done).error());
  return {};
}

Result<void> upsertTableCount(SqliteConnection& db, std::string_view method, std::string_view code,
                              std::string_view current, std::int64_t count) {
  return run(db, kUpsertTableCount, {method, code, current, count});
}

// A missing row counts as 0, so the first increment stores 1; a stored 4 becomes 5.
Result<void> incrementTableCount(SqliteConnection& db, const UserDataChange::IncrementTableCount& c) {
  std::int64_t count = 0;
  {
    auto stmt = SqliteStatement::prepare(db, kSelectTableCount);
    if (!stmt) return queryErrorFromSqlite(std::move(stmt).error());
    if (auto bound = bindAll(*stmt, {c.method, c.code, c.current}); !bound) {
      return queryErrorFromSqlite(std::move(bound).error());
    }
    auto row = stmt->step();
    if (!row) return queryErrorFromSqlite(std::move(row).error());
    if (*row) {
      auto stored = readUserInteger(*stmt, 0);
      if (!stored) return std::move(stored).error();
      count = *stored;
    }
  }
  // Adding 1 to the largest int64 would overflow, so the row keeps its count and the change fails.
  if (count == std::numeric_limits<std::int64_t>::max()) return invalidDataError("table frequency overflow");
  return upsertTableCount(db, c.method, c.code, c.current, count + 1);
}

// Every case hands back the first failing statement's error. The transaction around it is rolled
// back by the caller, so a partly performed change is never kept.
Result<void> perform(SqliteConnection& db, const UserDataChange& change) {
  using C = UserDataChange;
  const auto& v = change.value;
  switch (change.kind()) {
    case UserDataChangeKind::UpsertPhrase: {
      const Unigram& p = std::get<C::UpsertPhrase>(v).phrase;
      return run(db, kUpsertPhrase, {p.qstring, p.current, p.probability, p.backoff});
    }
    case UserDataChangeKind::InsertPhrase: {
      const Unigram& p = std::get<C::InsertPhrase>(v).phrase;
      return run(db, kInsertPhrase, {p.qstring, p.current, p.probability, p.backoff});
    }
    case UserDataChangeKind::RemovePhrase: {
      const auto& c = std::get<C::RemovePhrase>(v);
      return run(db, kRemovePhrase, {c.qstring, c.current});
    }
    case UserDataChangeKind::SetOverride: {
      const auto& c = std::get<C::SetOverride>(v);
      if (auto removed = run(db, kDeleteOverride, {c.qstring}); !removed) return removed;
      // An absent current means "clear the override": the delete alone is the whole change.
      if (!c.current) return {};
      return run(db, kInsertOverride, {c.qstring, *c.current});
    }
    case UserDataChangeKind::SetBigram: {
      const Bigram& b = std::get<C::SetBigram>(v).bigram;
      if (auto removed = run(db, kDeleteBigram, {b.qstring}); !removed) return removed;
      return run(db, kInsertBigram, {b.qstring, b.previous, b.current, b.probability});
    }
    case UserDataChangeKind::IncrementTableCount: return incrementTableCount(db, std::get<C::IncrementTableCount>(v));
    case UserDataChangeKind::SetTableCount: {
      const TableLearning& e = std::get<C::SetTableCount>(v).entry;
      return upsertTableCount(db, e.method, e.code, e.current, e.count);
    }
    case UserDataChangeKind::ResetLearning: return runScript(db, kResetLearning);
    case UserDataChangeKind::ResetSmartLearning: return runScript(db, kResetSmartLearning);
    case UserDataChangeKind::ResetMethodLearning: {
      if (auto removed = run(db, kDeleteMethodLearning, {std::get<C::ResetMethodLearning>(v).method}); !removed) {
        return removed;
      }
      // The method reset bumps generation as the reset scripts do, so concurrent writers see it as
      // Stale.
      return run(db, kBumpGeneration, {});
    }
  }
  // A kind that no case matches writes nothing and reports success.
  return {};
}

// Everything between BEGIN IMMEDIATE and COMMIT.
Result<CommitOutcome> writeInTransaction(SqliteConnection& db, std::int64_t expectedGeneration,
                                         const std::vector<UserDataChange>& changes) {
  // The generation is read after BEGIN IMMEDIATE has taken the write lock, so no other writer can
  // change it between this comparison and COMMIT.
  auto metadata = readUserMetadata(db);
  if (!metadata) return std::move(metadata).error();
  CommitStatus status = CommitStatus::Committed;
  // A stale call writes nothing, yet still reads the data and commits, so the caller gets the
  // other writer's state.
  if (metadata->generation != expectedGeneration) {
    status = CommitStatus::Stale;
  } else if (!changes.empty()) {
    for (const UserDataChange& change : changes) {
      if (auto done = perform(db, change); !done) return std::move(done).error();
    }
    if (auto bumped = run(db, kBumpRevision, {}); !bumped) return std::move(bumped).error();
    // The trims run after the changes, so rows written by this list count among the newest and
    // survive.
    const auto capacity = static_cast<std::int64_t>(kLearningCacheCapacity);
    if (auto trimmed = run(db, kTrimOverrides, {capacity}); !trimmed) return std::move(trimmed).error();
    if (auto trimmed = run(db, kTrimBigrams, {capacity}); !trimmed) return std::move(trimmed).error();
  }
  // Read before COMMIT, so the returned data is exactly what this transaction commits.
  auto data = loadUserData(db);
  if (!data) return std::move(data).error();
  if (auto commit = db.execute("COMMIT"); !commit) return queryErrorFromSqlite(std::move(commit).error());
  // Example: Committed with an empty list gives false; Stale, or any committed non-empty list,
  // gives true.
  const bool reread = status == CommitStatus::Stale || !changes.empty();
  return CommitOutcome{status, std::move(*data), reread};
}

// commitLearningChanges before its failures are marked as the user database's.
Result<CommitOutcome> commitInTransaction(UserDatabase& db, std::int64_t expectedGeneration,
                                          const std::vector<UserDataChange>& changes) {
  // Generation and every change are checked before BEGIN, so an invalid list never takes the write
  // lock.
  if (expectedGeneration < 0) return invalidInputError("negative learning generation");
  for (const UserDataChange& change : changes) {
    if (auto valid = validateUserDataChange(change); !valid) return std::move(valid).error();
  }
  SqliteConnection& connection = db.connection;
  // A failed BEGIN opened nothing, and any transaction already open is not ours to end.
  if (auto begin = connection.execute("BEGIN IMMEDIATE"); !begin) return queryErrorFromSqlite(std::move(begin).error());
  auto outcome = writeInTransaction(connection, expectedGeneration, changes);
  rollbackIfInTransaction(connection);  // after a failure, including a failed COMMIT
  return outcome;
}

// A plain BEGIN takes no lock until the first read; from then on every table is read from one
// consistent state. A failed COMMIT replaces the data with its error, and the rollback then closes
// the transaction.
Result<UserData> readInTransaction(UserDatabase& db) {
  SqliteConnection& connection = db.connection;
  if (auto begin = connection.execute("BEGIN"); !begin) return queryErrorFromSqlite(std::move(begin).error());
  auto data = loadUserData(connection);
  if (data) {
    if (auto commit = connection.execute("COMMIT"); !commit) data = queryErrorFromSqlite(std::move(commit).error());
  }
  rollbackIfInTransaction(connection);
  return data;
}

}  // namespace

Result<CommitOutcome> commitLearningChanges(UserDatabase& db, std::int64_t expectedGeneration,
                                            const std::vector<UserDataChange>& changes) {
  return onUserDatabase(commitInTransaction(db, expectedGeneration, changes));
}

Result<UserData> readUserDataSnapshot(UserDatabase& db) { return onUserDatabase(readInTransaction(db)); }

// The install callback always succeeds, and its Result<void> error type sets this overload's
// return type.
Result<LearningWrite> writeLearningChanges(UserDatabase& db, const UserData& current,
                                           const std::vector<UserDataChange>& changes) {
  return writeLearningChanges(db, current, changes, [](const UserData&) { return Result<void>{}; });
}

}  // namespace quillmark
