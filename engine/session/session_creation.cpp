// SPDX-License-Identifier: LGPL-2.1-or-later
// session_creation.cpp — building a usable session from a model path and a
// configuration text, or failing with nothing left open.
#include "engine/session/session_creation.h"

#include <memory>
#include <utility>

#include "engine/messages/session_config.h"
#include "engine/session/session_validation.h"
#include "engine/storage/learning_writer.h"
#include "engine/storage/model_database.h"
#include "engine/storage/user_database_open.h"

namespace quillmark {

// Each step returns on failure before the next one runs: the configuration text is decoded, the
// filter built, the configuration validated, then the model, the user database and the user-data
// snapshot are opened or read, and only then is the session assembled.
OperationResult<InputSession> createInputSession(std::string_view modelPath, std::string_view configText,
                                                 CandidateCallback callback, void* context) {
  // The reader's own error text follows a fixed prefix in the plain message.
  auto config = readSessionConfig(configText);
  if (!config) return OperationError::plain("invalid session configuration: " + config.error().toString());
  std::shared_ptr<const CandidateFilter> filter =
      callback != nullptr ? CandidateFilter::fromCallback(callback, context) : CandidateFilter::acceptAll();
  // Validation runs before any database is touched, so a configuration that fails its checks opens
  // no model and creates no user-database file.
  if (auto valid = validateSessionConfig(*config); !valid) return OperationError::plain(std::move(valid).error());

  auto model = ModelDatabase::open(modelPath);
  if (!model) return OperationError(std::move(model).error());
  // Without a configured user database, the user data is held in memory.
  auto userDatabase =
      config->userDatabase ? openUserDatabase(*config->userDatabase, modelPath) : openMemoryUserDatabase();
  if (!userDatabase) return OperationError(std::move(userDatabase).error());
  auto userData = readUserDataSnapshot(*userDatabase);
  if (!userData) return OperationError(std::move(userData).error());

  InputSession session(std::move(*config), std::move(*model), std::move(*userDatabase), std::move(filter));
  session.userData = std::move(*userData);
  // Switches bigram use off (walking again) when configured so, and leaves no list open.
  session.smart.applySmartOptions(session.config.smart);
  // A true result from setLearning closes the Smart candidate list; false leaves it as
  // applySmartOptions left it.
  auto learned =
      session.smart.walker().setLearning(session.modelConnection(), session.userData, session.config.learning);
  if (!learned) return OperationError(std::move(learned).error());
  if (*learned) session.smart.closeCandidates();
  // The initial page size is the number of table selection keys, so nine keys give a page of nine;
  // a failure here fails the whole creation.
  auto keys = tableSelectionKeys(session);
  if (!keys) return std::move(keys).error();
  session.pageSize = keys->size();
  return session;
}

}  // namespace quillmark
