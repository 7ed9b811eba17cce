// SPDX-License-Identifier: LGPL-2.1-or-later
// user_data_change.h — one change of the user data (a phrase edit, a learning update
// or a learning reset), its check, and the in-memory twin of the database write:
// applying a change list to a UserData gives what a commit of it reads back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/json/result.h"
#include "engine/messages/learning_records.h"
#include "engine/messages/phrase_records.h"
#include "engine/storage/user_data.h"

namespace quillmark {

// The kinds in declaration order; the numbers are the variant's indexes.
enum class UserDataChangeKind : std::uint8_t {
  UpsertPhrase = 0,
  InsertPhrase = 1,
  RemovePhrase = 2,
  SetOverride = 3,
  SetBigram = 4,
  IncrementTableCount = 5,
  SetTableCount = 6,
  ResetLearning = 7,
  ResetSmartLearning = 8,
  ResetMethodLearning = 9,
};

// Lives only in memory; never stored or sent.
struct UserDataChange {
  // Adds the phrase, or gives the existing one (same qstring and current) these scores in its place.
  struct UpsertPhrase {
    Unigram phrase;
    friend bool operator==(const UpsertPhrase&, const UpsertPhrase&) = default;
  };
  // Adds the phrase unless it exists; an existing phrase keeps its scores.
  struct InsertPhrase {
    Unigram phrase;
    friend bool operator==(const InsertPhrase&, const InsertPhrase&) = default;
  };
  struct RemovePhrase {
    std::string qstring;
    std::string current;
    friend bool operator==(const RemovePhrase&, const RemovePhrase&) = default;
  };
  // Forgets the override of qstring; with a current, records it as the newest.
  struct SetOverride {
    std::optional<std::string> current;
    std::string qstring;
    friend bool operator==(const SetOverride&, const SetOverride&) = default;
  };
  // Replaces the cache entry of the bigram's qstring, as the newest entry.
  struct SetBigram {
    Bigram bigram;
    friend bool operator==(const SetBigram&, const SetBigram&) = default;
  };
  // Adds one to the count; a missing entry counts as 0.
  struct IncrementTableCount {
    std::string method;
    std::string code;
    std::string current;
    friend bool operator==(const IncrementTableCount&, const IncrementTableCount&) = default;
  };
  // Sets the count, adding the entry when it is missing.
  struct SetTableCount {
    TableLearning entry;
    friend bool operator==(const SetTableCount&, const SetTableCount&) = default;
  };
  // Clears overrides, bigrams and table learning. Each reset raises generation by one.
  struct ResetLearning {
    friend bool operator==(const ResetLearning&, const ResetLearning&) = default;
  };
  // Clears overrides and bigrams.
  struct ResetSmartLearning {
    friend bool operator==(const ResetSmartLearning&, const ResetSmartLearning&) = default;
  };
  // Clears the table learning of one method.
  struct ResetMethodLearning {
    std::string method;
    friend bool operator==(const ResetMethodLearning&, const ResetMethodLearning&) = default;
  };

  using Value = std::variant<UpsertPhrase, InsertPhrase, RemovePhrase, SetOverride, SetBigram, IncrementTableCount,
                             SetTableCount, ResetLearning, ResetSmartLearning, ResetMethodLearning>;
  Value value;

  UserDataChangeKind kind() const noexcept { return static_cast<UserDataChangeKind>(value.index()); }

  friend bool operator==(const UserDataChange&, const UserDataChange&) = default;
};

// The check of one change by kind, with the record rules of the user data.
Result<void> validateUserDataChange(const UserDataChange& change);

// True for the three learning-cache updates (SetOverride, SetBigram,
// IncrementTableCount): changes that may be dropped when another writer reset the
// learning in the meantime.
bool isLearningCacheUpdate(const UserDataChange& change);
bool allLearningCacheUpdates(const std::vector<UserDataChange>& changes);

// Applies `changes` in order to a copy of `data` (which is checked first and left
// untouched), keeps the newest 200 entries of each cache, adds one to revision for
// a non-empty list and checks the result. Overflow of a count or a counter is
// InvalidData.
Result<UserData> applyUserDataChanges(const UserData& data, const std::vector<UserDataChange>& changes);

// Appends one SetOverride with current present per override, in order; the
// overrides are moved out.
void appendSetOverrideChanges(std::vector<UserDataChange>& changes, std::vector<CandidateOverride>&& overrides);

// Moves every change of `tail` to the end of `changes`, order kept.
void appendChanges(std::vector<UserDataChange>& changes, std::vector<UserDataChange>&& tail);

}  // namespace quillmark
