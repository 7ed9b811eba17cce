// SPDX-License-Identifier: LGPL-2.1-or-later
// learning_writer.h — writing a change list to the user database in one BEGIN IMMEDIATE
// transaction guarded by the generation counter, with the revision bump, the cache trim
// and the read-back; the consistent snapshot read; and the apply/commit/retry sequence
// a session runs for the changes of one operation.
#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/json/result.h"
#include "engine/storage/user_data.h"
#include "engine/storage/user_data_change.h"
#include "engine/storage/user_data_limit.h"
#include "engine/storage/user_database.h"

namespace quillmark {

enum class CommitStatus : std::uint8_t {
  Committed = 0,  // the changes are stored
  Stale = 1,      // another writer reset the learning since the caller read; nothing was written
};

struct CommitOutcome {
  CommitStatus status = CommitStatus::Committed;
  UserData userData;  // read inside the transaction; the caller's new copy in both outcomes
  // The session reads its user data again before its next operation. Set after a
  // write and after a stale result; clear only when an empty list wrote nothing.
  bool rereadBeforeNextOperation = false;
};

// Writes `changes` in list order in one transaction: checks them all first (nothing
// is touched on a failure), takes the write lock, compares the stored generation
// with `expectedGeneration` (a mismatch reads the data and returns Stale), performs
// the changes, bumps revision once, trims both caches to their newest 200 entries
// and reads everything back before COMMIT. On any failure the transaction is rolled
// back, so the database holds exactly what it held before.
Result<CommitOutcome> commitLearningChanges(UserDatabase& db, std::int64_t expectedGeneration,
                                            const std::vector<UserDataChange>& changes);

// All user data read in one (deferred) transaction.
Result<UserData> readUserDataSnapshot(UserDatabase& db);

// The result of the learning write of one operation.
struct LearningWrite {
  UserData userData;                       // the session's new copy of its user data
  bool changesDropped = false;             // stale learning-cache updates were dropped
  bool rereadBeforeNextOperation = false;  // mark the session's user data for re-reading
};

inline constexpr std::string_view kUserDataChangedMessage =
    "user data changed during dictionary edit; retry the operation";

// Runs the documented sequence for the changes of one operation: apply them to
// `current` in memory, hand the result to `install` (the session puts it into its
// walker; it returns Result<void, E>), commit with the generation `current` had.
// Changes other than learning-cache updates must keep the data within
// checkUserDataSize. Committed: done. Stale: when every change is a learning-cache update they are
// dropped and the write succeeds; otherwise they are applied once more to the
// re-read data, installed and committed with its generation, and a second Stale
// fails with QueryFailed kUserDataChangedMessage. An empty list does nothing.
// `current` is never modified; on failure the caller restores its own state.
template <typename Install>
auto writeLearningChanges(UserDatabase& db, const UserData& current, const std::vector<UserDataChange>& changes,
                          Install&& install)
    -> Result<LearningWrite, typename std::invoke_result_t<Install&, const UserData&>::error_type> {
  using Error = typename std::invoke_result_t<Install&, const UserData&>::error_type;
  if (changes.empty()) return LearningWrite{current, false, false};
  const UserData* base = &current;
  UserData reread;
  for (int attempt = 0; attempt < 2; ++attempt) {
    auto applied = applyUserDataChanges(*base, changes);
    if (!applied) return Unexpected{Error(std::move(applied).error())};
    if (!allLearningCacheUpdates(changes)) {
      if (auto fits = checkUserDataSize(*base, *applied); !fits) return Unexpected{Error(std::move(fits).error())};
    }
    if (auto installed = install(static_cast<const UserData&>(*applied)); !installed) {
      return Unexpected{Error(std::move(installed).error())};
    }
    auto outcome = commitLearningChanges(db, base->generation, changes);
    if (!outcome) return Unexpected{Error(std::move(outcome).error())};
    if (outcome->status == CommitStatus::Committed) {
      return LearningWrite{std::move(outcome->userData), false, outcome->rereadBeforeNextOperation};
    }
    if (allLearningCacheUpdates(changes)) return LearningWrite{std::move(outcome->userData), true, true};
    reread = std::move(outcome->userData);
    base = &reread;
  }
  return Unexpected{Error(EngineError::queryFailed(std::string(kUserDataChangedMessage)))};
}

// The same sequence without an install step.
Result<LearningWrite> writeLearningChanges(UserDatabase& db, const UserData& current,
                                           const std::vector<UserDataChange>& changes);

}  // namespace quillmark
