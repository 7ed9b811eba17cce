// SPDX-License-Identifier: LGPL-2.1-or-later
// dispatch_user_phrases.cpp — the operations that edit user phrases, reset
// learning and import user data. They only append changes; applyOperation
// applies and writes them once the operation has succeeded.
#include <algorithm>
#include <string_view>
#include <utility>

#include "engine/composition/bopomofo.h"
#include "engine/session/dispatch.h"
#include "engine/storage/archive_import.h"
#include "engine/storage/legacy_import.h"
#include "engine/storage/user_data.h"
#include "engine/storage/user_data_change.h"
#include "shared/text_checks.h"

namespace quillmark {
namespace {

using Change = UserDataChange;

// Looks only at the session's copy of the user data, never the model. A phrase known only from the
// model therefore counts as absent, and updateUserPhrase rejects it.
bool isUserPhrase(const UserData& data, std::string_view qstring, std::string_view text) {
  return std::any_of(data.phrases.begin(), data.phrases.end(),
                     [&](const Unigram& phrase) { return phrase.qstring == qstring && phrase.current == text; });
}

// removeUserPhrase uses this lighter check instead of validateUserPhraseReading. Any nonempty pair
// without NUL can be queued for removal, even one that is not a current user phrase.
bool nonemptyWithoutNul(std::string_view text) { return !text.empty() && !containsNul(text); }

// Turns the validator's error into a plain OperationError so that the handlers can return it
// directly.
OperationResult<void> checkReading(std::string_view qstring, std::string_view text) {
  if (auto valid = validateUserPhraseReading(qstring, text); !valid) {
    return OperationError::plain(std::move(valid).error());
  }
  return {};
}

// The phrase is built by newUserPhrase: the model's top probability, plus the backoff of the best
// "*" unigram. It is only queued as an UpsertPhrase; applyOperation does the writing.
OperationResult<void> appendNewPhrase(InputSession& session, std::string_view qstring, std::string_view text) {
  auto phrase = newUserPhrase(session, qstring, text);
  if (!phrase) return std::move(phrase).error();
  session.pendingChanges.push_back(Change{Change::UpsertPhrase{std::move(*phrase)}});
  return {};
}

}  // namespace

// Adding a pair that already exists, whether as a user phrase or as a model word, succeeds without
// queuing anything. Candidates are reset only when a new phrase is actually queued.
OperationResult<void> addUserPhrase(InputSession& session, const InputOperation::AddUserPhrase& operation) {
  if (auto valid = checkReading(operation.qstring, operation.text); !valid) return valid;
  auto exists = phraseExists(session, operation.qstring, operation.text);
  if (!exists) return std::move(exists).error();
  if (*exists) return {};
  if (auto added = appendNewPhrase(session, operation.qstring, operation.text); !added) return added;
  resetCandidates(session);
  return {};
}

// The checks run in order: the old pair must be a user phrase, the new pair must be valid, an
// unchanged pair is a no-op, and the new pair must not already exist. RemovePhrase is queued
// before the upsert, so the change list replaces the phrase rather than duplicating it. If
// appendNewPhrase fails after the removal is queued, the operation fails, and applyOperation
// restores the state together with pendingChanges.
OperationResult<void> updateUserPhrase(InputSession& session, const InputOperation::UpdateUserPhrase& operation) {
  if (!isUserPhrase(session.userData, operation.qstring, operation.text)) {
    return OperationError::plain("user phrase does not exist");
  }
  if (auto valid = checkReading(operation.newQstring, operation.newText); !valid) return valid;
  if (operation.newQstring == operation.qstring && operation.newText == operation.text) return {};
  auto exists = phraseExists(session, operation.newQstring, operation.newText);
  if (!exists) return std::move(exists).error();
  if (*exists) return OperationError::plain("replacement phrase already exists");
  session.pendingChanges.push_back(Change{Change::RemovePhrase{operation.qstring, operation.text}});
  if (auto added = appendNewPhrase(session, operation.newQstring, operation.newText); !added) return added;
  resetCandidates(session);
  return {};
}

OperationResult<void> removeUserPhrase(InputSession& session, const InputOperation::RemoveUserPhrase& operation) {
  if (!nonemptyWithoutNul(operation.qstring) || !nonemptyWithoutNul(operation.text)) {
    return OperationError::plain("phrase query and text must be nonempty without NUL");
  }
  session.pendingChanges.push_back(Change{Change::RemovePhrase{operation.qstring, operation.text}});
  resetCandidates(session);
  return {};
}

// The whole list is validated as one UserData. If it differs from the current list, every current
// phrase is removed and then every new one is upserted. For example, current {A, B} and new {B, C}
// queue Remove A, Remove B, Upsert B, Upsert C, so phrases present in both lists are re-added.
OperationResult<void> replaceUserPhrases(InputSession& session, const InputOperation::ReplaceUserPhrases& operation) {
  UserData replacement;
  replacement.phrases = operation.phrases;
  if (auto valid = validateUserData(replacement); !valid) return OperationError(std::move(valid).error());
  // Unigram equality compares the scores as numbers.
  if (operation.phrases == session.userData.phrases) return {};
  for (const Unigram& phrase : session.userData.phrases) {
    session.pendingChanges.push_back(Change{Change::RemovePhrase{phrase.qstring, phrase.current}});
  }
  for (const Unigram& phrase : operation.phrases) {
    session.pendingChanges.push_back(Change{Change::UpsertPhrase{phrase}});
  }
  resetCandidates(session);
  return {};
}

// Traditional fails because it has nothing to reset. Smart queues its own reset, and each table
// method queues a reset named by its JSON name. Open candidates are closed only when the reset
// method is the active one, because only its list can hold learned ordering.
OperationResult<void> resetMethodLearning(InputSession& session, InputMethod method) {
  switch (method) {
    case InputMethod::Traditional: return OperationError::plain("Traditional Bopomofo has no learned data");
    case InputMethod::Smart: session.pendingChanges.push_back(Change{Change::ResetSmartLearning{}}); break;
    case InputMethod::Cangjie:
    case InputMethod::Simplex:
      session.pendingChanges.push_back(Change{Change::ResetMethodLearning{std::string(jsonName(method))}});
      break;
  }
  if (method == session.config.method) resetCandidates(session);
  return {};
}

OperationResult<void> importLegacyUserData(InputSession& session,
                                           const InputOperation::ImportLegacyUserData& operation) {
  // The method is optional; when it is given, it must be a table method. When it is absent, the
  // choice is left to legacyImportChanges.
  if (operation.method && *operation.method != InputMethod::Cangjie && *operation.method != InputMethod::Simplex) {
    return OperationError::plain("legacy table import requires Cangjie or Simplex");
  }
  // The changes are derived by reading the session's user database. They are only appended here,
  // so nothing is written until applyOperation succeeds.
  auto changes = legacyImportChanges(session.userDatabase, operation.path, operation.method);
  if (!changes) return OperationError(std::move(changes).error());
  appendChanges(session.pendingChanges, std::move(*changes));
  resetCandidates(session);
  return {};
}

OperationResult<void> importUserData(InputSession& session, const InputOperation::ImportUserData& operation) {
  // The archive alone determines the changes; the session's user data is not consulted here.
  auto changes = archiveToChanges(operation.archive);
  if (!changes) return OperationError(std::move(changes).error());
  appendChanges(session.pendingChanges, std::move(*changes));
  resetCandidates(session);
  return {};
}

}  // namespace quillmark
